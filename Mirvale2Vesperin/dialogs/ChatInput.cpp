#include "Mirvale2Vesperin/dialogs/ChatInput.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QTextBlock>

namespace mirvale {

CChatInput::CChatInput(Task onSend) : m_onSend(std::move(onSend)) {
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &CChatInput::DropExcess);
}

void CChatInput::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return QPlainTextEdit::keyPressEvent(event);

    // Most input methods keep the Enter that confirms a conversion to themselves, but not all.
    if (!textCursor().block().layout()->preeditAreaText().isEmpty()) return QGuiApplication::inputMethod()->commit();
    if (m_bEnterSends && !event->modifiers().testAnyFlags(Qt::ShiftModifier | Qt::ControlModifier)) return m_onSend();
    insertPlainText("\n");
    ensureCursorVisible();
}

// What was just typed or pasted ends at the cursor, and it is the end of that which does not fit.
void CChatInput::DropExcess() {
    const QString text = toPlainText();
    qsizetype excess = text.size() + text.count(u'\n') - MAX_CHARACTERS;
    if (excess <= 0) return;

    QTextCursor cursor = textCursor();
    if (cursor.atStart()) cursor.movePosition(QTextCursor::End);
    int cut = cursor.position();
    while (cut > 0 && (excess > 0 || text[cut].isLowSurrogate())) excess -= text[--cut] == u'\n' ? 2 : 1;
    cursor.joinPreviousEditBlock();
    cursor.clearSelection();
    cursor.setPosition(cut, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.endEditBlock();
}

}  // namespace mirvale
