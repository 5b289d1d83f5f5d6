/*
 * Shows a yes-or-no question and sets an alarm beside it; whichever fires first clears m_question
 * and passes its result to Answer(). Destruction withdraws an open question without answering it.
 */
#include "Mirvale2Vesperin/mainwindow/calls/JoinQuestion.h"

#include <utility>

namespace mirvale {

CJoinQuestion::CJoinQuestion(CClock& clock, CDialogViews& dialogs, Text question, Millis limit,
                             std::function<void(std::optional<bool>)> onAnswer)
    : m_dialogs(dialogs), m_onAnswer(std::move(onAnswer)) {
    m_question = m_dialogs.Ask(question, [this](bool yes) {
        m_question.reset();
        m_alarmLimit.reset();
        Answer(yes);
    });
    m_alarmLimit = clock.Schedule(limit, [this] {
        if (const auto open = std::exchange(m_question, std::nullopt)) m_dialogs.Withdraw(*open);
        Answer(std::nullopt);
    });
}

CJoinQuestion::~CJoinQuestion() {
    if (m_question) m_dialogs.Withdraw(*m_question);
}

// The callback is taken out before it runs, so a second answer finds nothing to call.
void CJoinQuestion::Answer(std::optional<bool> yes) {
    if (const auto onAnswer = std::exchange(m_onAnswer, nullptr)) onAnswer(yes);
}

}  // namespace mirvale
