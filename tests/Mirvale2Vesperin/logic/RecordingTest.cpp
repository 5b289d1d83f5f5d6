// Consent to a recording, and what the user is told of it. Taro's phone has the real recorder; a user has only one, so
// the partner is scripted.
#include <csignal>

#include "shared/Paths.h"
#include "tests/Mirvale2Vesperin/logic/Office.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestHome.h"

namespace mirvale::test {
namespace {

// The audio choice is set for each test because without it the phone refuses to record. The "R"
// handed to the site is what sets this fixture apart from Office, under which the record button is
// not offered.
struct Recording : testing::Test, CSite {
    Recording() : CSite("R") { SetRecordAudioSend(1); }

    void PressRecord() {
        taro.Logic().OnRecordButton();
        Settle();
    }

    // Needs a partner whose permit lets the first press start at once, as the last press is meant
    // to stop the recording. Sound is fed in steps of 100 ms: 1s gives ten rounds, and a duration
    // that is no multiple of 100 ms is rounded up.
    void RecordFor(Millis duration) {
        PressRecord();
        for (; duration > 0ms; duration -= 100ms) {
            taro.devices.Speak();
            Pass(100ms);
        }
        PressRecord();
    }

    // By the recorder thread.
    static std::size_t TimesLogged(Text stage) {
        // The count covers whatever the log already holds, so callers take a number first and wait
        // for it to grow.
        return TimesIn(FileContent(GetDataFolderPath() / "Log/Mirvale2RecordTime.log"), stage);
    }

    // Waits, because the recorder reports from its own thread. An equal error from earlier in the
    // test would satisfy it too, so clear the list or look for a different text when that matters.
    bool IsTold(Text error) {
        return Eventually([&] { return std::ranges::count(taro.dialogs.errors, error) != 0; });
    }

    CPhone& taro = Add(TARO);
    CStranger other{gateway, KEN};
};

TEST_F(Recording, StartsOnThePartnersAnswerAndOnNobodyElses) {
    stranger.TalkWith(taro);
    EXPECT_TRUE(taro.talk.recordButtonShown);
    // An acceptance without an open request must not start anything.
    stranger.Send(taro, KIND_ACK, CMD_RECORDING_NEGO);
    EXPECT_FALSE(taro.talk.recording);

    PressRecord();
    EXPECT_EQ(taro.recordPopup.text, "録画許可を求めています。");
    // This second user is known to the phone but has no part in the call, so neither its yes, its
    // no nor its own request may touch the waiting question.
    other.Greet(taro);
    for (const Kind kind : {KIND_ACK, KIND_NAK, KIND_ENQ}) other.Send(taro, kind, CMD_RECORDING_NEGO);
    EXPECT_FALSE(taro.talk.recording);
    EXPECT_EQ(taro.recordPopup.mode, POPUP_MODE_RECORD_WAIT);

    stranger.Send(taro, KIND_ACK, CMD_RECORDING_NEGO);
    EXPECT_TRUE(taro.talk.recording);
    EXPECT_FALSE(taro.recordPopup.mode || taro.talk.disabled[IDC_TALK_RECORD]);
    PressRecord();
    EXPECT_FALSE(taro.talk.recording);
    // Pressing again while recording stops it, and the partner is told once.
    EXPECT_EQ(stranger.Heard(taro, KIND_ENQ, CMD_RECORDING_END), 1);
}

TEST_F(Recording, AnswerToARequestThatIsNoLongerOpenStartsNothing) {
    stranger.TalkWith(taro);
    const std::pair<Text, Task> endings[] = {
        {"refused", [&] { stranger.Send(taro, KIND_NAK, CMD_RECORDING_NEGO); }},
        {"withdrawn", [&] { taro.Logic().CancelRecordingRequest(); }},
        {"of the last call", [&] { taro.Press(IDC_MENU_END), stranger.TalkWith(taro); }},
    };
    for (const auto& [how, end] : endings) {
        PressRecord();
        end();
        stranger.Send(taro, KIND_ACK, CMD_RECORDING_NEGO);
        EXPECT_FALSE(taro.talk.recording || taro.recordPopup.mode || taro.talk.disabled[IDC_TALK_RECORD]) << how;
    }
    // The list gathers errors over all three rounds. One entry means that only the refusal is
    // reported, while the user's own withdrawal and hang-up stay silent.
    EXPECT_THAT(taro.dialogs.errors, ElementsAre("録画要求は取消されました。"));
}

TEST_F(Recording, PermitIsThePartnersOwnAndCoversNobodyElse) {
    other.recordPermit = 1;
    stranger.TalkWith(taro);
    // A caller who permits recording rings during the talk. The press still has to ask the
    // stranger, who has given no permit.
    other.RingUp(taro);
    PressRecord();
    EXPECT_FALSE(taro.talk.recording);
    taro.Press(IDC_MENU_END);

    other.TalkWith(taro);
    PressRecord();
    // With the partner's permit there is no question: recording starts on the press and the
    // partner gets a start notice instead of a request.
    EXPECT_TRUE(taro.talk.recording);
    EXPECT_EQ(other.Heard(taro, KIND_ENQ, CMD_RECORDING_START), 1);

    // Nor a joiner whom the user has not let in yet.
    stranger.conferenceMode = MT_MODE_JOIN;
    stranger.RingUp(taro, CMD_MT_NEGOTIATION);
    // The first press stops the running recording and the second starts a new one. That makes two
    // start notices for the partner, and still none for the joiner who waits at the door.
    PressRecord();
    PressRecord();
    EXPECT_TRUE(taro.talk.recording);
    EXPECT_EQ(other.Heard(taro, KIND_ENQ, CMD_RECORDING_START), 2);
    EXPECT_EQ(stranger.Heard(taro, KIND_ENQ, CMD_RECORDING_START), 0);
    taro.AnswerQuestions(true);
    stranger.Send(taro, KIND_ACK, CMD_MT_TALK);
    // Once the joiner is in, the recording has ended and the button is hidden, so this press must
    // not bring it back.
    PressRecord();
    EXPECT_FALSE(taro.talk.recording || taro.talk.recordButtonShown);

    // Nor whoever is left once the conference is a talk of two again.
    other.Send(taro, KIND_ENQ, CMD_END);
    // Inviting a third user who declines is what brings the phone back to a talk of two, now with
    // the stranger alone. The assertion on the state makes sure of that before the permit is
    // tested.
    CStranger invitee(gateway, YUKI);
    invitee.Greet(taro);
    taro.Dial(YUKI.name);
    invitee.Send(taro, KIND_NAK, CMD_MT_NEGOTIATION);
    ASSERT_EQ(taro.State(), CALL_STATE_TALKING);
    // Heard counts from the start of the test, and the stranger may have been asked before, so the
    // check below looks for exactly one more.
    const int asked = stranger.Heard(taro, KIND_ENQ, CMD_RECORDING_NEGO);
    PressRecord();
    EXPECT_EQ(stranger.Heard(taro, KIND_ENQ, CMD_RECORDING_START), 0);
    EXPECT_EQ(stranger.Heard(taro, KIND_ENQ, CMD_RECORDING_NEGO), asked + 1);
}

TEST_F(Recording, StopsForAnExtensionTalk) {
    other.recordPermit = 1;
    other.TalkWith(taro);
    PressRecord();
    taro.Press(IDC_MENU_HOLD);
    stranger.Greet(taro);
    CallExtension(taro, STRANGER.name);
    stranger.LetRing(taro, CMD_EX_NEGOTIATION);
    stranger.Send(taro, KIND_ENQ, CMD_EX_TALK);
    EXPECT_EQ(taro.State(), CALL_STATE_EX_TALKING);
    EXPECT_FALSE(taro.talk.recording);
    // The hold and the extension talk both lie behind us here, yet the partner may hear of the end
    // just once.
    EXPECT_EQ(other.Heard(taro, KIND_ENQ, CMD_RECORDING_END), 1);
}

TEST_F(Recording, AskedSideAllowsRefusesAndShowsTheMark) {
    stranger.TalkWith(taro);
    stranger.Send(taro, KIND_ENQ, CMD_RECORDING_NEGO);
    EXPECT_EQ(taro.recordPopup.text, "他人から録画要求です。");
    // A refusal from the side that asked takes its own question back, and the popup closes without
    // an answer from this phone.
    stranger.Send(taro, KIND_NAK, CMD_RECORDING_NEGO);
    EXPECT_FALSE(taro.recordPopup.mode);

    stranger.Send(taro, KIND_ENQ, CMD_RECORDING_NEGO);
    taro.Logic().RefuseRecording();
    stranger.Send(taro, KIND_ENQ, CMD_RECORDING_NEGO);
    taro.Logic().AcceptRecording();
    other.Greet(taro);
    // An end notice from somebody outside the call must leave the mark of the real partner's
    // recording alone.
    other.Send(taro, KIND_ENQ, CMD_RECORDING_END);
    EXPECT_TRUE(taro.talk.partnerRecording);
    // Three requests came in: the first was withdrawn, the second refused and the third accepted.
    // That leaves one refusal and one acceptance, and no answer to the withdrawn one.
    EXPECT_EQ(stranger.Heard(taro, KIND_NAK, CMD_RECORDING_NEGO), 1);
    EXPECT_EQ(stranger.Heard(taro, KIND_ACK, CMD_RECORDING_NEGO), 1);

    stranger.Send(taro, KIND_ENQ, CMD_RECORDING_END);
    EXPECT_FALSE(taro.talk.partnerRecording);
    // A partner that holds a permit starts without asking, so the mark has to appear on the notice
    // alone. The end of the call then clears it, which IsAtRest checks.
    stranger.Send(taro, KIND_ENQ, CMD_RECORDING_START);
    EXPECT_TRUE(taro.talk.partnerRecording);
    stranger.Send(taro, KIND_ENQ, CMD_END);
    EXPECT_TRUE(IsAtRest(taro));
}

// Whichever side holds, the question goes, and its buttons send nothing afterwards.
TEST_F(Recording, RequestOnEitherSideOfAHoldIsClosedByIt) {
    const std::pair<Text, Task> holds[] = {
        {"our user holds", [&] { taro.Press(IDC_MENU_HOLD); }},
        {"the partner holds", [&] { stranger.Send(taro, KIND_ENQ, CMD_WAIT); }},
    };
    for (const auto& [how, hold] : holds) {
        stranger.TalkWith(taro);
        stranger.Send(taro, KIND_ENQ, CMD_RECORDING_NEGO);
        ASSERT_EQ(taro.recordPopup.mode, POPUP_MODE_RECORD_REQUEST) << how;
        hold();
        ASSERT_EQ(taro.State(), CALL_STATE_HOLD) << how;
        EXPECT_FALSE(taro.recordPopup.mode) << how;
        // The popup is gone, but a click may already be under way. Both handlers must find no open
        // request and send nothing.
        taro.Logic().AcceptRecording();
        taro.Logic().RefuseRecording();
        EXPECT_FALSE(taro.talk.partnerRecording) << how;
        taro.Press(IDC_MENU_END);
    }
    // The counts run over both rounds, so zero here covers either way of holding.
    EXPECT_EQ(stranger.Heard(taro, KIND_ACK, CMD_RECORDING_NEGO) + stranger.Heard(taro, KIND_NAK, CMD_RECORDING_NEGO),
              0);

    // Our own request goes too.
    stranger.TalkWith(taro);
    PressRecord();
    taro.Press(IDC_MENU_HOLD);
    EXPECT_FALSE(taro.recordPopup.mode);
    // The hold closed the request, so the partner's late acceptance finds nothing to start.
    stranger.Send(taro, KIND_ACK, CMD_RECORDING_NEGO);
    EXPECT_FALSE(taro.talk.recording);
}

// Neither the settings nor the programs can change during a call, so what they allow now is what the recorder would
// find. ffmpeg is missing where the phone was installed without what it recommends.
TEST_F(Recording, WhatCannotBeRecordedIsRefusedBeforeThePartnerHearsOfIt) {
    const CTempFolder noPrograms;
    const char* const usualPath = std::getenv("PATH");
    ASSERT_NE(usualPath, nullptr);
    // Copied, because the pointer from getenv need not survive the setenv calls below.
    const std::string searchPath = usualPath;
    const struct {
        Text why;
        Task makeIt;
        Text refusal;
    } reasons[] = {
        {"nothing chosen", [] { SetRecordAudioSend(0); }, "設定画面の、録画の設定を選択してください。"},
        {"no ffmpeg", [&] { setenv("PATH", noPrograms.Get().c_str(), 1); },
         "録画の起動に失敗しました。Mirvaleを再起動してください。"},
    };
    for (const auto& [why, makeIt, refusal] : reasons) {
        // With a permit the phone would send a start notice, without one a request. Both paths
        // must be stopped by the same check before anything goes out.
        for (const int permit : {0, 1}) {
            stranger.recordPermit = permit;
            stranger.TalkWith(taro);
            makeIt();
            PressRecord();
            // The settings and the environment outlive a round, so both are put back whichever was
            // changed. Otherwise the second reason would be tested with the first still in force.
            SetRecordAudioSend(1);
            setenv("PATH", searchPath.c_str(), 1);
            EXPECT_THAT(taro.dialogs.errors, ElementsAre(refusal)) << why << permit;
            EXPECT_FALSE(taro.talk.recording || taro.recordPopup.mode || taro.talk.disabled[IDC_TALK_RECORD]) << why;
            for (const auto command : {CMD_RECORDING_NEGO, CMD_RECORDING_START})
                EXPECT_EQ(stranger.Heard(taro, KIND_ENQ, command), 0) << why << permit;
            taro.Press(IDC_MENU_END);
            // Each of the four rounds expects exactly one error, so the list has to be empty
            // before the next.
            taro.dialogs.errors.clear();
        }
    }
}

// A recorder whose process has died fails the next video. After that it is not ready, and the partner hears of no
// recording until a retry has mended it.
TEST_F(Recording, RecorderThatIsNotReadyIsRefusedBeforeThePartnerHearsOfIt) {
    SetRecordImageSend(1);
    stranger.recordPermit = 1;
    stranger.TalkWith(taro);
    // Taken before the first press, so that the waits below see this test's own start and stop and
    // no older log lines.
    const std::size_t starts = TimesLogged("OnRecordStart"), stops = TimesLogged("OnRecordStop");
    PressRecord();
    // Once the recorder thread takes the start, its process is up, and no picture has gone to it yet.
    ASSERT_TRUE(Eventually([&] { return TimesLogged("OnRecordStart") == starts + 1; }));
    kill(StartedProcess("KVRecordingProc"), SIGKILL);
    // Forty steps of 100 ms give the recorder four seconds of sound and pictures, which it tries
    // to pass to the dead process.
    for (int step = 0; step < 40; ++step) {
        taro.devices.Speak();
        Pass(100ms);
    }
    PressRecord();
    ASSERT_TRUE(IsTold("録画プロセスのオープンに失敗しました。"));
    // It has taken in the failure by the time that it handles the stop.
    ASSERT_TRUE(Eventually([&] { return TimesLogged("OnRecordStop") == stops + 1; }));

    PressRecord();
    EXPECT_TRUE(IsTold("Mirvaleを再起動してください。"));
    EXPECT_FALSE(taro.talk.recording || taro.recordPopup.mode);
    // Both counts are those of the first recording. The refused second press added neither a start
    // nor an end.
    EXPECT_EQ(stranger.Heard(taro, KIND_ENQ, CMD_RECORDING_START), 1);
    EXPECT_EQ(stranger.Heard(taro, KIND_ENQ, CMD_RECORDING_END), 1);
}

// This phone's own steps never leave two partners in a two-party talk, so the test puts the second one there.
TEST_F(Recording, PermitTellsEveryTalkPartner) {
    const std::size_t startsBefore = TimesLogged("OnRecordStart");
    stranger.recordPermit = 1;
    stranger.TalkWith(taro);
    other.Greet(taro);
    // The list is reached through a const view, as the phone offers no step that would put a
    // second partner there.
    const_cast<CCall&>(taro.Call()).m_listTalkPartner.push_back(other.address);
    PressRecord();
    EXPECT_TRUE(taro.talk.recording);
    EXPECT_EQ(stranger.Heard(taro, KIND_ENQ, CMD_RECORDING_START), 1);
    EXPECT_EQ(other.Heard(taro, KIND_ENQ, CMD_RECORDING_START), 1);
    EXPECT_TRUE(Eventually([&] { return TimesLogged("OnRecordStart") == startsBefore + 2; }))
        << "one for each partner told";
    PressRecord();
    EXPECT_EQ(stranger.Heard(taro, KIND_ENQ, CMD_RECORDING_END) + other.Heard(taro, KIND_ENQ, CMD_RECORDING_END), 1);
}

TEST_F(Recording, StartThatTheRecorderRefusesAfterAllIsWithdrawnFromThePartner) {
    stranger.recordPermit = 1;
    stranger.TalkWith(taro);
    PressRecord();
    ASSERT_TRUE(taro.talk.recording);
    // Stands for a report that arrives after the partner was already told of the start. The phone
    // must take it back with an end notice, or the partner's mark would stay on.
    taro.Logic().OnRecordStatus(RECORD_STATUS_NOT_READY, false);
    Settle();
    EXPECT_FALSE(taro.talk.recording);
    EXPECT_EQ(stranger.Heard(taro, KIND_ENQ, CMD_RECORDING_END), 1);
}

TEST_F(Recording, OnlyAPipeFailureOffersARetryAndAFailedStartEndsRecordingForTheRun) {
    // Runs through the codes by number, so it relies on the status values lying between these two
    // in one unbroken row.
    for (int code = RECORD_STATUS_PROCESS_FAILED; code <= RECORD_STATUS_JPEG_FAILED; ++code) {
        taro.dialogs.retryCode = CDialogViews::NO_RETRY;
        taro.Logic().OnRecordStatus(static_cast<RecordStatus>(code), false);
        EXPECT_EQ(taro.dialogs.retryCode,
                  code == RECORD_STATUS_PIPE_FAILED ? RECORD_RETRY_PIPE : CDialogViews::NO_RETRY)
            << code;
    }
    for (const RecordStatus status : {RECORD_STATUS_PROCESS_FAILED, RECORD_STATUS_PIPE_FAILED,
                                      RECORD_STATUS_RESET_FAILED, RECORD_STATUS_OPEN_FAILED}) {
        // A fresh start for each status, since a failure that ends recording lasts for the whole
        // run and would hide the effect of the next one.
        taro.Start();
        taro.Logic().OnRecordStatus(status, false);
        taro.Logic().RestartRecorder(RECORD_RETRY_PIPE);
        stranger.TalkWith(taro);
        // Of these four only a failed open leaves the button in place. The other three take it
        // away, and the retry does not bring it back.
        EXPECT_EQ(taro.talk.recordButtonShown, status == RECORD_STATUS_OPEN_FAILED) << status;
        taro.Press(IDC_MENU_END);
    }
}

TEST_F(Recording, UserIsToldWhatTheRecorderReports) {
    stranger.recordPermit = 1;
    stranger.TalkWith(taro);
    RecordFor(1s);
    EXPECT_TRUE(IsTold("録画データが少ないため、録画ファイルを作成しませんでした。"));

    RecordFor(6s);
    EXPECT_TRUE(Eventually([&] { return taro.talk.status == "録画ファイルを保存しました。"; }));
    // The single error is that of the short recording. The saved file is announced in the status
    // line and adds none.
    EXPECT_EQ(taro.dialogs.errors.size(), 1U);
}

using RecordingNotOffered = Office;

// The permit is set, so the missing button is not a matter of consent. The press calls the handler
// directly, which must refuse by itself, and the other phone must show no mark.
TEST_F(RecordingNotOffered, LoginWithoutTheOptionLeavesTheButtonDead) {
    SetRecordPermit(1);
    Connect(taro, hanako);
    taro.Logic().OnRecordButton();
    Settle();
    EXPECT_FALSE(taro.talk.recordButtonShown || taro.talk.recording || hanako.talk.partnerRecording);
}

}  // namespace
}  // namespace mirvale::test
