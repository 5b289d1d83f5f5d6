// Sending a file, and what a peer cannot make of it.
#include <random>

#include "shared/Paths.h"
#include "tests/Mirvale2Vesperin/logic/Office.h"
#include "tests/support/FullDisk.h"

namespace mirvale::test {
namespace {

// The receiver shows this one text for a wrong length, a full disk, a work file that cannot be
// created and a failed rename; a sender that reports result 1 gets another.
constexpr Text RECEIVE_FAILED = "ファイルの受信に失敗しました。";

// Source holds "secret" and target "old", so the content of target tells whether a transfer
// replaced it. The stranger greets both phones first, because an offer from a user whom the phone
// does not know is answered with a NAK.
struct FileTransfer : Office {
    FileTransfer() {
        PutFile(source, "secret");
        PutFile(target, "old");
        taro.dialogs.file = source;
        hanako.dialogs.file = target;
        stranger.Greet(taro);
        stranger.Greet(hanako);
    }

    // The dialog of taro answers with the source path, so a press that passes the checks makes an
    // offer. A press that fails them leaves its reason in taro.dialogs.errors.
    void Offer(Text caption) {
        taro.Choose(caption);
        taro.Press(IDC_MENU_FILE_TRANSFER);
    }

    // The offer must come before the press: the same menu item accepts a waiting offer and
    // otherwise starts one of the phone's own.
    void AcceptFromStranger() {
        stranger.Send(hanako, KIND_ENQ, CMD_FILE_TRANS);
        hanako.Press(IDC_MENU_FILE_TRANSFER);
    }

    void ExpectFailureThatKeepsTheTarget() {
        // Taking the errors out with std::exchange lets a loop call this once per round, and
        // ElementsAre demands exactly one new error each time.
        EXPECT_THAT(std::exchange(hanako.dialogs.errors, {}), ElementsAre(RECEIVE_FAILED));
        EXPECT_EQ(FileContent(target), "old");
        EXPECT_TRUE(IsAtRest(hanako));
    }

    // These members are initialised before the constructor body uses them, although they stand
    // below it, and after the Office base.
    const Path source = TestHome() / "私の書類" / "報告.txt";
    const Path target = TestHome() / "saved";
    // Chunks are collected under this name beside the target and moved over it at the end, so a
    // transfer that fails leaves the old file as it was.
    const Path workFile = TestHome() / "saved.mvWork";
};

TEST_F(FileTransfer, FilesArriveIdenticalAndTheirFolderIsNotTold) {
    // A chunk holds 16,384 bytes: 32,768 bytes make 2 and 10,240,000, the largest size allowed,
    // make 625. An empty file still sends one chunk, whose answer the end waits for.
    for (const auto& [size, chunks] : {std::pair(0, 1), {100, 1}, {32'768, 2}, {10'240'000, 625}}) {
        std::string content(size, 0);
        // Seeding with the size gives the same bytes on each run, and varied ones, so that swapped
        // or repeated chunks would show.
        std::ranges::generate(content, std::minstd_rand(size));
        PutFile(source, content);
        // Without this the chunk count further down would include the rounds before.
        gateway.sent.clear();
        Offer(hanako.name);
        EXPECT_EQ(hanako.filePopup.text, "太郎からファイル転送要求です。");
        hanako.Press(IDC_MENU_FILE_TRANSFER);

        EXPECT_EQ(hanako.dialogs.proposedName, "報告.txt");
        // Compared as a bool, so that a failure prints the size and not megabytes of content.
        EXPECT_TRUE(FileContent(target) == content) << size;
        EXPECT_FALSE(FileExists(workFile));
        EXPECT_EQ(gateway.Count(taro.address, hanako.address, KIND_ENQ, CMD_FILE_TRANS_DATA), chunks);
        // The peer may learn the bare name 報告.txt, but no record of the round may carry the path
        // of the home folder.
        for (const SentRecord& record : gateway.sent)
            ASSERT_EQ(AsChars(record.data).find(TestHome().native()), Text::npos);
        for (const CPhone* phone : {&taro, &hanako}) {
            EXPECT_TRUE(IsAtRest(*phone));
            EXPECT_THAT(phone->dialogs.errors, IsEmpty());
        }
    }
}

// The errors pile up in the order of the presses, one for each of the seven attempts, so moving a
// step here means moving its text in the list below.
TEST_F(FileTransfer, SenderIsToldWhyNothingGoesOut) {
    taro.Press(IDC_MENU_FILE_TRANSFER);
    taro.Choose(GROUP_NAME, IDC_MENU_EX_BOOK);
    taro.Press(IDC_MENU_FILE_TRANSFER);
    Offer(YUKI.name);
    // The constructor has already greeted taro, so the changed type needs a second greeting to
    // reach him.
    stranger.terminalType = 53;
    stranger.Greet(taro);
    Offer(STRANGER.name);
    Connect(hanako, jiro);
    Offer(hanako.name);
    // One byte over the limit. Hanako is still in her call with jiro, yet the size is what taro
    // hears about, so the file is checked before the peer's refusal counts.
    std::filesystem::resize_file(source, 10'240'001);
    Offer(hanako.name);
    RemoveFile(source);
    Offer(hanako.name);

    EXPECT_THAT(taro.dialogs.errors,
                ElementsAre("ファイル転送を行うユーザを選んでください。", "代表番号へのファイル転送はできません。",
                            "宛先ユーザが、オフラインです。", "宛先ユーザが、ファイル転送に対応していません。",
                            "送信できませんでした。宛先ユーザが受信できない状態です。",
                            "10メガバイト以上のファイルは送信できません。", "指定されたファイルが見つかりません。"));
    EXPECT_TRUE(IsAtRest(taro));
    EXPECT_TRUE(TalkTogether(hanako, jiro));
}

// The user is left out of a group that he chooses in the common book, and Jiro's sales group would come down to Yuki.
TEST_F(FileTransfer, AGroupIsRefusedAlsoToItsMember) {
    // Yuki has to be there, so that an offer passed down to her from the group would show in her
    // popup.
    const CPhone& yuki = Add(YUKI);
    jiro.Choose(GROUP_NAME, IDC_MENU_EX_BOOK);
    jiro.Press(IDC_MENU_FILE_TRANSFER);
    jiro.Press(IDC_MENU_CHAT);
    EXPECT_THAT(jiro.dialogs.errors,
                ElementsAre("代表番号へのファイル転送はできません。", "代表番号へのチャットはできません。"));
    EXPECT_TRUE(IsAtRest(jiro));
    EXPECT_THAT(jiro.dialogs.chats, IsEmpty());
    EXPECT_EQ(yuki.filePopup.mode, std::nullopt);
}

TEST_F(FileTransfer, OfferOutlivesACancelledSaveDialogButNotItsSender) {
    Offer(hanako.name);
    // The save dialog now answers with Cancel, which leaves the offer waiting for another press.
    hanako.dialogs.answersOk = false;
    hanako.Press(IDC_MENU_FILE_TRANSFER);
    EXPECT_EQ(hanako.filePopup.mode, POPUP_MODE_FILE_REQUEST);

    // Whoever offers next has not been accepted.
    hanako.dialogs.answersOk = true;
    // While the save dialog is open, taro withdraws and the stranger takes his place. The OK that
    // follows was meant for taro's file, so it must end in the cancellation error and send the
    // stranger no ACK.
    hanako.dialogs.whileOpen = [&] {
        taro.Press(IDC_MENU_END);
        stranger.Send(hanako, KIND_ENQ, CMD_FILE_TRANS);
    };
    hanako.Press(IDC_MENU_FILE_TRANSFER);
    EXPECT_EQ(hanako.dialogs.errors.back(), "ファイルの転送がキャンセルされました。");
    EXPECT_EQ(stranger.Heard(hanako, KIND_ACK, CMD_FILE_TRANS), 0);
}

TEST_F(FileTransfer, InterruptedSenderKeepsItsFile) {
    // At 16,384 bytes a chunk this takes seven, so the transfer is still running after the first
    // one.
    PutFile(source, std::string(100'000, 'x'));
    Offer(STRANGER.name);
    stranger.Send(taro, KIND_ACK, CMD_FILE_TRANS);
    // Data and end travel the wrong way here, from receiver to sender. They must neither write
    // into the source nor leave taro in the transfer.
    stranger.Send(taro, KIND_ENQ, CMD_FILE_TRANS_DATA);
    stranger.Send(taro, KIND_ENQ, CMD_FILE_TRANS_END);
    EXPECT_TRUE(IsAtRest(taro));

    Offer(hanako.name);
    hanako.Press(IDC_MENU_END);
    EXPECT_EQ(taro.dialogs.errors.back(), "ファイルの転送が中断されました。");
    EXPECT_TRUE(IsAtRest(taro));
    EXPECT_TRUE(FileContent(source) == std::string(100'000, 'x'));
}

// A receiver that cannot take the only chunk is never told that the file is complete.
TEST_F(FileTransfer, EndWaitsForTheAnswerToTheFirstChunk) {
    Offer(STRANGER.name);
    stranger.Send(taro, KIND_ACK, CMD_FILE_TRANS);
    // The source is six bytes long, so its first chunk is also its last, and the end must still
    // wait for the answer.
    EXPECT_EQ(stranger.Heard(taro, KIND_ENQ, CMD_FILE_TRANS_DATA), 1);
    EXPECT_EQ(stranger.Heard(taro, KIND_ENQ, CMD_FILE_TRANS_END), 0);
    stranger.Send(taro, KIND_NAK, CMD_FILE_TRANS_DATA);
    EXPECT_EQ(stranger.Heard(taro, KIND_ENQ, CMD_FILE_TRANS_END), 0);
    EXPECT_TRUE(IsAtRest(taro));

    Offer(STRANGER.name);
    stranger.Send(taro, KIND_ACK, CMD_FILE_TRANS);
    stranger.Send(taro, KIND_ACK, CMD_FILE_TRANS_DATA);
    // Heard counts from the start of the test: one chunk from the refused round and one from this,
    // but a single end.
    EXPECT_EQ(stranger.Heard(taro, KIND_ENQ, CMD_FILE_TRANS_DATA), 2);
    EXPECT_EQ(stranger.Heard(taro, KIND_ENQ, CMD_FILE_TRANS_END), 1);
}

TEST_F(FileTransfer, ChunkThatAnInterruptionLeftUnansweredDoesNotEndTheNextTransfer) {
    PutFile(source, std::string(100'000, 'x'));
    Offer(STRANGER.name);
    stranger.Send(taro, KIND_ACK, CMD_FILE_TRANS);
    // Taro stops with a chunk still unanswered. If the wait for that answer outlived his press, it
    // would run out during the next offer and break it off.
    taro.Press(IDC_MENU_END);

    Offer(STRANGER.name);
    Pass(8s);
    EXPECT_EQ(taro.State(), CALL_STATE_FILE_TRANSFER);
    EXPECT_THAT(taro.dialogs.errors, IsEmpty());
}

TEST_F(FileTransfer, PeerThatAnswersItsOwnOfferIsSentNothing) {
    // The offer names taro's own file by its full path. The ACKs that follow pretend that taro had
    // offered it, which must not make him read and send it.
    stranger.fileName = source;
    stranger.Send(taro, KIND_ENQ, CMD_FILE_TRANS);
    for (const auto command : {CMD_FILE_TRANS, CMD_FILE_TRANS_DATA}) stranger.Send(taro, KIND_ACK, command);
    taro.Press(IDC_MENU_END);

    // Nor what the user means for somebody else.
    Offer(hanako.name);
    for (const auto command : {CMD_FILE_TRANS, CMD_FILE_TRANS_DATA}) stranger.Send(taro, KIND_ACK, command);
    EXPECT_EQ(stranger.Heard(taro, KIND_ENQ, CMD_FILE_TRANS_DATA), 0);
    // The stray ACKs must not spoil the real offer either: hanako can still accept it and gets the
    // content.
    hanako.Press(IDC_MENU_FILE_TRANSFER);
    EXPECT_EQ(FileContent(target), "secret");
}

TEST_F(FileTransfer, OnlyTheLastComponentOfAnOfferedNameIsProposed) {
    hanako.dialogs.answersOk = false;
    // Both kinds of slash separate, a last component of ".." leaves nothing, and each control
    // character turns into one space, so "\r\n" gives two. In Shift-JIS the second byte of 表
    // equals a backslash, yet 予定表 has to stay whole.
    for (const auto& [offered, proposed] : {std::pair("../../.profile", ".profile"),
                                            {"C:\\表\\予定表.txt", "予定表.txt"},
                                            {"a/..", ""},
                                            {"報告\r\n書\x01\x7f.txt", "報告  書  .txt"}}) {
        stranger.fileName = offered;
        AcceptFromStranger();
        EXPECT_EQ(hanako.dialogs.proposedName, proposed);
        // A cancelled dialog keeps the offer open, so it must be ended before the next name can be
        // offered.
        hanako.Press(IDC_MENU_END);
    }
}

TEST_F(FileTransfer, OfferFromSomebodyUnknownOrOfTooMuchIsRefused) {
    CStranger unknown(gateway, KEN);
    unknown.Send(hanako, KIND_ENQ, CMD_FILE_TRANS);
    EXPECT_EQ(unknown.Heard(hanako, KIND_NAK, CMD_FILE_TRANS), 1);

    // The first size is one byte over the limit. The second would be -1 as a signed 32-bit number
    // and so slip under a signed comparison.
    for (const std::uint32_t size : {10'240'001U, 0xFFFF'FFFFU}) {
        stranger.fileSize = size;
        stranger.Send(hanako, KIND_ENQ, CMD_FILE_TRANS);
    }
    EXPECT_EQ(stranger.Heard(hanako, KIND_NAK, CMD_FILE_TRANS), 2);
    EXPECT_FALSE(hanako.filePopup.mode.has_value());
    EXPECT_TRUE(IsAtRest(hanako));

    // Exactly the limit is still accepted, the same bound that the sending side keeps.
    stranger.fileSize = 10'240'000;
    stranger.Send(hanako, KIND_ENQ, CMD_FILE_TRANS);
    EXPECT_EQ(hanako.filePopup.mode, POPUP_MODE_FILE_REQUEST);
}

TEST_F(FileTransfer, ChunksAndTheEndCountOnlyFromThePartner) {
    CStranger other(gateway, KEN);
    other.chunk = "evil";
    other.Greet(hanako);
    AcceptFromStranger();
    // The other one is greeted and so known, but is not the partner. It speaks first: if its
    // records counted, the target would hold "evil" before "memo" came.
    for (CStranger* sender : {&other, &stranger}) {
        for (const auto command : {CMD_FILE_TRANS_DATA, CMD_FILE_TRANS_END}) sender->Send(hanako, KIND_ENQ, command);
    }
    EXPECT_EQ(FileContent(target), "memo");
    EXPECT_THAT(hanako.dialogs.errors, IsEmpty());
}

TEST_F(FileTransfer, ShortOrOverlongTransferIsAFailure) {
    // A chunk beyond the offered size is refused when it comes, so the work file never grows past the offer.
    for (const auto& [chunk, refusals] : {std::pair("abc", 0), {"abcde", 1}}) {
        stranger.chunk = chunk;
        AcceptFromStranger();
        stranger.Send(hanako, KIND_ENQ, CMD_FILE_TRANS_DATA);
        EXPECT_EQ(stranger.Heard(hanako, KIND_NAK, CMD_FILE_TRANS_DATA), refusals) << chunk;
        EXPECT_LE(FileContent(workFile).size(), stranger.fileSize) << chunk;
        stranger.Send(hanako, KIND_ENQ, CMD_FILE_TRANS_END);
        ExpectFailureThatKeepsTheTarget();
    }
}

// What did arrive stays under the work file's name, where the user can find it.
TEST_F(FileTransfer, SenderThatGivesUpLeavesTheWorkFileAndTheTarget) {
    // The end record carries a result: 1 reads as an interruption and -1 as a failure. The second
    // round finds the first one's work file in place, and "memo" once more shows that it is begun
    // anew and not appended to.
    for (const auto& [result, message] :
         {std::pair<int, Text>(1, "ファイルの転送が中断されました。"), {-1, RECEIVE_FAILED}}) {
        AcceptFromStranger();
        stranger.Send(hanako, KIND_ENQ, CMD_FILE_TRANS_DATA);
        stranger.Send(hanako, stranger.Record(hanako, KIND_ENQ, CMD_FILE_TRANS_END).I32(result));
        EXPECT_THAT(std::exchange(hanako.dialogs.errors, {}), ElementsAre(message));
        EXPECT_EQ(FileContent(workFile), "memo") << result;
        EXPECT_EQ(FileContent(target), "old");
        EXPECT_TRUE(IsAtRest(hanako));
    }
}

TEST_F(FileTransfer, FullDiskIsAFailure) {
    PutFile(source, std::string(200'000, 'x'));
    Offer(hanako.name);
    {
        // Room for half of the file lets the transfer start and fail on the way. The block ends
        // the shortage before the checks.
        const CFullDisk full(100'000);
        hanako.Press(IDC_MENU_FILE_TRANSFER);
    }
    ExpectFailureThatKeepsTheTarget();
    EXPECT_TRUE(IsAtRest(taro));
}

TEST_F(FileTransfer, WorkFileThatCannotBeMadeIsToldOnBothSides) {
    // The folder "nowhere" does not exist, so creating the work file in it fails as soon as hanako
    // accepts.
    hanako.dialogs.file = TestHome() / "nowhere" / "saved";
    Offer(hanako.name);
    hanako.Press(IDC_MENU_FILE_TRANSFER);
    EXPECT_THAT(hanako.dialogs.errors, ElementsAre(RECEIVE_FAILED));
    EXPECT_THAT(taro.dialogs.errors, ElementsAre("ファイルの転送が中断されました。"));
    for (const CPhone* phone : {&taro, &hanako}) EXPECT_TRUE(IsAtRest(*phone));
}

TEST_F(FileTransfer, FailedRenameIsAFailure) {
    AcceptFromStranger();
    // On a POSIX system an open file can still be written after its name is gone, so the chunk and
    // the end go through and the rename is the step that fails.
    RemoveFile(workFile);
    for (const auto command : {CMD_FILE_TRANS_DATA, CMD_FILE_TRANS_END}) stranger.Send(hanako, KIND_ENQ, command);
    ExpectFailureThatKeepsTheTarget();
}

TEST_F(FileTransfer, SenderThatVanishesLeavesNoWorkFile) {
    AcceptFromStranger();
    stranger.Send(hanako, KIND_ENQ, CMD_ALIVE);
    EXPECT_TRUE(FileExists(workFile));
    // After its last sign of life the stranger is silent for 30 seconds and is given up. No chunk
    // had come, so there is nothing to keep, unlike after a sender that gives up with data
    // delivered.
    Pass(30s);
    EXPECT_TRUE(IsAtRest(hanako));
    EXPECT_FALSE(FileExists(workFile));
    EXPECT_EQ(FileContent(target), "old");
}

}  // namespace
}  // namespace mirvale::test
