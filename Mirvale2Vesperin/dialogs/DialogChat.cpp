/*
 * Joins the view, the input and the log of one partner's chat. Sent and received texts both pass
 * through Record, which writes them to the log and the view with the same time. Closing only hides
 * the window: the keep-alive timer started in the constructor goes on, and Show or an incoming
 * text brings the window back. Size, split, font and Enter mode come from the settings, which all
 * chat windows share. Log, sending and keep-alive read the partner's address when they run, so
 * SetParties takes effect at once.
 */
#include "Mirvale2Vesperin/dialogs/DialogChat.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QRandomGenerator>
#include <QScreen>
#include <QSplitter>

#include <algorithm>

#include "Mirvale2Vesperin/dialogs/ChatFont.h"
#include "Mirvale2Vesperin/dialogs/ChatInput.h"
#include "Mirvale2Vesperin/dialogs/ChatTranscript.h"
#include "Mirvale2Vesperin/dialogs/Form.h"
#include "Mirvale2Vesperin/dialogs/MessageBox.h"
#include "MirvaleCommon/books/LineFile.h"
#include "shared/Settings.h"

namespace mirvale {
namespace {

constexpr std::uint32_t FIRST_VERSION_WITH_CHAT = 0x20000;
constexpr Millis KEEPALIVE_PERIOD = 50s;
constexpr int MAX_BLANKS_PER_TAB = 64;
constexpr int SPLIT_SCALE = 1000;
constexpr int SPLITTER_HEIGHT = 8;
constexpr QSize SMALLEST_SIZE{500, 340};
constexpr QMargins FRAME_ROOM{0, 0, 16, 48};  // the frame's real size is not known before the window is shown

// As the partner will get it: blanks for tabs, CR LF for line breaks, and "?" for what code page 932 lacks.
std::string ToOutgoingText(QString typed) {
    // The clamp keeps a stray setting harmless: -3 drops tabs altogether, and 1000 gives 64 blanks
    // each.
    typed.replace(u'\t', QString(std::clamp(GetChatInputTabCharNum(), 0, MAX_BLANKS_PER_TAB), u' '));
    // The way to code page 932 and back makes the log and the view show the text with its losses,
    // as the partner sees it.
    return FromCp932(ToCp932(ReplaceLineBreaks(typed.toStdString(), LINE_END)));
}

}  // namespace

CDialogChat::CDialogChat(QWidget* parent, CPhoneCommands& commands, CClock& clock)
    : QDialog(parent, Qt::Window),
      m_commands(commands),
      m_clock(clock),
      m_timerKeepAlive(clock, [this] { m_commands.OnChatKeepAlive(m_parties.partnerAddress); }),
      m_pSplitter(new QSplitter(Qt::Vertical)),
      m_pView(new CChatTranscript),
      m_pInput(new CChatInput([this] { m_pSend->click(); })) {
    setObjectName("chatDialog");
    m_pView->setObjectName("view");
    m_pView->setAccessibleName("チャットの内容");
    m_pInput->setObjectName("input");
    m_pInput->setAccessibleName("メッセージ");

    m_pSplitter->addWidget(m_pView);
    m_pSplitter->addWidget(m_pInput);
    m_pSplitter->setChildrenCollapsible(false);
    m_pSplitter->setHandleWidth(SPLITTER_HEIGHT);
    // A view of 300 pixels above an input of 100 gives 1000 * 300 / 400 = 750. The share is worked
    // out only when the handle moves, so rounding does not shift a saved split that nobody
    // touched.
    connect(m_pSplitter, &QSplitter::splitterMoved, this,
            [this] { m_nSplitPos = SPLIT_SCALE * m_pView->height() / (m_pView->height() + m_pInput->height()); });

    auto* row = new QHBoxLayout(this);
    row->addWidget(m_pSplitter, 1);
    row->addLayout(MakeButtons());
    m_pSend->setDefault(true);
    m_pInput->setFocus();

    ApplyFont(LoadChatFont());
    RestoreSize();
    m_timerKeepAlive.Start(KEEPALIVE_PERIOD);
}

QLayout* CDialogChat::MakeButtons() {
    QCheckBox* enterMode = MakeCheckBox("enterMode", "Enterキーで\n送信する", GetChatInputEnterMode() != 0, 'E');
    m_pInput->SetEnterSends(enterMode->isChecked());
    connect(enterMode, &QCheckBox::toggled, this, [this](bool sends) {
        SetChatInputEnterMode(sends);
        m_pInput->SetEnterSends(sends);
    });
    m_pSend = MakeButton("send", "送信する", 'S', [this] { OnSend(); });
    QPushButton* close = MakeButton("close", "閉じる", NO_ACCESS_KEY, [this] { reject(); });
    QPushButton* past = MakeButton("pastLog", "過去の内容を表示する", 'P', [this] { OnPastLog(); });
    QPushButton* erase = MakeButton("deleteLog", "過去の内容を削除する", 'D', [this] { OnDeleteLog(); });
    QPushButton* clear = MakeButton("clear", "表示クリア", 'C', [this] { m_pView->Clear(); });
    SetAccessKey(*m_pInput, 'M');
    m_pInput->setToolTip({});

    // Adopted in the order of the Tab key, which leads from the input straight to the send button.
    for (QWidget* control : std::initializer_list<QWidget*>{m_pSend, enterMode, close, past, erase, clear})
        control->setParent(this);
    return MakeColumn({past, erase, clear, nullptr, enterMode, m_pSend, close});
}

// At a random place, so that the windows of several partners do not hide one another.
void CDialogChat::RestoreSize() {
    m_nSplitPos = std::clamp(GetChatDlgSplitPos(), 0, SPLIT_SCALE);
    // Only the proportion counts, as long as neither is below its pane's least height.
    m_pSplitter->setSizes({m_nSplitPos * SPLIT_SCALE, (SPLIT_SCALE - m_nSplitPos) * SPLIT_SCALE});

    const QRect desktop = screen()->availableGeometry() - FRAME_ROOM;
    setMinimumSize(SMALLEST_SIZE);
    // The least size is applied last and so wins over a small screen. With 1350 x 652 available, a
    // saved 2000 x 400 becomes 1350 x 400, and 0 x 0 becomes 500 x 340.
    resize(QSize(GetChatDlgWidth(), GetChatDlgHeight()).boundedTo(desktop.size()).expandedTo(SMALLEST_SIZE));
    const QSize spare = desktop.size() - size();
    // bounded() excludes its upper end, hence the + 1. A window larger than the desktop has
    // negative spare room, which counts as 0 and puts it at the top left.
    const auto upTo = [](int most) { return QRandomGenerator::global()->bounded(std::max(most, 0) + 1); };
    move(desktop.topLeft() + QPoint(upTo(spare.width()), upTo(spare.height())));
}

void CDialogChat::ApplyFont(const ChatFont& font) {
    m_pView->setFont(font.font);
    m_pView->SetTextColor(font.color);
    m_pInput->setFont(font.font);
    QPalette colors = m_pInput->palette();
    colors.setColor(QPalette::Text, font.color);
    m_pInput->setPalette(colors);
}

void CDialogChat::SetParties(const ChatParties& parties) {
    m_parties = parties;
    setWindowTitle(ToQString(parties.partnerName));
    m_pView->SetNames(parties.myName, parties.partnerName);
}

void CDialogChat::Show() {
    // Asked before anything is shown, since showing may change which window is active. If the user
    // is in another partner's chat, this window appears without taking the keyboard, and the other
    // one is raised above it again.
    const auto* active = dynamic_cast<CDialogChat*>(QApplication::activeWindow());
    // Whatever had the focus when the window was closed, the user comes back to write.
    m_pInput->setFocus();
    ShowInactive();
    if (active && active != this) return QApplication::activeWindow()->raise();
    raise();
    activateWindow();
}

void CDialogChat::ShowInactive() {
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Clears the minimized state alone, so a maximized window stays maximized.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
}

void CDialogChat::AddText(Text text) {
    Record(Speaker::Partner, text);
    // An incoming text brings the window up but leaves the focus where the user is typing.
    ShowInactive();
}

void CDialogChat::EnableSendButton(bool enable) {
    m_pSend->setEnabled(enable);
}

void CDialogChat::reject() {
    // The close button, Esc, the title bar and the menu all end here. A send button that was
    // disabled is usable again when the window comes back.
    EnableSendButton(true);
    QDialog::reject();
}

CChatLog CDialogChat::Log() const {
    // Made anew for each use, as it holds nothing but the path derived from the current address.
    return CChatLog(m_parties.partnerAddress);
}

void CDialogChat::Record(Speaker speaker, Text text) {
    const ChatLogLine line{speaker, FormatLocalTime(m_clock.WallTime(), "%Y/%m/%d %H:%M:%S"), std::string(text)};
    Log().Append(speaker, line.time, text);
    m_pView->Append({&line, 1});
}

void CDialogChat::OnSend() {
    m_pInput->setFocus();
    // Each refusal returns before the input is cleared, so the user keeps what was typed. No
    // version means that the partner is offline; 0x1FFFF is too old, and 0x20000 will do.
    if (m_pInput->document()->isEmpty()) return;
    if (!m_partnerVersion) return ShowMessageBox(this, "宛先がオフラインです。");
    if (*m_partnerVersion < FIRST_VERSION_WITH_CHAT)
        return ShowMessageBox(this, "宛先ユーザのソフトウェアが古いバージョンのため、チャットは利用できません。");

    const std::string text = ToOutgoingText(m_pInput->toPlainText());
    m_commands.OnChatSend(m_parties.partnerAddress, text);
    Record(Speaker::User, text);
    m_pInput->clear();
}

void CDialogChat::OnPastLog() {
    // The log already holds what was said in this session, so without clearing, those lines would
    // show twice.
    m_pView->Clear();
    m_pView->Append(Log().Read());
}

void CDialogChat::OnDeleteLog() {
    if (!AskBeforeDeleting(this, "チャットのログを削除してもよろしいですか？")) return;
    Log().Delete();
    m_pView->Clear();
}

void CDialogChat::OnFont() {
    // The input's font and palette serve as the record of the current choice, because ApplyFont
    // sets both.
    const std::optional<ChatFont> chosen =
        ChooseChatFont(this, {m_pInput->font(), m_pInput->palette().color(QPalette::Text)});
    if (!chosen) return;
    SaveChatFont(*chosen);
    ApplyFont(*chosen);
    // The view's text colour holds only for later insertions, so the log is read in again to show
    // old texts in the new one.
    OnPastLog();
}

void CDialogChat::OnSaveSize() {
    SetChatDlgSplitPos(m_nSplitPos);
    SetChatDlgWidth(width());
    SetChatDlgHeight(height());
}

void CDialogChat::contextMenuEvent(QContextMenuEvent* event) {
    // The window may have been shown without being activated, and a right click should make it the
    // active one before its menu opens.
    activateWindow();
    QMenu menu(this);
    menu.addAction("フォントの変更(&F)", this, &CDialogChat::OnFont);
    menu.addAction("ダイアログサイズの保存(&S)", this, &CDialogChat::OnSaveSize);
    menu.addSeparator();
    menu.addAction("閉じる(&X)", this, &CDialogChat::reject);
    menu.exec(event->globalPos());
}

}  // namespace mirvale
