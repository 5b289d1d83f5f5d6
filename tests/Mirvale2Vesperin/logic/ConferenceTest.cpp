// A talk that grows by invitation, and every way in which an invitation can fail.
#include "tests/Mirvale2Vesperin/logic/Office.h"

namespace mirvale::test {
namespace {

struct Conference : Office {
    // Every test starts with 太郎 having called 花子 and both in a talk of two; whoever 太郎 dials next
    // is therefore invited, not called.
    Conference() { Connect(taro, hanako); }

    // Walks the stranger through a whole entry: the request, the user's yes, the answer to our
    // request to talk, and the request for sound and pictures. The steps are sent whatever the
    // phone replies, so on a phone that lets nobody in they also test that the later ones are
    // ignored.
    void LetStrangerJoin(CPhone& phone) {
        stranger.conferenceMode = MT_MODE_JOIN;
        stranger.RingUp(phone, CMD_MT_NEGOTIATION);
        phone.AnswerQuestions(true);
        stranger.Send(phone, KIND_ACK, CMD_MT_TALK);
        stranger.AskForMedia(phone);
    }

    std::string RefusalOf(Text caption, MenuButton book = IDC_MENU_MY_BOOK) {
        // Clears the list first so that an error of an earlier dialling cannot pass for this one.
        // An empty result means that no error was shown.
        taro.dialogs.errors.clear();
        taro.Dial(caption, book);
        return taro.dialogs.errors.empty() ? "" : taro.dialogs.errors.back();
    }
};

TEST_F(Conference, GrowsToFiveWhoAllSeeEachOtherAndShrinksAgain) {
    CPhone& yuki = Add(YUKI);
    CPhone& ken = Add(KEN);
    taro.Dial(jiro.name);
    EXPECT_EQ(taro.dialogs.question, "『次郎』へ会議発信します。\r\nよろしいですか？");
    EXPECT_EQ(taro.State(), CALL_STATE_MT_CALLING);
    EXPECT_EQ(jiro.callPopup.text, "太郎から会議呼出です。");
    // The camera must stay off until the user has answered.
    EXPECT_EQ(jiro.devices.captures, 0);
    jiro.Logic().OnCommand(IDC_MENU_TALK);  // a double click
    jiro.Press(IDC_MENU_TALK);
    // The inviter has agreed by inviting, so 花子 alone is asked about 次郎.
    EXPECT_THAT(taro.dialogs.OpenQuestions(), IsEmpty());
    EXPECT_THAT(hanako.dialogs.OpenQuestions(), ElementsAre(HasSubstr(jiro.address)));
    hanako.AnswerQuestions(true);
    Connect(jiro, yuki);
    // Each of the four but the inviter is asked about the fifth, once.
    hanako.Dial(ken.name);
    ken.Press(IDC_MENU_TALK);
    for (CPhone* member : {&taro, &hanako, &jiro, &yuki}) {
        EXPECT_EQ(member->dialogs.questions.size(), member == &hanako ? 0U : 1U) << member->name;
        member->AnswerQuestions(true);
    }

    EXPECT_TRUE(Talks(taro, CALL_STATE_MT_TALKING, {&hanako, &jiro, &yuki, &ken}));
    EXPECT_TRUE(Talks(yuki, CALL_STATE_MT_TALKING, {&taro, &hanako, &jiro, &ken}));
    EXPECT_TRUE(Talks(ken, CALL_STATE_MT_TALKING, {&taro, &hanako, &jiro, &yuki}));
    // With several partners the status lists their names, one to a line, in the order of joining;
    // with one left it is the plain text again, although the state stays CALL_STATE_MT_TALKING.
    EXPECT_EQ(taro.talk.status, "花子\n次郎\n雪\n健\n");
    EXPECT_FALSE(taro.talk.singleLayout);

    taro.Press(IDC_MENU_END);
    EXPECT_TRUE(IsAtRest(taro));
    EXPECT_EQ(std::ranges::count(taro.devices.played, "close"), 1);
    EXPECT_TRUE(Talks(ken, CALL_STATE_MT_TALKING, {&hanako, &jiro, &yuki}));
    hanako.Press(IDC_MENU_END);
    yuki.Press(IDC_MENU_END);
    EXPECT_TRUE(Talks(ken, CALL_STATE_MT_TALKING, {&jiro}));
    EXPECT_EQ(ken.talk.status, "通話中です。");
    jiro.Press(IDC_MENU_END);

    for (const CPhone& phone : phones) {
        EXPECT_TRUE(IsAtRest(phone));
        EXPECT_THAT(phone.dialogs.errors, IsEmpty());
    }
    // One entry for the whole conference, named after the party with whom it began for this phone:
    // the one called for 太郎, the inviter for 健.
    EXPECT_THAT(taro.History(), ElementsAre("outgoing 花子 6s"));
    EXPECT_THAT(ken.History(), ElementsAre("incoming 花子 10s"));
}

TEST_F(Conference, MemberThatQuitsHangsUpAndTheOthersTalkOn) {
    taro.Dial(jiro.name);
    jiro.Press(IDC_MENU_TALK);
    hanako.AnswerQuestions(true);
    ASSERT_TRUE(Talks(taro, CALL_STATE_MT_TALKING, {&hanako, &jiro}));
    jiro.Exit();
    for (CPhone* member : {&taro, &hanako}) {
        // Two are left, so each has the other as its sole partner, but the talk stays a
        // conference.
        EXPECT_TRUE(Talks(*member, CALL_STATE_MT_TALKING, {member == &taro ? &hanako : &taro}));
        EXPECT_THAT(member->dialogs.errors, IsEmpty()) << member->name;
        EXPECT_EQ(member->devices.played.back(), "close") << member->name;
    }
}

TEST_F(Conference, InvitationIsRefusedWithItsReason) {
    EXPECT_EQ(RefusalOf(hanako.name), "現在通話中です。");
    // 雪 is not added in this test, so she is offline.
    EXPECT_EQ(RefusalOf(YUKI.name), "宛先がオフラインです。");
    EXPECT_EQ(RefusalOf(GROUP_NAME, IDC_MENU_EX_BOOK), "グループ宛てに会議通話を発信することはできません。");
    stranger.terminalType = 50;
    stranger.Greet(taro);
    EXPECT_EQ(RefusalOf(STRANGER.name), "宛先は会議通話に対応していません。");
    taro.Press(IDC_MENU_MY_BOOK);
    taro.Press(IDC_MENU_TALK);
    EXPECT_EQ(taro.dialogs.errors.back(), "会議通話を行うユーザを選択してください。");

    LetStrangerJoin(taro);
    // A terminal without conferences in the talk bars an invitation to somebody else too, not just
    // one to itself.
    EXPECT_EQ(RefusalOf(jiro.name), "会議通話に対応していない端末と通話中です。\n会議通話を行うことはできません。");
    stranger.Send(taro, KIND_ENQ, CMD_END);
    // Comes back as a recorder, which bars invitations for a reason of its own.
    stranger.terminalType = TERMINAL_TYPE_RECORDER;
    LetStrangerJoin(taro);
    EXPECT_EQ(RefusalOf(jiro.name), "録画中に会議通話を発信することはできません。");
    EXPECT_THAT(jiro.devices.played, IsEmpty());

    // The recording terminal has nothing left to record.
    hanako.Press(IDC_MENU_END);
    EXPECT_TRUE(IsAtRest(taro));
}

TEST_F(Conference, InviterIsBackInTheTalkHoweverTheInvitationFails) {
    const std::pair<Text, Task> failures[] = {
        {"refused", [&] { jiro.Press(IDC_MENU_END); }},
        {"given up", [&] { taro.Press(IDC_MENU_END); }},
        {"invitee logs out", [&] { jiro.Exit(), Pass(1s), jiro.Start(); }},
        // Nothing tells of an invitee that vanishes without logging out, so the inviter gives up.
        {"invitee vanishes", [&] { gateway.unplugged = {jiro.address}, Pass(15s), taro.Press(IDC_MENU_END); }},
    };
    // Each failure must leave 次郎 able to be dialled again, hence the new start after the exit. The
    // last one leaves him unplugged, and the dialling after the loop depends on it: that one gets
    // no answer at all and is given up without a press.
    for (const auto& [how, fail] : failures) {
        taro.Dial(jiro.name);
        // The tone shows that the invitation was under way, without which being back in the talk
        // would prove nothing.
        ASSERT_EQ(taro.devices.tone, "call") << how;
        fail();
        EXPECT_TRUE(TalkTogether(taro, hanako)) << how;
    }
    taro.Dial(jiro.name);
    Pass(5s);
    EXPECT_TRUE(TalkTogether(taro, hanako)) << "no answer at all";
    EXPECT_EQ(taro.talk.partner, "花子");
    taro.Press(IDC_MENU_HOLD);
    EXPECT_EQ(taro.talk.partner, "花子") << "held";
}

TEST_F(Conference, BusyInviteeLeavesBothTalksAsTheyWere) {
    CPhone& yuki = Add(YUKI);
    Connect(jiro, yuki);
    taro.Dial(jiro.name);
    EXPECT_EQ(taro.devices.played.back(), "busy");
    EXPECT_EQ(jiro.missedPopup.text, "太郎から会議着信がありました。");
    EXPECT_TRUE(TalkTogether(taro, hanako));
    EXPECT_TRUE(TalkTogether(jiro, yuki));
}

TEST_F(Conference, InviteeThatRefusesHasOneMissedCallAndDisturbsNobodyElse) {
    taro.Dial(jiro.name);
    jiro.Press(IDC_MENU_END);
    EXPECT_TRUE(IsAtRest(jiro));
    EXPECT_THAT(jiro.History(), ElementsAre("missed 太郎"));
    // This is the ringing of her own call in the fixture; the failed invitation adds no sound.
    EXPECT_THAT(hanako.devices.played, ElementsAre("call"));
}

TEST_F(Conference, InviteeTalksWithThoseWhoAreStillThere) {
    taro.Dial(jiro.name);
    // She leaves while 次郎 still rings, so one of the parties he was invited to is gone when he
    // answers.
    hanako.Press(IDC_MENU_END);
    jiro.Press(IDC_MENU_TALK);
    EXPECT_TRUE(Talks(jiro, CALL_STATE_MT_TALKING, {&taro}));
    EXPECT_TRUE(IsAtRest(hanako));
}

TEST_F(Conference, QuestionThatOutlivesItsTalkInvitesNobody) {
    // Runs while the question about the invitation is on the screen. The yes that follows finds no
    // talk to invite anyone into, and must not turn into an ordinary call to 次郎.
    taro.dialogs.whileOpen = [&] { hanako.Press(IDC_MENU_END); };
    taro.Dial(jiro.name);
    EXPECT_TRUE(IsAtRest(taro));
    EXPECT_TRUE(IsAtRest(jiro));
}

// Follows the name and address of a joiner in the phone book, or the address alone for anyone
// else. The 20 seconds in the text are the limit that the tests below run out.
constexpr Text ASKS_TO_JOIN =
    "\r\nが会議への参加を求めています。\r\n参加させますか？\r\n(20秒以内にお答えがなければ参加させません。)";

TEST_F(Conference, JoinerThatNobodyLetsInHearsAndSeesNothing) {
    stranger.conferenceMode = MT_MODE_JOIN;
    stranger.RingUp(taro, CMD_MT_NEGOTIATION);
    EXPECT_EQ(stranger.Heard(taro, KIND_ACK, CMD_MT_RING), 1);
    EXPECT_THAT(taro.dialogs.OpenQuestions(),
                ElementsAre("『他人』\r\n" + stranger.address + std::string(ASKS_TO_JOIN)));
    // As though it had been asked to.
    stranger.Send(taro, KIND_ACK, CMD_MT_TALK);
    stranger.AskForMedia(taro);
    stranger.Send(taro, KIND_ENQ, CMD_CHAT);
    // The waiting joiner is no partner, so the chat button still means 花子.
    taro.Press(IDC_MENU_CHAT);
    EXPECT_EQ(taro.dialogs.chats.back()->parties.partnerAddress, hanako.address);
    taro.devices.Speak();
    // One second short of the limit, and nothing may have reached the joiner so far. The next
    // second takes the question away and ends the joiner, once.
    Pass(19s);
    EXPECT_EQ(stranger.Heard(taro, KIND_ENQ, CMD_MT_TALK), 0);
    EXPECT_EQ(stranger.sounds + stranger.pictureFragments, 0);
    EXPECT_EQ(taro.talk.status, "通話中です。");

    Pass(1s);
    EXPECT_THAT(taro.dialogs.OpenQuestions(), IsEmpty());
    EXPECT_EQ(stranger.Heard(taro, KIND_ENQ, CMD_MT_END), 1);
    EXPECT_TRUE(TalkTogether(taro, hanako));
    EXPECT_EQ(stranger.sounds + stranger.pictureFragments, 0);
}

TEST_F(Conference, JoinerThatTheUserLetsInHearsAndSees) {
    LetStrangerJoin(taro);
    EXPECT_EQ(stranger.Heard(taro, KIND_ENQ, CMD_MT_TALK), 1);
    // Sound needs somebody to speak and pictures need time, so both are provided before the counts
    // are read.
    taro.devices.Speak();
    Pass(2s);
    EXPECT_EQ(taro.State(), CALL_STATE_MT_TALKING);
    EXPECT_TRUE(taro.Call().IsTalkPartner(stranger.address));
    EXPECT_GT(stranger.sounds, 0);
    EXPECT_GT(stranger.pictures, 0);
    EXPECT_EQ(taro.talk.status, "花子\n他人\n");
}

TEST_F(Conference, PartnersAreKeptAliveHoweverOftenNewcomersCome) {
    for (int newcomer = 0; newcomer < 5; ++newcomer) {
        LetStrangerJoin(taro);
        stranger.Send(taro, KIND_ENQ, CMD_MT_END);
        // Five rounds of 8 seconds add up to 40 or more, so a keep-alive that started anew with
        // each newcomer would be put off all that time for 花子.
        Pass(8s);
    }
    EXPECT_TRUE(Talks(hanako, CALL_STATE_TALKING, {&taro}));
}

TEST_F(Conference, InCallWindowIsToldOfAPartnerOfType50) {
    // Read before the joiner comes, so that the change below is known to be its doing.
    EXPECT_EQ(taro.talk.partnerType50, false);
    stranger.terminalType = TERMINAL_TYPE_50;
    LetStrangerJoin(taro);
    EXPECT_EQ(taro.State(), CALL_STATE_MT_TALKING);
    EXPECT_EQ(taro.talk.partnerType50, true);
}

// A joiner comes only into a running talk. Once it has answered, it takes us for a partner: were its answer dropped, it
// would go on talking with a phone that never starts its sound and pictures, so it is ended instead.
TEST_F(Conference, JoinerThatFindsTheTalkHeldIsEnded) {
    struct Story {
        Text how;
        // How many requests to talk we have sent: none if the hold comes before the user's yes,
        // one if it comes after.
        int talkRequests;
        Task hold;
    };
    const Story stories[] = {
        {"held before the user lets it in", 0,
         [&] {
             taro.Press(IDC_MENU_HOLD);
             taro.AnswerQuestions(true);
         }},
        {"held before its answer", 1,
         [&] {
             taro.AnswerQuestions(true);
             taro.Press(IDC_MENU_HOLD);
             stranger.Send(taro, KIND_ACK, CMD_MT_TALK);
         }},
    };
    for (const auto& [how, talkRequests, hold] : stories) {
        // Heard() counts in what the gateway has recorded, so the record is emptied to start each
        // story at zero.
        gateway.sent.clear();
        stranger.conferenceMode = MT_MODE_JOIN;
        stranger.RingUp(taro, CMD_MT_NEGOTIATION);
        hold();
        EXPECT_EQ(stranger.Heard(taro, KIND_ENQ, CMD_MT_TALK), talkRequests) << how;
        EXPECT_EQ(stranger.Heard(taro, KIND_ENQ, CMD_MT_END), 1) << how;
        EXPECT_FALSE(taro.Call().IsCallPeer(stranger.address)) << how;
        // The end of the joiner must not resume the held talk; that takes the second press of the
        // button.
        EXPECT_EQ(taro.State(), CALL_STATE_HOLD) << how;
        taro.Press(IDC_MENU_HOLD);
        EXPECT_TRUE(TalkTogether(taro, hanako)) << how;
    }
}

// Never by the name that the joiner gives itself.
TEST_F(Conference, JoinerOutsideTheBookIsNamedByItsAddressAlone) {
    CStranger outsider(gateway, {"nanashi", "名無し"});
    outsider.conferenceMode = MT_MODE_JOIN;
    outsider.RingUp(taro, CMD_MT_NEGOTIATION);
    EXPECT_THAT(taro.dialogs.OpenQuestions(), ElementsAre(outsider.address + std::string(ASKS_TO_JOIN)));
}

TEST_F(Conference, RefusedJoinerIsEndedAndTheTalkGoesOn) {
    stranger.conferenceMode = MT_MODE_JOIN;
    stranger.RingUp(taro, CMD_MT_NEGOTIATION);
    taro.AnswerQuestions(false);
    EXPECT_EQ(stranger.Heard(taro, KIND_ENQ, CMD_MT_END), 1);
    EXPECT_EQ(stranger.Heard(taro, KIND_ENQ, CMD_MT_TALK), 0);
    EXPECT_TRUE(TalkTogether(taro, hanako));
    // The joiner was not yet in the talk, so its end is not to be heard.
    EXPECT_EQ(std::ranges::count(taro.devices.played, "close"), 0);
    EXPECT_THAT(taro.Call().m_listMtCalling, IsEmpty());
}

TEST_F(Conference, QuestionGoesWithTheJoinerOrTheTalk) {
    const std::pair<Text, Task> endings[] = {
        {"joiner ends", [&] { stranger.Send(taro, KIND_ENQ, CMD_MT_END); }},
        {"joiner asks to talk itself", [&] { stranger.Send(taro, KIND_ENQ, CMD_MT_TALK); }},
        // Nothing probes a joiner that falls silent; the question's own limit turns it away.
        {"joiner falls silent", [&] { gateway.unplugged = {stranger.address}, Pass(20s); }},
        {"talk ends", [&] { hanako.Press(IDC_MENU_END); }},
    };
    for (const auto& [how, end] : endings) {
        // Undoes the story in which the joiner falls silent, or the next one could not ring. The
        // talk is set up again below because the story before has ended it, by itself or by the
        // press at the end of the loop.
        gateway.unplugged.clear();
        if (!taro.Call().IsTalkPartner(hanako.address)) Connect(taro, hanako);
        stranger.conferenceMode = MT_MODE_JOIN;
        stranger.RingUp(taro, CMD_MT_NEGOTIATION);
        ASSERT_EQ(taro.dialogs.questions.size(), 1U) << how;
        end();
        EXPECT_THAT(taro.dialogs.OpenQuestions(), IsEmpty()) << how;
        EXPECT_FALSE(taro.Call().IsCallPeer(stranger.address)) << how;
        // Past the question's limit as well, so a timer left behind by a question that has gone
        // would show here.
        Pass(20s);
        EXPECT_EQ(stranger.Heard(taro, KIND_ENQ, CMD_MT_TALK), 0) << how;
        // A joiner that ran out the time is not asked about again in this call.
        if (taro.State() != CALL_STATE_IDLE) taro.Press(IDC_MENU_END);
    }
    EXPECT_TRUE(IsAtRest(taro));
}

TEST_F(Conference, JoinerIsAnsweredInAnyStateButGetsFurtherOnlyDuringATalk) {
    LetStrangerJoin(jiro);
    EXPECT_TRUE(IsAtRest(jiro));
    EXPECT_THAT(jiro.History(), IsEmpty());
    EXPECT_THAT(jiro.devices.played, IsEmpty());
    CPhone& yuki = Add(YUKI);
    // One call puts two phones into further states: 雪 is calling and 次郎 is ringing. 太郎 then holds
    // his talk, so the loop meets three states that take no joiner.
    yuki.Dial(jiro.name);
    taro.Press(IDC_MENU_HOLD);
    for (CPhone* phone : {&jiro, &yuki, &taro}) {
        const CallState state = phone->State();
        gateway.sent.clear();
        LetStrangerJoin(*phone);
        EXPECT_EQ(phone->State(), state);
        EXPECT_EQ(stranger.Heard(*phone, KIND_ACK, CMD_MT_NEGOTIATION), 1);
        // The negotiation is acknowledged in each of these states; it is the CMD_MT_SET after it
        // that is turned down.
        EXPECT_EQ(stranger.Heard(*phone, KIND_NAK, CMD_MT_SET), 1);
        EXPECT_FALSE(phone->missedPopup.mode);
        EXPECT_FALSE(phone->Call().IsCallPeer(stranger.address));
    }

    taro.Press(IDC_MENU_HOLD);
    // The same steps succeed once the talk runs again, so the refusals above came from the state
    // and not from the joiner.
    LetStrangerJoin(taro);
    EXPECT_EQ(taro.talk.status, "花子\n他人\n");
}

// A mode that nobody sends, at rest, and a partner that asks to join again are answered and go no further.
TEST_F(Conference, UnknownModeAtRestAndPartnerThatJoinsAgainAreAnsweredAndNothingMore) {
    stranger.conferenceMode = 7;
    stranger.Send(jiro, KIND_ENQ, CMD_MT_NEGOTIATION);
    stranger.Send(jiro, KIND_ENQ, CMD_MT_SET);
    EXPECT_EQ(stranger.Heard(jiro, KIND_ACK, CMD_MT_NEGOTIATION), 1);
    EXPECT_EQ(stranger.Heard(jiro, KIND_NAK, CMD_MT_SET), 1);
    EXPECT_TRUE(IsAtRest(jiro));
    EXPECT_THAT(jiro.History(), IsEmpty());
    EXPECT_FALSE(jiro.missedPopup.mode);

    LetStrangerJoin(taro);
    ASSERT_TRUE(taro.Call().IsTalkPartner(stranger.address));
    stranger.Send(taro, KIND_ENQ, CMD_MT_NEGOTIATION);
    // One acknowledgement from joining and one for asking again; the partner list must still hold
    // the address once, with no new leg beside it.
    EXPECT_EQ(stranger.Heard(taro, KIND_ACK, CMD_MT_NEGOTIATION), 2);
    EXPECT_FALSE(taro.missedPopup.mode);
    EXPECT_EQ(std::ranges::count(taro.Call().m_listTalkPartner, stranger.address), 1);
    EXPECT_FALSE(FindLeg(taro.Call().m_listMtCalling, stranger.address));
    EXPECT_EQ(taro.talk.status, "花子\n他人\n");
}

// The button is in the window of the talk, and a joiner on its way in is no part of that talk yet.
TEST_F(Conference, EndButtonEndsTheTalkAndAJoinerOnItsWayInWithIt) {
    const std::pair<Text, Task> moments[] = {
        {"while the user is asked", [] {}},
        {"when the joiner has been let in", [&] { taro.AnswerQuestions(true); }},
    };
    for (const auto& [when, moment] : moments) {
        gateway.sent.clear();
        if (taro.State() == CALL_STATE_IDLE) Connect(taro, hanako);
        stranger.conferenceMode = MT_MODE_JOIN;
        stranger.RingUp(taro, CMD_MT_NEGOTIATION);
        moment();
        taro.Press(IDC_MENU_END);
        // The joiner needs an end message of its own, because it is not yet among the partners of
        // the talk that the button ends.
        EXPECT_EQ(stranger.Heard(taro, KIND_ENQ, CMD_MT_END), 1) << when;
        EXPECT_THAT(taro.dialogs.OpenQuestions(), IsEmpty()) << when;
        EXPECT_TRUE(IsAtRest(taro)) << when;
        EXPECT_TRUE(IsAtRest(hanako)) << when;
        EXPECT_EQ(std::ranges::count(taro.devices.played, "close"), 1) << when;
        // Otherwise the closing sound of this round would be counted in the next.
        taro.devices.played.clear();
    }
}

// A party that turns our user away leaves no empty panes behind: the window is that of a talk of two again.
TEST_F(Conference, NewcomerTurnedAwayByTheOnlyOtherPartySeesATalkOfTwo) {
    taro.Dial(jiro.name);
    jiro.Press(IDC_MENU_TALK);
    ASSERT_FALSE(jiro.talk.singleLayout);
    // 次郎 shows the window of a conference until 花子 turns him away. After that one partner is left
    // and the layout goes back, while the state stays that of a conference.
    hanako.AnswerQuestions(false);
    EXPECT_TRUE(jiro.talk.singleLayout);
    EXPECT_EQ(jiro.talk.status, "通話中です。");
    EXPECT_TRUE(Talks(jiro, CALL_STATE_MT_TALKING, {&taro}));
    EXPECT_THAT(hanako.dialogs.errors, ElementsAre("『次郎』の会議への参加をお断りしました。"));
}

// What "this call" means: from leaving rest to the return to rest, which only the end of every talk brings about.
TEST_F(Conference, JoinerTurnedAwayIsRefusedAtOnceUntilTheCallIsOver) {
    struct Story {
        Text how;
        Task turnAway;
        Text notice;
    };
    const Story stories[] = {
        {"refused", [&] { taro.AnswerQuestions(false); }, "『他人』の会議への参加をお断りしました。"},
        {"no answer", [&] { Pass(20s); }, "お答えがなかったため、『他人』の会議への参加をお断りしました。"},
    };
    for (const auto& [how, turnAway, notice] : stories) {
        if (taro.State() == CALL_STATE_IDLE) Connect(taro, hanako);
        gateway.sent.clear();
        taro.dialogs.errors.clear();
        stranger.conferenceMode = MT_MODE_JOIN;
        stranger.RingUp(taro, CMD_MT_NEGOTIATION);
        turnAway();
        EXPECT_THAT(taro.dialogs.errors, ElementsAre(notice)) << how;

        // Holding and resuming is not the end of the call, so the refusal must outlast it.
        taro.Press(IDC_MENU_HOLD);
        taro.Press(IDC_MENU_HOLD);
        stranger.RingUp(taro, CMD_MT_NEGOTIATION);
        // Turned down at the first step this time. The single ring acknowledgement is the one from
        // the first attempt, so the joiner has not got as far as the question again.
        EXPECT_EQ(stranger.Heard(taro, KIND_NAK, CMD_MT_NEGOTIATION), 1) << how;
        EXPECT_EQ(stranger.Heard(taro, KIND_ACK, CMD_MT_RING), 1) << how;
        EXPECT_THAT(taro.dialogs.OpenQuestions(), IsEmpty()) << how;
        EXPECT_FALSE(taro.Call().IsCallPeer(stranger.address)) << how;
        EXPECT_EQ(taro.dialogs.errors.size(), 1U) << how;
        EXPECT_FALSE(taro.missedPopup.mode) << how;
        EXPECT_TRUE(TalkTogether(taro, hanako)) << how;

        // The next call asks again.
        taro.Press(IDC_MENU_END);
        Connect(taro, hanako);
        stranger.RingUp(taro, CMD_MT_NEGOTIATION);
        EXPECT_EQ(taro.dialogs.questions.size(), 1U) << how;
        taro.Press(IDC_MENU_END);
    }
}

// Only one question is on the screen; whoever comes meanwhile is ended without a word and may come again.
TEST_F(Conference, JoinersAtOnceMakeOneQuestion) {
    taro.devices.played.clear();
    std::vector<std::unique_ptr<CStranger>> joiners;
    for (int joiner = 0; joiner < 10; ++joiner) {
        joiners.push_back(std::make_unique<CStranger>(gateway, User{Format("joiner%d", joiner), "参加者"}));
        joiners.back()->conferenceMode = MT_MODE_JOIN;
        joiners.back()->RingUp(taro, CMD_MT_NEGOTIATION);
    }
    EXPECT_EQ(taro.dialogs.questions.size(), 1U);
    // The first joiner holds the question; the nine others are each ended at once.
    for (int joiner = 1; joiner < 10; ++joiner) EXPECT_EQ(joiners[joiner]->Heard(taro, KIND_ENQ, CMD_MT_END), 1);
    EXPECT_THAT(taro.dialogs.errors, IsEmpty());
    EXPECT_THAT(taro.devices.played, IsEmpty());

    taro.AnswerQuestions(false);
    // Being ended while another was asked about is not a refusal by the user, so this one may ask
    // again in the same call.
    joiners[1]->RingUp(taro, CMD_MT_NEGOTIATION);
    EXPECT_THAT(taro.dialogs.OpenQuestions(), ElementsAre(HasSubstr(joiners[1]->address)));
    EXPECT_TRUE(TalkTogether(taro, hanako));
}

// Anybody on the gateway could do this every twenty seconds.
TEST_F(Conference, JoinerThatTheUserNeverSawLeavesNoTrace) {
    struct Story {
        Text how;
        Task arrive;
    };
    const Story stories[] = {
        {"silent after its Negotiation", [&] { stranger.Send(taro, KIND_ENQ, CMD_MT_NEGOTIATION); }},
        {"let in and silent after our Talk",
         [&] {
             stranger.RingUp(taro, CMD_MT_NEGOTIATION);
             taro.AnswerQuestions(true);
             // Its reply watch is taken by a text at once.
             taro.Logic().OnChatSend(hanako.address, "どうぞ");
         }},
    };
    // A talk of three, so that the status lists names and a joiner counted as a partner would show
    // in it.
    Connect(taro, jiro);
    ASSERT_EQ(taro.State(), CALL_STATE_MT_TALKING);
    for (const auto& [how, arrive] : stories) {
        gateway.sent.clear();
        taro.devices.played.clear();
        stranger.conferenceMode = MT_MODE_JOIN;
        arrive();
        // As long as a question may stand, by which time both kinds of joiner have been given up.
        // The user learns nothing of it, whether by a message, a sound or the status.
        Pass(20s);
        EXPECT_FALSE(taro.Call().IsCallPeer(stranger.address)) << how;
        EXPECT_EQ(stranger.Heard(taro, KIND_ENQ, CMD_MT_END), 1) << how;
        EXPECT_THAT(taro.dialogs.errors, IsEmpty()) << how;
        EXPECT_THAT(taro.devices.played, IsEmpty()) << how;
        EXPECT_EQ(taro.talk.status, "花子\n次郎\n") << how;
    }
}

// It has no pictures of its own, but the window is fitted to the screen as for any other partner.
TEST_F(Conference, RecordingTerminalThatAnswersAnInvitationKeepsTheLayout) {
    stranger.terminalType = TERMINAL_TYPE_RECORDER;
    stranger.Greet(taro);
    taro.Dial(STRANGER.name);
    stranger.LetRing(taro, CMD_MT_NEGOTIATION);
    // Emptied so that the check below sees a value set by this answer and not one left from the
    // talk with 花子.
    taro.talk.dspMode.reset();
    stranger.Send(taro, KIND_ENQ, CMD_MT_TALK);
    EXPECT_TRUE(taro.Call().IsTalkPartner(stranger.address));
    EXPECT_EQ(taro.talk.dspMode, DSP_MODE_640);
    // The recorder is a second partner, yet it takes no pane in the window.
    EXPECT_TRUE(taro.talk.singleLayout);
}

TEST_F(Conference, InvitationCannotListPartiesWithoutEnd) {
    for (int party = 0; party < 5000; ++party) stranger.others.push_back(std::to_string(party));
    stranger.RingUp(jiro, CMD_MT_NEGOTIATION);
    // Of 5000 listed parties the phone keeps six peers in all, so a caller's list cannot make its
    // own grow without limit.
    EXPECT_EQ(jiro.Call().CallPeers().size(), 6U);
}

}  // namespace
}  // namespace mirvale::test
