/*
 * Turns the state of a simulated phone into gtest results that the test files share. A check reads
 * the phone's call, devices and windows, and on failure hands back a description of them, so the
 * message tells more than a bare false. The talk checks also let the phones' time pass, which
 * counts towards the call lengths that a test later expects in the history.
 */
#include "tests/Mirvale2Vesperin/logic/Office.h"

namespace mirvale::test {
namespace {

testing::AssertionResult Describe(const CPhone& phone) {
    return testing::AssertionFailure() << phone.name << " is in state " << phone.State() << " with "
                                       << testing::PrintToString(phone.Call().CallPeers()) << ", tone '"
                                       << phone.devices.tone << "', capturing " << phone.devices.IsCapturing()
                                       << ", in-call window " << phone.talk.shown;
}

}  // namespace

// Errors and the missed-call popup are left out, since both may outlast a call; a test that cares
// about them asks separately.
testing::AssertionResult IsAtRest(const CPhone& phone) {
    const bool somethingShown = phone.talk.shown || phone.callPopup.mode || phone.filePopup.mode ||
                                phone.recordPopup.mode || phone.talk.recording || phone.talk.partnerRecording ||
                                !phone.dialogs.questions.empty();
    if (phone.State() != CALL_STATE_IDLE || !phone.Call().CallPeers().empty() || !phone.devices.tone.empty() ||
        phone.devices.IsCapturing() || somethingShown || phone.desktop.screenSaverInhibited) {
        return Describe(phone);
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult Office::Talks(const CPhone& phone, CallState state,
                                       std::initializer_list<const CPhone*> partners) {
    const bool extension = state == CALL_STATE_EX_TALKING;
    // An extension talk keeps its one partner in a field of its own, apart from the list for the
    // other talks.
    const Texts actual = extension ? Texts{phone.Call().m_strExPartner} : phone.Call().m_listTalkPartner;
    // The comparison ignores the order of the partners, but a missing, additional or doubled
    // address fails it.
    if (phone.State() != state || !phone.devices.tone.empty() || !phone.devices.microphone || !phone.talk.shown ||
        !std::ranges::is_permutation(actual, partners, {}, {}, &CPhone::address)) {
        return Describe(phone);
    }

    // The counters start from zero, so pictures drawn before this check cannot pass for moving
    // ones.
    for (const auto& pane : phone.talk.panes) pane->pictures = 0;
    Pass(2s);
    const auto allDraw = [&] {
        const auto moving =
            std::ranges::count_if(phone.talk.panes, [](const auto& pane) { return pane->pictures > 0; });
        return moving >= std::ssize(partners);
    };
    return Eventually(allDraw) ? testing::AssertionSuccess() : Describe(phone) << ", and lacks a picture";
}

testing::AssertionResult Office::TalkTogether(const CPhone& one, const CPhone& other) {
    // Each side takes two seconds, so a success costs four seconds of call time. If the first side
    // fails, the other is not checked.
    const testing::AssertionResult first = Talks(one, CALL_STATE_TALKING, {&other});
    return first ? Talks(other, CALL_STATE_TALKING, {&one}) : first;
}

}  // namespace mirvale::test
