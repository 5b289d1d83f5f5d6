// What a user of the gateway whom the phone does not know can make it do: real phones, a real gateway, and a stranger
// that speaks the protocol byte by byte.
#include <filesystem>
#include <regex>
#include <thread>

#include "Mirvale2Vesperin/dialogs/ChatLog.h"
#include "MirvaleSocket/signalling/ControlRecord.h"
#include "tests/e2e/harness/SiteTest.h"
#include "tests/support/PlainSocket.h"

namespace mirvale::test {
namespace {

constexpr Person STRANGER{"stranger", "他人", 0, 0};

Bytes ReceiveRecord(const CPlainSocket& socket) {
    CByteWriter record;
    const std::optional<T_HEADER> header = ReadHeader(record.Append(socket.Receive(HEADER_SIZE)).View());
    return header ? record.Append(socket.Receive(header->length)).Release() : Bytes();
}

class Stranger : public CSiteTest {
protected:
    void SetUp() override {
        site.Gateway().AddUser(STRANGER.Address(), STRANGER.name);
        site.StartPhones();
        LogIn();
    }

    // Again after the gateway has hung up on it.
    void LogIn() {
        const std::string& host = site.Gateway().Host();
        line = std::make_unique<CPlainSocket>(CPlainSocket::Connect({host, CTestGateway::PORT}));
        CRecordBuilder request(KIND_ENQ, CMD_CONNECT);
        request.String(STRANGER.Address()).String(host).String(STRANGER.Address()).String(CTestGateway::PASSWORD);
        line->Send(request.U32(0x20100).U16(34).Build().value());
        ASSERT_EQ(ReadHeader(ReceiveRecord(*line))->kind, KIND_ACK);
    }

    bool Send(Kind kind, ControlCommand command, const std::function<void(CRecordBuilder&)>& fields) const {
        CRecordBuilder record(kind, command);
        fields(record.String(STRANGER.Address()).String(taro.Who().Address()));
        return line->Send(record.Build().value());
    }

    static std::string LogName(const Person& partner) {
        return "Chat_" + std::regex_replace(partner.Address(), std::regex("@"), "_") + ".log";
    }

    CPhone& taro = site.AddPhone(TARO);
    CPhone& hanako = site.AddPhone(HANAKO);
    std::unique_ptr<CPlainSocket> line;
};

// Through a gateway, closing the stranger's connection closes nothing: without the refusal it would wait for ever.
TEST_F(Stranger, FileOfferIsRefusedAtOnce) {
    Send(KIND_ENQ, CMD_FILE_TRANS, [](CRecordBuilder& offer) { offer.String(STRANGER.name).String("a.txt").U32(4); });
    const Bytes answer = ReceiveRecord(*line);
    ASSERT_FALSE(answer.empty());
    EXPECT_EQ(ReadHeader(answer)->kind, KIND_NAK);
    EXPECT_EQ(ReadHeader(answer)->command, CMD_FILE_TRANS);
    EXPECT_FALSE(taro.Window("ファイル転送").IsShown());
}

TEST_F(Stranger, ChatFloodFillsNeitherTheDiskNorTheWayOfAFriend) {
    const std::string text = [] {
        std::string lines;
        while (lines.size() < 60'000) lines += std::string(78, 'x') + "\r\n";
        return lines;
    }();
    std::jthread flood([&](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            if (!Send(KIND_ENQ, CMD_CHAT, [&](CRecordBuilder& chat) { chat.String(text); })) LogIn();
        }
    });

    hanako.Main().Click(TARO.name);
    hanako.Main().Click("チャット");
    const CWindow hanakos = hanako.Window(TARO.name);
    for (const Text said : {"一", "二", "三"}) {
        hanakos.Fill("メッセージ", said);
        hanakos.Click("送信する");
        EXPECT_TRUE(taro.Window(HANAKO.name).Shows(said));
    }
    flood.request_stop();
    flood.join();

    const Path folder = taro.Profile().DataFolder() / "ChatLog";
    EXPECT_LE(std::filesystem::file_size(folder / LogName(STRANGER)), CChatLog::MAX_CHAT_LOG_SIZE);
    EXPECT_THAT(FromCp932(FileContent(folder / LogName(HANAKO))), testing::EndsWith("\t三\r\n"));
}

}  // namespace
}  // namespace mirvale::test
