// The box in which a chat text is written. UI thread only.
#pragma once

#include <QPlainTextEdit>

#include "platform/Mailbox.h"

namespace mirvale {

class CChatInput final : public QPlainTextEdit {
public:
    // A line break counts as two, as it is sent.
    static constexpr int MAX_CHARACTERS = 4096;

    explicit CChatInput(Task onSend);

    // Otherwise Enter starts a new line, as it always does with Shift or Ctrl.
    void SetEnterSends(bool sends) { m_bEnterSends = sends; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void DropExcess();

    Task m_onSend;
    bool m_bEnterSends = false;
};

}  // namespace mirvale
