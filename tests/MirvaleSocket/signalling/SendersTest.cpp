// What each sender puts on the wire, which connection it takes, and whether it waits for an answer.
#include "tests/MirvaleSocket/signalling/EngineFixture.h"

namespace mirvale::test {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;

enum Rule : std::uint8_t { UNTIMED, TIMED };

struct Row {
    const char* call;
    bool (*send)(CTelephone&);
    Rule rule;
    const char* head;  // kind and command, and in a Negotiation the bytes up to the record permit
    const char* body;
};

constexpr const char* YOU = "you";
constexpr const char* GW = "gw";
constexpr std::uint32_t VERSION = 0x20100;
constexpr std::uint16_t TYPE = 34;
const std::vector<std::string> TWO = {"a", "bc"};
const std::vector<std::string> ONE = {"z"};
constexpr std::uint8_t DATA[] = {0xAB, 0x00, 0xCD};

bool SendChunk(CTelephone& t) {
    std::uint32_t sequence = 7;
    return t.SendControlFileTransDataENQ(YOU, "f.txt", DATA, sequence, GW);
}

// clang-format off
#define CALL(...) #__VA_ARGS__, [](CTelephone& t) { return t.SendControl##__VA_ARGS__; }

const Row THROUGH_GATEWAY[] = {
    {CALL(ConnectENQ(YOU, "user", "", VERSION, TYPE, GW)),   TIMED,   "<05 01>", "me|you|user||<00 01 02 00>|<22 00>|"},
    {CALL(ConnectACK(YOU, GW)),                              UNTIMED, "<06 01>", "me|you|"},
    {CALL(ConnectNAK(YOU, GW)),                              UNTIMED, "<15 01>", "me|you|"},
    {CALL(DisConnectENQ(YOU, GW)),                           UNTIMED, "<05 02>", "me|you|"},
    {CALL(DisConnectACK(YOU, GW)),                           UNTIMED, "<06 02>", "me|you|"},
    {CALL(DisConnectNAK(YOU, GW)),                           UNTIMED, "<15 02>", "me|you|"},
    {CALL(HB(GW)),                                           UNTIMED, "<05 05>", "me|gw|"},
    {CALL(ChatENQ(YOU, "表あ", GW)),                         UNTIMED, "<05 07>", "me|you|<95 5C 82 A0>|"},
    {CALL(StatusNotify(YOU, 1, VERSION, TYPE, GW, 7)),       UNTIMED, "<05 08>", "me|you|<01>|<22 00>|<00 01 02 00>|<07>|"},
    {CALL(StatusNotifyACK(YOU, VERSION, TYPE, GW, 7)),       UNTIMED, "<05 09>", "me|you|<22 00>|<00 01 02 00>|<07>|"},
    {CALL(UserSearchENQ("", GW)),                            TIMED,   "<05 0A>", "me||"},
    {CALL(UserSearchACK(YOU, TWO, GW)),                      UNTIMED, "<06 0A>", "me|you|a|bc|"},
    {CALL(UserSearchNAK("", GW)),                            UNTIMED, "<15 0A>", "me||"},
    {CALL(AliveENQ(YOU, GW)),                                UNTIMED, "<05 F0>", "me|you|"},
    {CALL(StatusENQ(YOU, GW)),                               TIMED,   "<05 F1>", "me|you|"},
    {CALL(StatusACK(YOU, 9, GW)),                            UNTIMED, "<06 F1>", "me|you|<09 00 00 00>|"},
    {CALL(StatusNAK(YOU, GW)),                               UNTIMED, "<15 F1>", "me|you|"},

    {CALL(NegotiationENQ(YOU, "N", "AA", "AN", VERSION, TYPE, "A", "I", TWO, {}, GW, 1, ONE)), TIMED, "<05 10 00 00 01>",
        "me|you|N|<00 01 02 00>|<22 00>|A|I|<02 00 00 00>|a|bc|<00 00 00 00>|AA|AN|<01 00 00 00>|z|"},
    {CALL(NegotiationACK(YOU, "N", "AA", "AN", VERSION, TYPE, "A", "I", GW, 0x101, ONE)), UNTIMED, "<06 10 00 00 01>",
        "me|you|N|<00 01 02 00>|<22 00>|A|I|AA|AN|<01 00 00 00>|z|"},
    {CALL(NegotiationNAK(YOU, GW)),                          UNTIMED, "<15 10>", "me|you|"},
    {CALL(SetENQ(YOU, "A", "I", GW)),                        TIMED,   "<05 11>", "me|you|A|I|"},
    {CALL(SetACK(YOU, GW)),                                  UNTIMED, "<06 11>", "me|you|"},
    {CALL(SetNAK(YOU, GW)),                                  UNTIMED, "<15 11>", "me|you|"},
    {CALL(CallENQ(YOU, GW)),                                 TIMED,   "<05 12>", "me|you|"},
    {CALL(CallACK(YOU, GW)),                                 UNTIMED, "<06 12>", "me|you|"},
    {CALL(CallNAK(YOU, GW)),                                 UNTIMED, "<15 12>", "me|you|"},
    {CALL(RingENQ(YOU, "N", GW, 3)),                         TIMED,   "<05 13>", "me|you|N|<03>|"},
    {CALL(RingACK(YOU, GW)),                                 UNTIMED, "<06 13>", "me|you|"},
    {CALL(RingNAK(YOU, GW)),                                 UNTIMED, "<15 13>", "me|you|"},
    {CALL(TalkENQ(YOU, "A", 9010, "I", 9020, 1, GW)),        TIMED,   "<05 14>", "me|you|A|<32 23 00 00>|I|<3C 23 00 00>|<01 00 00 00>|"},
    {CALL(TalkACK(YOU, "A", 9010, "I", 9020, GW)),           UNTIMED, "<06 14>", "me|you|A|<32 23 00 00>|I|<3C 23 00 00>|"},
    {CALL(TalkNAK(YOU, GW)),                                 UNTIMED, "<15 14>", "me|you|"},
    {CALL(WaitENQ(YOU, GW)),                                 TIMED,   "<05 15>", "me|you|"},
    {CALL(WaitACK(YOU, GW)),                                 UNTIMED, "<06 15>", "me|you|"},
    {CALL(WaitNAK(YOU, GW)),                                 UNTIMED, "<15 15>", "me|you|"},
    {CALL(TransENQ(YOU, "T", "G", "N", GW)),                 TIMED,   "<05 16>", "me|you|<01 00 00 00>|T|G|N|"},
    {CALL(TransENQ(YOU, TWO, "G", "N", GW)),                 TIMED,   "<05 16>", "me|you|<02 00 00 00>|a|bc|G|N|"},
    {CALL(TransACK(YOU, GW)),                                UNTIMED, "<06 16>", "me|you|"},
    {CALL(TransNAK(YOU, GW)),                                UNTIMED, "<15 16>", "me|you|"},
    {CALL(CancelENQ(YOU, GW)),                               UNTIMED, "<05 18>", "me|you|"},
    {CALL(EndENQ(YOU, GW)),                                  UNTIMED, "<05 19>", "me|you|"},
    {CALL(EndACK(YOU, GW)),                                  UNTIMED, "<06 19>", "me|you|"},
    {CALL(EndNAK(YOU, GW)),                                  UNTIMED, "<15 19>", "me|you|"},
    {CALL(AlarmACK(YOU, "N", VERSION, TYPE, "A", "I", GW)),  UNTIMED, "<06 1A>", "me|you|N|<00 01 02 00>|<22 00>|A|I|"},
    {CALL(AlarmNAK(YOU, GW)),                                UNTIMED, "<15 1A>", "me|you|"},
    {CALL(AlarmTalkACK(YOU, "A", 1, "I", 2, GW)),            UNTIMED, "<06 1B>", "me|you|A|<01 00 00 00>|I|<02 00 00 00>|"},
    {CALL(AlarmTalkNAK(YOU, GW)),                            UNTIMED, "<15 1B>", "me|you|"},
    {CALL(RecordingNegoENQ(YOU, GW)),                        UNTIMED, "<05 1C>", "me|you|"},
    {CALL(RecordingNegoACK(YOU, GW)),                        UNTIMED, "<06 1C>", "me|you|"},
    {CALL(RecordingNegoNAK(YOU, GW)),                        UNTIMED, "<15 1C>", "me|you|"},
    {CALL(RecordingStartENQ(YOU, GW)),                       UNTIMED, "<05 1D>", "me|you|"},
    {CALL(RecordingEndENQ(YOU, GW)),                         UNTIMED, "<05 1E>", "me|you|"},
    {CALL(FileTransENQ(YOU, "N", "f.txt", 10240000, GW)),    UNTIMED, "<05 70>", "me|you|N|f.txt|<00 40 9C 00>|"},
    {CALL(FileTransACK(YOU, GW)),                            UNTIMED, "<06 70>", "me|you|"},
    {CALL(FileTransNAK(YOU, GW)),                            UNTIMED, "<15 70>", "me|you|"},
    {"FileTransDataENQ", SendChunk,                          TIMED,   "<05 71>", "me|you|<07 00 00 00>|f.txt|<AB 00 CD>|"},
    {CALL(FileTransDataACK(YOU, 7, GW)),                     UNTIMED, "<06 71>", "me|you|<07 00 00 00>|"},
    {CALL(FileTransDataNAK(YOU, 7, GW)),                     UNTIMED, "<15 71>", "me|you|<07 00 00 00>|"},
    {CALL(FileTransEndENQ(YOU, -1, GW)),                     UNTIMED, "<05 72>", "me|you|<FF FF FF FF>|"},
    {CALL(FileTransEndACK(YOU, GW)),                         UNTIMED, "<06 72>", "me|you|"},
    {CALL(FileTransEndNAK(YOU, GW)),                         UNTIMED, "<15 72>", "me|you|"},

    {CALL(MtNegotiationENQ(YOU, "N", 1, VERSION, TYPE, "A", "I", TWO, {}, GW, ONE)), TIMED, "<05 20>",
        "me|you|N|<01 00>|<00 01 02 00>|<22 00>|A|I|<02 00 00 00>|a|bc|<00 00 00 00>|<01 00 00 00>|z|"},
    {CALL(MtNegotiationACK(YOU, "N", VERSION, TYPE, "A", "I", GW, ONE)), UNTIMED, "<06 20>",
        "me|you|N|<00 01 02 00>|<22 00>|A|I|<01 00 00 00>|z|"},
    {CALL(MtNegotiationNAK(YOU, GW)),                        UNTIMED, "<15 20>", "me|you|"},
    {CALL(MtSetENQ(YOU, "A", "I", GW)),                      TIMED,   "<05 21>", "me|you|A|I|"},
    {CALL(MtSetACK(YOU, GW)),                                UNTIMED, "<06 21>", "me|you|"},
    {CALL(MtSetNAK(YOU, GW)),                                UNTIMED, "<15 21>", "me|you|"},
    {CALL(MtCallENQ(YOU, GW)),                               TIMED,   "<05 22>", "me|you|"},
    {CALL(MtCallACK(YOU, GW)),                               UNTIMED, "<06 22>", "me|you|"},
    {CALL(MtCallNAK(YOU, GW)),                               UNTIMED, "<15 22>", "me|you|"},
    {CALL(MtRingENQ(YOU, "N", TWO, GW)),                     TIMED,   "<05 23>", "me|you|N|<02 00 00 00>|a|bc|"},
    {CALL(MtRingACK(YOU, GW)),                               UNTIMED, "<06 23>", "me|you|"},
    {CALL(MtRingNAK(YOU, GW)),                               UNTIMED, "<15 23>", "me|you|"},
    {CALL(MtTalkENQ(YOU, "A", 1, "I", 2, 3, GW)),            TIMED,   "<05 24>", "me|you|A|<01 00 00 00>|I|<02 00 00 00>|<03 00 00 00>|"},
    {CALL(MtTalkACK(YOU, "A", 1, "I", 2, GW)),               UNTIMED, "<06 24>", "me|you|A|<01 00 00 00>|I|<02 00 00 00>|"},
    {CALL(MtTalkNAK(YOU, GW)),                               UNTIMED, "<15 24>", "me|you|"},
    {CALL(MtWaitENQ(YOU, GW)),                               TIMED,   "<05 25>", "me|you|"},
    {CALL(MtWaitACK(YOU, GW)),                               UNTIMED, "<06 25>", "me|you|"},
    {CALL(MtWaitNAK(YOU, GW)),                               UNTIMED, "<15 25>", "me|you|"},
    {CALL(MtEndENQ(YOU, GW)),                                UNTIMED, "<05 26>", "me|you|"},
    {CALL(MtEndACK(YOU, GW)),                                UNTIMED, "<06 26>", "me|you|"},
    {CALL(MtEndNAK(YOU, GW)),                                UNTIMED, "<15 26>", "me|you|"},
    {CALL(MtChangeENQ(YOU, "T", GW)),                        TIMED,   "<05 27>", "me|you|T|"},
    {CALL(MtRecEndENQ(YOU, GW)),                             UNTIMED, "<05 2A>", "me|you|"},
    {CALL(MtRecEndACK(YOU, GW)),                             UNTIMED, "<06 2A>", "me|you|"},
    {CALL(MtRecEndNAK(YOU, GW)),                             UNTIMED, "<15 2A>", "me|you|"},
    {CALL(MtRecNgENQ(YOU, GW)),                              UNTIMED, "<05 2B>", "me|you|"},

    {CALL(MimamoriLoginENQ(YOU, GW)),                        UNTIMED, "<05 40>", "me|you|"},
    {CALL(MimamoriLoginACK(YOU, "S", "T", GW)),              UNTIMED, "<06 40>", "me|you|me|S|T|"},
    {CALL(MimamoriLoginNAK(YOU, 5, GW)),                     UNTIMED, "<15 40>", "me|you|<05 00 00 00>|"},
    {CALL(MimamoriTalkENQ(YOU, "S", 1, "T", 2, 3, GW)),      TIMED,   "<05 41>", "me|you|S|<01 00 00 00>|T|<02 00 00 00>|<03 00 00 00>|"},
    {CALL(MimamoriTalkACK(YOU, "S", 1, "T", 2, GW)),         UNTIMED, "<06 41>", "me|you|S|<01 00 00 00>|T|<02 00 00 00>|"},
    {CALL(MimamoriTalkNAK(YOU, GW)),                         UNTIMED, "<15 41>", "me|you|"},
    {CALL(MimamoriCancelENQ(YOU, GW)),                       TIMED,   "<05 42>", "me|you|"},
    {CALL(MimamoriCancelACK(YOU, GW)),                       UNTIMED, "<06 42>", "me|you|"},
    {CALL(MimamoriCancelNAK(YOU, GW)),                       UNTIMED, "<15 42>", "me|you|"},
    {CALL(CameraChangeENQ(YOU, 2, GW)),                      TIMED,   "<05 43>", "me|you|<02 00 00 00>|"},
    {CALL(CameraChangeACK(YOU, GW)),                         UNTIMED, "<06 43>", "me|you|"},
    {CALL(CameraChangeNAK(YOU, GW)),                         UNTIMED, "<15 43>", "me|you|"},
    {CALL(RemoteGetENQ(YOU, "T", GW)),                       TIMED,   "<05 44>", "me|you|T|"},
    {CALL(RemoteGetACK(YOU, "S", "T", TWO, GW)),             UNTIMED, "<06 44>", "me|you|S|T|<02 00>|a|bc|"},
    {CALL(RemoteGetNAK(YOU, "T", GW)),                       UNTIMED, "<15 44>", "me|you|T|"},
    {CALL(RemoteSetENQ(YOU, "S", "T", GW)),                  TIMED,   "<05 45>", "me|you|S|T|"},
    {CALL(RemoteSetACK(YOU, "T", GW)),                       UNTIMED, "<06 45>", "me|you|T|"},
    {CALL(RemoteSetNAK(YOU, "T", GW)),                       UNTIMED, "<15 45>", "me|you|T|"},
    {CALL(RemoteVolGetENQ(YOU, "T", GW)),                    TIMED,   "<05 46>", "me|you|T|"},
    {CALL(RemoteVolGetACK(YOU, "T", 1, 2, 3, GW)),           UNTIMED, "<06 46>", "me|you|T|<01 00 00 00>|<02 00 00 00>|<03 00 00 00>|"},
    {CALL(RemoteVolGetNAK(YOU, "T", GW)),                    UNTIMED, "<15 46>", "me|you|T|"},
    {CALL(RemoteVolSetENQ(YOU, "T", 0xFFFF, GW)),            TIMED,   "<05 47>", "me|you|T|<FF FF 00 00>|"},
    {CALL(RemoteVolSetACK(YOU, "T", GW)),                    UNTIMED, "<06 47>", "me|you|T|"},
    {CALL(RemoteVolSetNAK(YOU, "T", GW)),                    UNTIMED, "<15 47>", "me|you|T|"},
    {CALL(ManageLoginENQ(YOU, "T", GW)),                     TIMED,   "<05 48>", "me|you|T|"},
    {CALL(GetGeneralENQ(YOU, GW)),                           TIMED,   "<05 49>", "me|you|"},
    {CALL(SetGeneralENQ(YOU, DATA, GW)),                     TIMED,   "<05 4A>", "me|you|<03 00 00 00>|<AB 00 CD>"},
    {CALL(GetPhoneBookENQ(YOU, GW)),                         TIMED,   "<05 4B>", "me|you|"},
    {CALL(SetPhoneBookENQ(YOU, DATA, GW)),                   TIMED,   "<05 4C>", "me|you|<03 00 00 00>|<AB 00 CD>"},
    {CALL(GetMailParaENQ(YOU, GW)),                          TIMED,   "<05 4D>", "me|you|"},
    {CALL(SetMailParaENQ(YOU, DATA, GW)),                    TIMED,   "<05 4E>", "me|you|<03 00 00 00>|<AB 00 CD>"},
    {CALL(SendMailTestENQ(YOU, GW)),                         TIMED,   "<05 4F>", "me|you|"},
    {CALL(GetTimerENQ(YOU, GW)),                             TIMED,   "<05 80>", "me|you|"},
    {CALL(SetTimerENQ(YOU, DATA, GW)),                       TIMED,   "<05 81>", "me|you|<03 00 00 00>|<AB 00 CD>"},
    {CALL(OccurreTimerInfoACK(YOU, GW)),                     UNTIMED, "<06 82>", "me|you|"},
    {CALL(OccurreTimerInfoNAK(YOU, GW)),                     UNTIMED, "<15 82>", "me|you|"},
    {CALL(ClearTimerInfoENQ(YOU, DATA, GW)),                 UNTIMED, "<05 83>", "me|you|<03 00 00 00>|<AB 00 CD>"},
    {CALL(HHUpdateACK(YOU, "T", GW)),                        UNTIMED, "<06 90>", "me|you|T|"},
    {CALL(HHUpdateNAK(YOU, GW)),                             UNTIMED, "<15 90>", "me|you|"},
    {CALL(HHDownloadACK(YOU, DATA, GW)),                     UNTIMED, "<06 91>", "me|you|<03 00 00 00>|<AB 00 CD>"},
    {CALL(HHDownloadNAK(YOU, GW)),                           UNTIMED, "<15 91>", "me|you|"},
    {CALL(HHStartACK(YOU, GW)),                              UNTIMED, "<06 92>", "me|you|"},
    {CALL(HHStartNAK(YOU, GW)),                              UNTIMED, "<15 92>", "me|you|"},
    {CALL(HHEndACK(YOU, GW)),                                UNTIMED, "<06 93>", "me|you|"},
    {CALL(HHEndNAK(YOU, GW)),                                UNTIMED, "<15 93>", "me|you|"},
    {CALL(HHLoginACK(YOU, GW)),                              UNTIMED, "<06 94>", "me|you|"},
    {CALL(HHLoginNAK(YOU, GW)),                              UNTIMED, "<15 94>", "me|you|"},
    {CALL(OccurreGoingoutInfoACK(YOU, "T", GW)),             UNTIMED, "<06 B2>", "me|you|T|"},
    {CALL(OccurreComehomeInfoACK(YOU, "T", GW)),             UNTIMED, "<06 B3>", "me|you|T|"},
};

const Row ON_PEER_CONNECTION[] = {
    {CALL(AliveENQ(YOU, "")),                                UNTIMED, "<05 F0>", "me|you|"},
    {CALL(ExNegotiationENQ(YOU, "N", VERSION, TYPE, "A", "I", TWO, ONE)), TIMED, "<05 30>",
        "me|you|N|<00 01 02 00>|<22 00>|A|I|<02 00 00 00>|a|bc|<01 00 00 00>|z|"},
    {CALL(ExNegotiationACK(YOU, "N", VERSION, TYPE, "A", "I")), UNTIMED, "<06 30>", "me|you|N|<00 01 02 00>|<22 00>|A|I|"},
    {CALL(ExNegotiationNAK(YOU)),                            UNTIMED, "<15 30>", "me|you|"},
    {CALL(ExSetENQ(YOU, "A", "I")),                          TIMED,   "<05 31>", "me|you|A|I|"},
    {CALL(ExSetACK(YOU)),                                    UNTIMED, "<06 31>", "me|you|"},
    {CALL(ExSetNAK(YOU)),                                    UNTIMED, "<15 31>", "me|you|"},
    {CALL(ExCallENQ(YOU)),                                   TIMED,   "<05 32>", "me|you|"},
    {CALL(ExCallACK(YOU)),                                   UNTIMED, "<06 32>", "me|you|"},
    {CALL(ExCallNAK(YOU)),                                   UNTIMED, "<15 32>", "me|you|"},
    {CALL(ExRingENQ(YOU, "N")),                              TIMED,   "<05 33>", "me|you|N|"},
    {CALL(ExRingACK(YOU)),                                   UNTIMED, "<06 33>", "me|you|"},
    {CALL(ExRingNAK(YOU)),                                   UNTIMED, "<15 33>", "me|you|"},
    {CALL(ExTalkENQ(YOU, "A", 1, "I", 2, 3)),                TIMED,   "<05 34>", "me|you|A|<01 00 00 00>|I|<02 00 00 00>|<03 00 00 00>|"},
    {CALL(ExTalkACK(YOU, "A", 1, "I", 2)),                   UNTIMED, "<06 34>", "me|you|A|<01 00 00 00>|I|<02 00 00 00>|"},
    {CALL(ExTalkNAK(YOU)),                                   UNTIMED, "<15 34>", "me|you|"},
    {CALL(ExCancelENQ(YOU)),                                 UNTIMED, "<05 35>", "me|you|"},
    {CALL(ExEndENQ(YOU)),                                    UNTIMED, "<05 36>", "me|you|"},
    {CALL(ExEndACK(YOU)),                                    UNTIMED, "<06 36>", "me|you|"},
    {CALL(ExEndNAK(YOU)),                                    UNTIMED, "<15 36>", "me|you|"},
};
// clang-format on

struct Senders : testing::Test {
    void Check(const Row& row, CFarEnd& carrier, const std::string& awaited) {
        SCOPED_TRACE(row.call);
        ASSERT_TRUE(row.send(me.phone));
        ASSERT_TRUE(carrier.Hears(Record(row.head, row.body)));
        me.clock.Advance(5s);
        EXPECT_EQ(std::exchange(me.closed, {}),
                  std::vector(row.rule == TIMED, CEngine::Closed(awaited, CLOSE_TIMEOUT)));
    }

    CEngine me;
    CFarEnd gateway{me, GW};
    CFarEnd peer{me, YOU};
};

TEST_F(Senders, EachWritesItsBytesOnItsConnectionAndOnlyTimedOnesWait) {
    for (const Row& row : THROUGH_GATEWAY) {
        ASSERT_NO_FATAL_FAILURE(Check(row, gateway, Text(row.call).starts_with("UserSearch") ? GW : YOU));
    }
    for (const Row& row : ON_PEER_CONNECTION) ASSERT_NO_FATAL_FAILURE(Check(row, peer, YOU));
}

TEST_F(Senders, NothingLeavesAndNothingIsLoggedWithoutARequiredTextOrAConnection) {
    CTelephone& t = me.phone;
    EXPECT_FALSE(t.SendControlCallENQ("", GW));
    EXPECT_FALSE(t.SendControlConnectENQ(GW, "", "password", VERSION, TYPE, ""));
    EXPECT_FALSE(t.SendControlStatusNotify(YOU, 1, VERSION, TYPE, "", 0));
    EXPECT_FALSE(t.SendControlUserSearchENQ("text", ""));
    EXPECT_FALSE(t.SendControlManageLoginENQ(YOU, "", GW));
    EXPECT_FALSE(t.SendControlExEndENQ(""));

    EXPECT_TRUE(t.SendControlCallENQ(YOU, "GW"));
    EXPECT_TRUE(t.SendControlExCallENQ("nobody"));
    EXPECT_TRUE(t.SendControlMtChangeACK(YOU, GW) && t.SendControlMtChangeNAK(YOU, GW));

    t.SendControlHB(GW);
    t.SendControlHB(YOU);
    EXPECT_TRUE(gateway.Hears(Record("<05 05>", "me|gw|")));
    EXPECT_TRUE(peer.Hears(Record("<05 05>", "me|you|")));
    me.clock.Advance(5s);
    EXPECT_THAT(me.closed, IsEmpty());
    EXPECT_EQ(LogText(), "");
}

TEST_F(Senders, ARecordOfMoreThan65535BytesIsRefused) {
    const std::string longest(65535 - 16 - sizeof "me" - sizeof "you" - 1, 'x');
    EXPECT_FALSE(me.phone.SendControlChatENQ(YOU, longest + 'x', GW));
    EXPECT_THAT(LogText(), HasSubstr("CTelephone\tSendControlChatENQ()\tSend Error."));
    EXPECT_TRUE(me.phone.SendControlChatENQ(YOU, longest, GW));
    EXPECT_TRUE(gateway.Hears(Record("<05 07>", "me|you|" + longest + "|")));
}

TEST_F(Senders, FileChunksAreNumberedFromOneWhetherOrNotTheyGoOut) {
    std::uint32_t sequence = 0;
    EXPECT_FALSE(me.phone.SendControlFileTransDataENQ("", "f", {}, sequence, GW));
    EXPECT_EQ(sequence, 0U);
    me.phone.SendControlFileTransDataENQ(YOU, "f", {}, sequence, GW);
    me.phone.SendControlFileTransDataENQ(YOU, "f", {}, sequence, "absent");
    me.phone.SendControlFileTransDataENQ(YOU, "f", {}, sequence, GW);
    EXPECT_EQ(sequence, 4U);
    EXPECT_TRUE(gateway.Hears(
        Joined({Record("<05 71>", "me|you|<01 00 00 00>|f||"), Record("<05 71>", "me|you|<03 00 00 00>|f||")})));
}

}  // namespace
}  // namespace mirvale::test
