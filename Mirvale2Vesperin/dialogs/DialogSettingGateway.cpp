#include "Mirvale2Vesperin/dialogs/DialogSettingGateway.h"

#include <QRegularExpressionValidator>

#include <algorithm>

#include "Mirvale2Vesperin/dialogs/Form.h"
#include "Mirvale2Vesperin/dialogs/MessageBox.h"

namespace mirvale {
namespace {

constexpr int MAX_PORT = 65535;
constexpr int MAX_PORT_DIGITS = 5;
constexpr int MAX_HOST = 253;  // a list that was written by hand may give its gateway's name
constexpr int HOST_WIDTH = 170;
constexpr int PORT_WIDTH = 80;
constexpr int OCTETS = 4;
constexpr uint MAX_OCTET = 255;

// An input method that is left switched on gives full-width digits and dots.
QString HalfWidthText(const QLineEdit& edit) {
    return edit.text().normalized(QString::NormalizationForm_KC).replace(u'。', u'.');
}

// A search shows 0 for a gateway whose answer names no port, and nothing can connect to that.
std::optional<int> ParsePort(const QString& text) {
    if (text.isEmpty()) return NO_PORT;
    if (!std::ranges::all_of(text, [](QChar c) { return c >= u'0' && c <= u'9'; })) return std::nullopt;
    const int port = text.toInt();
    return port >= 1 && port <= MAX_PORT ? std::optional(port) : std::nullopt;
}

// Without leading zeros, which a resolver would take for octal.
std::optional<std::string> ParseIpAddress(const QString& text) {
    if (text.isEmpty()) return "";
    QStringList octets = text.split(u'.');
    if (octets.size() != OCTETS) return std::nullopt;
    for (QString& octet : octets) {
        bool isNumber = false;
        const uint value = octet.toUInt(&isNumber);
        if (!isNumber || value > MAX_OCTET) return std::nullopt;
        octet = QString::number(value);
    }
    return octets.join(u'.').toStdString();
}

}  // namespace

CDialogSettingGateway::CDialogSettingGateway(QWidget* parent, CPhoneCommands& commands, Text ownAddress,
                                             GatewayFields gateway)
    : QDialog(parent),
      m_commands(commands),
      m_strOwnAddress(ownAddress),
      m_gateway(std::move(gateway)),
      m_pHost(MakeEdit("gatewayHost", MAX_HOST, 'I')),
      m_pPort(MakeEdit("gatewayPort", MAX_PORT_DIGITS, 'P')),
      m_pSearch(MakeButton("gatewaySearch", "自動取得", 'A', [this] { OnSearch(); })),
      m_pOk(MakeButton("ok", "設定", 'S', [this] { accept(); })),
      m_pCancel(MakeButton("cancel", "キャンセル", NO_ACCESS_KEY, [this] { reject(); })) {
    m_pHost->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9０-９.．。]{0,15}"), this));
    m_pHost->setMinimumWidth(HOST_WIDTH);
    m_pPort->setFixedWidth(PORT_WIDTH);
    m_pOk->setDefault(true);

    QFormLayout* fields = MakeFields();
    AddField(*fields, "IPアドレス", m_pHost, {m_pSearch});
    AddField(*fields, "ポート", m_pPort, {nullptr});
    QVBoxLayout* column = MakeColumn({MakeGroup("gatewayGroup", "接続先ゲートウェイの設定", fields),
                                      MakeNote("　※設定後は再起動をしないと反映されません。")});
    column->addLayout(MakeRow({nullptr, m_pOk, m_pCancel}));
    column->setSizeConstraint(QLayout::SetFixedSize);
    SetUpForm(*this, "gatewayDialog", "ゲートウェイ設定", column);
    SetTabOrder({m_pHost, m_pPort, m_pSearch, m_pOk, m_pCancel});

    ShowGateway();
    m_pHost->setFocus(Qt::TabFocusReason);
}

void CDialogSettingGateway::ShowGateway() {
    m_pHost->setText(ToQString(m_gateway.host));
    m_pPort->setText(m_gateway.port == NO_PORT ? QString() : QString::number(m_gateway.port));
}

void CDialogSettingGateway::OnSearch() {
    SetSearching(true);
    if (m_commands.SendGatewaySearch(m_strOwnAddress)) return;
    ShowMessageBox(this, "接続先ゲートウェイ設定の取得に失敗しました。", MESSAGE_SETTING_ERROR);
    SetSearchResult(std::nullopt);
}

void CDialogSettingGateway::SetSearchResult(const std::optional<GatewayFields>& found) {
    // Anyone on the network can send an answer. One that nobody asked for must not replace what is being typed.
    if (m_pSearch->isEnabled()) return;
    SetSearching(false);
    if (!found) return m_pHost->setFocus(Qt::TabFocusReason);
    m_gateway = *found;
    ShowGateway();
    m_pOk->setFocus();
}

void CDialogSettingGateway::SetSearching(bool searching) {
    for (QWidget* control : std::initializer_list<QWidget*>{m_pHost, m_pPort, m_pSearch, m_pOk, m_pCancel})
        control->setEnabled(!searching);
}

void CDialogSettingGateway::accept() {
    const std::optional<int> port = ParsePort(HalfWidthText(*m_pPort));
    if (!port) {
        ShowMessageBox(this, "ポートの設定は数字を入力してください。", MESSAGE_SETTING_ERROR);
        return m_pPort->setFocus(Qt::TabFocusReason);
    }
    const bool hostKept = m_pHost->text() == ToQString(m_gateway.host);
    const std::optional<std::string> host = hostKept ? m_gateway.host : ParseIpAddress(HalfWidthText(*m_pHost));
    if (!host) {
        ShowMessageBox(this, "ゲートウェイ設定を正しく入力してください。", MESSAGE_SETTING_ERROR);
        return m_pHost->setFocus(Qt::TabFocusReason);
    }
    m_gateway = {.host = *host, .port = *port};
    QDialog::accept();
}

}  // namespace mirvale
