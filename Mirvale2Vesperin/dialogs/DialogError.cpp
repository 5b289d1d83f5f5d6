/*
 * Builds a message window completely in its constructor: an icon beside the wrapped text and,
 * below, a centred row of buttons. A retry button joins the close button only when there is a code
 * to retry with. Closing ends the dialog as rejected; retrying ends it as accepted and hands the
 * code to the phone commands.
 */
#include "Mirvale2Vesperin/dialogs/DialogError.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "Mirvale2Vesperin/resources/Artwork.h"
#include "MirvaleCommon/controls/SkinText.h"

namespace mirvale {
namespace {

constexpr QMargins MARGINS{24, 22, 24, 10};
constexpr int SPACING = 20;
constexpr QSize ICON_SIZE{48, 48};
constexpr QSize BUTTON_SIZE{120, 38};
constexpr int NARROWEST_MESSAGE = 260;
constexpr int WIDEST_MESSAGE = 560;
constexpr int MESSAGE_TYPE = 120;  // tenths of a point

QLabel* MakeMessage(Text message) {
    auto* label = new QLabel;
    // Plain text, so that a message containing "<" or "&" appears exactly as it was passed in.
    label->setTextFormat(Qt::PlainText);
    label->setText(ToQString(message));
    label->setFont(PointFont(MESSAGE_TYPE));
    // Measured while word wrap is still off, so the hint is the width of the longest line: 100
    // pixels become 260, 400 stay 400, and 900 become 560 and wrap.
    label->setFixedWidth(std::clamp(label->sizeHint().width(), NARROWEST_MESSAGE, WIDEST_MESSAGE));
    label->setWordWrap(true);
    // Needs both the fixed width and the word wrap set above; otherwise the height would not allow
    // for the wrapped lines.
    label->setMinimumHeight(label->heightForWidth(label->width()));
    return label;
}

QPushButton* MakeButton(const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setFont(PointFont(MESSAGE_TYPE));
    button->setFixedSize(BUTTON_SIZE);
    return button;
}

}  // namespace

CDialogError::CDialogError(QWidget* parent, CPhoneCommands& commands, Text message, int retryCode, Text caption)
    : QDialog(parent) {
    setWindowTitle(ToQString(caption.empty() ? "メッセージ" : caption));

    auto* icon = new QLabel;
    icon->setPixmap(LoadIcon(IDI_MESSAGE_INFORMATION).pixmap(ICON_SIZE, devicePixelRatio()));
    auto* body = new QHBoxLayout;
    body->addWidget(icon, 0, Qt::AlignTop);
    body->addWidget(MakeMessage(message));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    if (retryCode != CDialogViews::NO_RETRY) {
        QPushButton* retry = MakeButton("再実行");
        // Holds `commands` by reference, so the phone commands must outlive the dialog; the code
        // is copied.
        connect(retry, &QPushButton::clicked, this, [this, &commands, retryCode] {
            accept();
            commands.RestartRecorder(retryCode);
        });
        buttons->addWidget(retry);
    }
    QPushButton* close = MakeButton("閉じる");
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    buttons->addStretch();

    auto* column = new QVBoxLayout(this);
    // Keeps the window at the size its contents ask for, so the user cannot resize it.
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->setContentsMargins(MARGINS);
    column->setSpacing(SPACING);
    column->addLayout(body);
    column->addLayout(buttons);
}

}  // namespace mirvale
