/*
 * Builds the controls and layouts of the form dialogs and keeps such a dialog within its screen.
 * The Make functions create controls without a parent; they get one when their layout is set on a
 * panel or a dialog, which SetUpForm does for the form as a whole. SetUpForm also attaches a
 * CFitToScreen, which watches the dialog's events, moves the layout into a scroll area once if the
 * form outgrows RoomOnScreen, and otherwise only shifts the window.
 */
#include "Mirvale2Vesperin/dialogs/Form.h"

#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QWindow>

#include <algorithm>

#include "MirvaleCommon/books/BookEditing.h"

namespace mirvale {
namespace {

constexpr QMargins DIALOG_MARGINS{14, 14, 14, 14};
constexpr QMargins GROUP_MARGINS{14, 14, 14, 12};
constexpr int SPACING = 8;
constexpr int GROUP_SPACING = 10;
constexpr int NOTE_PIXELS = 12;
constexpr int COMBO_CHARACTERS = 12;
constexpr QColor FOCUS{245, 124, 20};
// The frame's real size is not known before the window is shown.
constexpr QSize FRAME_ROOM{16, 48};
// Must stay within FRAME_ROOM: 4 + 4 is at most 16 and 40 + 4 at most 48, so a window as large as
// RoomOnScreen allows still fits between these margins.
constexpr QMargins FRAME_GUESS{4, 40, 4, 4};

// MakeButton turns autoDefault off, and QPushButton then leaves Enter to the dialog, which would
// press its default button instead of the focused one. Handling the key here keeps Enter on the
// focused button.
class CFormButton final : public QPushButton {
protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return click();
        QPushButton::keyPressEvent(event);
    }
};

class CToggle final : public QCheckBox {
public:
    explicit CToggle(bool on) {
        const auto showState = [this](bool checked) { setText(checked ? "ON" : "OFF"); };
        connect(this, &QCheckBox::toggled, this, showState);
        setChecked(on);
        // setChecked emits toggled only on a change, and a new check box is unchecked, so
        // CToggle(false) would otherwise start without its "OFF".
        showState(on);
        setFixedSize(SIZE);
    }

protected:
    // The whole switch is painted by hand, so the whole rectangle takes clicks, not just the
    // places where the style would put its indicator and label.
    bool hitButton(const QPoint& point) const override { return rect().contains(point); }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool on = isChecked();
        // Half of the 3 pixel focus pen falls outside the track; the inset of 1.5 keeps it inside
        // the widget. At 72 by 28 the track is 69 by 25 and its radius 12.5.
        const QRectF track = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        const qreal radius = track.height() / 2;
        painter.setPen(hasFocus() ? QPen(FOCUS, 3) : QPen(palette().color(QPalette::Dark)));
        painter.setBrush(on ? palette().highlight() : palette().window());
        painter.drawRoundedRect(track, radius, radius);

        const QPointF knob(on ? track.right() - radius : track.left() + radius, track.center().y());
        painter.setPen(palette().color(QPalette::Dark));
        painter.setBrush(palette().base());
        painter.drawEllipse(knob, radius - 3.5, radius - 3.5);

        painter.setPen(palette().color(on ? QPalette::HighlightedText : QPalette::WindowText));
        // The text is centred in what the knob leaves free. With a radius of 12.5 that cuts 19
        // pixels off the knob's side, the right when on and the left when off, and leaves 50.
        const qreal knobRoom = 2 * radius - 6;
        painter.drawText(track.adjusted(on ? 0 : knobRoom, 0, on ? -knobRoom : 0, 0), Qt::AlignCenter, text());
    }

private:
    static constexpr QSize SIZE{72, 28};
};

class CPanel final : public QGroupBox {
protected:
    // Replaces the style's own frame and title, so the title has to be drawn here too. It starts
    // at the left margin that MakeGroup gives the content, which keeps the two aligned.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(palette().color(QPalette::Mid));
        painter.setBrush(palette().base());
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), RADIUS, RADIUS);

        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(palette().color(QPalette::Highlight));
        painter.drawText(rect().adjusted(GROUP_MARGINS.left(), TITLE_TOP, 0, 0), Qt::AlignTop, title());
    }

private:
    static constexpr int RADIUS = 9;
    static constexpr int TITLE_TOP = 11;
};

// As large as the form, but never larger than the screen has room for; then it scrolls.
class CFitScrollArea final : public QScrollArea {
public:
    explicit CFitScrollArea(QSize natural) : m_natural(natural) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
    }

    QSize sizeHint() const override {
        QSize hint = m_natural;
        const QSize room = RoomOnScreen(*this);
        // A bar takes room from the form, which the other direction gives back where the screen has it.
        if (hint.height() > room.height()) hint.rwidth() += verticalScrollBar()->sizeHint().width();
        // Checked after the width may have grown, so a vertical bar can itself bring on the
        // horizontal one. With room for 1008 by 720 and a bar 16 wide, a form of 600 by 800 asks
        // for 616 by 720.
        if (hint.width() > room.width()) hint.rheight() += horizontalScrollBar()->sizeHint().height();
        return hint.boundedTo(room);
    }

    // Keeps the dialog's layout from squeezing the area below the size that was worked out for it.
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    QSize m_natural;
};

// Where the form fits, the dialog stays as it is. Where it does not, the form moves into a scroll area the size of the
// screen, since Qt would give a window no more than two thirds of it.
class CFitToScreen final : public QObject {
public:
    // Being the dialog's child, the filter is deleted with it, so the reference stays valid, and
    // calls still queued for the filter are dropped.
    explicit CFitToScreen(QDialog& dialog) : QObject(&dialog), m_dialog(dialog) { dialog.installEventFilter(this); }

protected:
    // The form may grow after it is shown, as its lists fill, so every new size is looked at.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The window manager may still place it anew once it has framed it.
        const QEvent::Type type = event->type();
        const bool looked = type == QEvent::Show || type == QEvent::Resize || type == QEvent::Move;
        if (watched != &m_dialog || !looked || !m_dialog.isVisible()) return false;
        const QSize room = RoomOnScreen(m_dialog);
        // Takes the larger of both in each direction: the dialog may have been made larger than
        // its hint, or the hint may have grown past the present size.
        const QSize natural = m_dialog.size().expandedTo(m_dialog.sizeHint());
        const bool fits = natural.width() <= room.width() && natural.height() <= room.height();
        if (fits || m_bWrapped || !m_dialog.layout()) {
            // Queued, because the filter runs before the dialog has handled the event itself;
            // moving or rebuilding it here would interfere with that.
            QMetaObject::invokeMethod(this, &CFitToScreen::KeepOnScreen, Qt::QueuedConnection);
        } else {
            // Set at once, not in Wrap, so that a further event arriving before the queued call
            // runs can't queue a second wrapping.
            m_bWrapped = true;
            QMetaObject::invokeMethod(
                this, [this, natural] { Wrap(natural); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void Wrap(QSize natural) {
        QLayout* layout = m_dialog.layout();
        // Read before the constraint is reset, since the choice between a fixed and a resizable
        // dialog below depends on it.
        const bool fixed = layout->sizeConstraint() == QLayout::SetFixedSize;
        layout->setSizeConstraint(QLayout::SetDefaultConstraint);
        // A fixed size constraint has left its limits on the dialog itself. They must go, or the
        // dialog could not take its smaller size.
        m_dialog.setMinimumSize(0, 0);
        m_dialog.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        auto* form = new QWidget;
        form->setObjectName("form");
        form->setLayout(layout);  // takes it, and the controls, from the dialog
        // The area resizes its widget to the viewport, so without this minimum the form would be
        // squeezed and no bar would appear.
        form->setMinimumSize(natural);
        auto* scroller = new CFitScrollArea(natural);
        scroller->setWidget(form);
        // Possible only now that the form has taken the old layout away; a widget that still has a
        // layout accepts no second one.
        auto* frame = new QVBoxLayout(&m_dialog);
        frame->setContentsMargins({});
        frame->addWidget(scroller);
        if (fixed) {
            m_dialog.setFixedSize(scroller->sizeHint());
        } else {
            m_dialog.resize(scroller->sizeHint());
        }
        KeepOnScreen();
    }

    // Placed over its owner, or for its first size, its title bar or its buttons may be off the screen.
    void KeepOnScreen() {
        if (!m_dialog.isVisible()) return;
        const QRect area = m_dialog.screen()->availableGeometry();
        // Until the window manager has framed the window, its frame has no size; then the usual one is assumed.
        QMargins frame(m_dialog.geometry().left() - m_dialog.frameGeometry().left(),
                       m_dialog.geometry().top() - m_dialog.frameGeometry().top(),
                       m_dialog.frameGeometry().right() - m_dialog.geometry().right(),
                       m_dialog.frameGeometry().bottom() - m_dialog.geometry().bottom());
        if (frame.top() <= 0) frame = FRAME_GUESS;
        // The area that the client rectangle may occupy with its frame around it. A screen of 1920
        // by 1080 with the guessed frame leaves x from 4 to 1915 and y from 40 to 1075.
        const QRect allowed = area - frame;
        const QSize size = m_dialog.size();
        QPoint corner = m_dialog.geometry().topLeft();
        // QRect::right() is the last pixel inside, hence the 1. A dialog 600 wide at x = 1500
        // moves to 1916 - 600 = 1316. The left edge is applied last, so a window that is too wide
        // runs off on the right; the same holds for the top, where the title bar is.
        corner.setX(std::max(allowed.left(), std::min(corner.x(), allowed.right() + 1 - size.width())));
        corner.setY(std::max(allowed.top(), std::min(corner.y(), allowed.bottom() + 1 - size.height())));
        QWindow* window = m_dialog.windowHandle();
        // QWindow positions the client area, as the corner was computed, while QWidget::move would
        // count the frame. The move brings another Move event and another call, which ends here
        // once the corner no longer changes.
        if (window && corner != m_dialog.geometry().topLeft()) window->setPosition(corner);
    }

    QDialog& m_dialog;
    bool m_bWrapped = false;
};

// Returns the control under its own type, so that a factory can create, name and go on setting it
// up in one expression.
template <class Control>
Control* Named(Control* control, const char* name, char accessKey) {
    control->setObjectName(name);
    SetAccessKey(*control, accessKey);
    return control;
}

template <class Layout>
Layout* MakeBox(std::initializer_list<QWidget*> controls) {
    auto* box = new Layout;
    box->setSpacing(SPACING);
    for (QWidget* control : controls) {
        if (control) {
            box->addWidget(control);
        } else {
            box->addStretch();
        }
    }
    return box;
}

}  // namespace

void SetUpForm(QDialog& dialog, const char* name, Text title, QLayout* layout) {
    dialog.setObjectName(name);
    dialog.setWindowTitle(ToQString(title));
    if (dialog.parentWidget()) dialog.setWindowModality(Qt::WindowModal);
    layout->setContentsMargins(DIALOG_MARGINS);
    layout->setSpacing(GROUP_SPACING);
    dialog.setLayout(layout);
    // Not a leak: the filter makes itself a child of the dialog.
    new CFitToScreen(dialog);
}

QSize RoomOnScreen(const QWidget& widget) {
    const QScreen* screen = widget.screen();
    return screen ? screen->availableGeometry().size() - FRAME_ROOM : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void SetAccessKey(QWidget& control, char letter) {
    if (letter == NO_ACCESS_KEY) return;
    // Qt numbers its letter keys by their capitals, so the letter must be one: 'A' gives Alt+A.
    const QKeySequence keys(Qt::ALT | static_cast<Qt::Key>(letter));
    control.setToolTip(keys.toString());
    // The shortcut is a child of the control, which is also the context of the connection, so the
    // captured reference can't outlive it.
    QObject::connect(new QShortcut(keys, &control), &QShortcut::activated, &control, [&control] {
        control.setFocus(Qt::ShortcutFocusReason);
        // Check boxes and toggles are buttons too, so their key switches them; an edit or a combo
        // box just gets the focus.
        if (auto* button = qobject_cast<QAbstractButton*>(&control)) button->click();
    });
}

void SetTabOrder(std::initializer_list<QWidget*> controls) {
    QWidget* previous = nullptr;
    for (QWidget* control : controls) {
        // Links neighbours pair by pair: A, B, C becomes A to B, then B to C. The controls must
        // already share a window, so this comes after the layout is set.
        if (previous) QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

QLabel* MakeLabel(Text text) {
    auto* label = new QLabel;
    // By default a label guesses the format, and a text that looks like HTML would be shown as
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(ToQString(text));
    return label;
}

QLabel* MakeNote(Text text) {
    QLabel* note = MakeLabel(text);
    QFont font = note->font();
    font.setPixelSize(NOTE_PIXELS);
    note->setFont(font);
    note->setForegroundRole(QPalette::Shadow);
    return note;
}

QLineEdit* MakeEdit(const char* name, int maxCharacters, char accessKey) {
    auto* edit = Named(new QLineEdit, name, accessKey);
    // Qt counts UTF-16 units, so a character outside the basic plane takes two of them.
    edit->setMaxLength(maxCharacters);
    return edit;
}

QComboBox* MakeCombo(const char* name, char accessKey) {
    auto* combo = Named(new QComboBox, name, accessKey);
    // A device may have a name as wide as the screen.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The width asked for depends on this count, not on the entries; the expanding policy then
    // lets the box fill its row.
    combo->setMinimumContentsLength(COMBO_CHARACTERS);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return combo;
}

QComboBox* MakeFolderCombo(const char* name, const CMyPhoneBook& book, char accessKey) {
    QComboBox* combo = MakeCombo(name, accessKey);
    combo->addItem("グループなし");
    // Starts at 1 because the entry for no group already has index 0, so the current index can be
    // read as the folder number.
    for (int folder = 1; folder <= CMyPhoneBook::DEFAULT_FOLDER_COUNT; ++folder)
        combo->addItem(ToQString(GetFolderName(book, folder)));
    return combo;
}

QPushButton* MakeButton(const char* name, Text caption, char accessKey, Task onClick) {
    QPushButton* button = Named(new CFormButton, name, accessKey);
    button->setText(ToQString(caption));
    // In a dialog a push button is autoDefault from the start and would become the default button
    // whenever it got the focus.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, button, std::move(onClick));
    return button;
}

QCheckBox* MakeCheckBox(const char* name, Text caption, bool checked, char accessKey) {
    auto* box = Named(new QCheckBox(ToQString(caption)), name, accessKey);
    box->setChecked(checked);
    return box;
}

QCheckBox* MakeToggle(const char* name, bool on, char accessKey) {
    return Named(new CToggle(on), name, accessKey);
}

QWidget* MakeGroup(const char* name, Text title, QLayout* content) {
    auto* panel = Named(new CPanel, name, NO_ACCESS_KEY);
    panel->setTitle(ToQString(title));
    content->setContentsMargins(GROUP_MARGINS);
    panel->setLayout(content);
    return panel;
}

QFormLayout* MakeFields() {
    auto* fields = new QFormLayout;
    fields->setVerticalSpacing(SPACING);
    fields->setHorizontalSpacing(2 * SPACING);
    return fields;
}

void AddField(QFormLayout& fields, Text label, QWidget* control, std::initializer_list<QWidget*> beside) {
    control->setAccessibleName(ToQString(label));
    // Null entries in `beside` become stretch here; the control then goes in front of them all.
    QHBoxLayout* row = MakeRow(beside);
    row->insertWidget(0, control);
    QLabel* caption = MakeLabel(label);
    caption->setBuddy(control);  // A combo box tells a screen reader its choice in place of its name.
    // Taken after the control has joined the row, so that the caption is as tall as the row and
    // its text is centred beside it.
    caption->setMinimumHeight(row->sizeHint().height());
    fields.addRow(caption, row);
}

QHBoxLayout* MakeRow(std::initializer_list<QWidget*> controls) {
    return MakeBox<QHBoxLayout>(controls);
}

QVBoxLayout* MakeColumn(std::initializer_list<QWidget*> controls) {
    return MakeBox<QVBoxLayout>(controls);
}

// Leaves the field itself unchanged and gives UTF-8; a field of blanks gives an empty string.
std::string TrimmedText(const QLineEdit& edit) {
    return edit.text().trimmed().toStdString();
}

}  // namespace mirvale
