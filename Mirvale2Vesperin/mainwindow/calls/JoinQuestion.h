// Whether to let somebody into the running talk who says that another party has invited them. The question stays on
// the screen as long as this object lives: the joiner's leg holds it, so whatever ends the leg also takes the question
// away. UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Mirvale2Vesperin/mainwindow/PhoneViews.h"
#include "platform/Clock.h"

namespace mirvale {

class CJoinQuestion {
public:
    // `onAnswer` runs once: with the user's answer, or with nothing once `limit` has passed without one.
    CJoinQuestion(CClock& clock, CDialogViews& dialogs, Text question, Millis limit,
                  std::function<void(std::optional<bool>)> onAnswer);
    ~CJoinQuestion();
    CJoinQuestion(const CJoinQuestion&) = delete;
    CJoinQuestion& operator=(const CJoinQuestion&) = delete;

    // On the screen, waiting for the user.
    bool IsOpen() const { return m_question.has_value(); }

private:
    void Answer(std::optional<bool> yes);

    CDialogViews& m_dialogs;
    std::function<void(std::optional<bool>)> m_onAnswer;
    std::optional<CDialogViews::QuestionId> m_question;
    std::unique_ptr<CClock::Alarm> m_alarmLimit;
};

}  // namespace mirvale
