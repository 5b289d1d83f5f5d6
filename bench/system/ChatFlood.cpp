// What a chat flood costs the phone that it is aimed at: memory, and the chat logs on its disk.
#include <QCoreApplication>

#include <atomic>
#include <filesystem>
#include <thread>

#include "MirvaleSocket/signalling/ControlRecord.h"
#include "bench/system/Scenes.h"
#include "bench/system/Stage.h"
#include "tests/support/PlainSocket.h"

namespace mirvale::bench {
namespace {

using namespace test;

constexpr Millis FLOOD_TIME = 60s;
constexpr std::size_t FLOOD_TEXT_SIZE = 60'000;
constexpr int INVENTED_SENDERS = 2000;
constexpr Person FLOODER{"flood", "洪水", 0, 0};
constexpr double LONGEST_WAIT_MS = 600'000;

std::uintmax_t FolderSize(const Path& folder) {
    std::uintmax_t size = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) size += entry.file_size(error);
    return size;
}

std::size_t FileCount(const Path& folder) {
    std::error_code error;
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder, error)) ++count;
    return count;
}

// Lines of 78 characters, as a paste of a long document would have.
std::string FloodText() {
    std::string text;
    while (text.size() + 80 <= FLOOD_TEXT_SIZE) text += std::string(78, 'x') + "\r\n";
    return text;
}

Bytes ChatRecord(Text from, Text to, Text text) {
    return CRecordBuilder(KIND_ENQ, CMD_CHAT).String(from).String(to).String(text).Build().value();
}

Bytes ReceiveRecord(const CPlainSocket& socket) {
    CByteWriter record;
    const std::optional<T_HEADER> header = ReadHeader(record.Append(socket.Receive(HEADER_SIZE)).View());
    return header ? record.Append(socket.Receive(header->length)).Release() : Bytes();
}

// Reads what the other end says until it hangs up, so that it is never held up by a full socket.
std::jthread Drain(const CPlainSocket& socket) {
    return std::jthread([&socket] {
        try {
            while (!ReceiveRecord(socket).empty()) {
            }
        } catch (const std::exception&) {
        }
    });
}

// Logged in at the gateway as a user of its own.
struct Flooder {
    explicit Flooder(CTestGateway& gateway) : host(gateway.Host()) {
        gateway.AddUser(FLOODER.Address(), FLOODER.name);
        LogIn();
    }

    void LogIn() {
        socket = std::make_unique<CPlainSocket>(CPlainSocket::Connect({host, CTestGateway::PORT}));
        CRecordBuilder request(KIND_ENQ, CMD_CONNECT);
        request.String(FLOODER.Address()).String(host).String(FLOODER.Address()).String(CTestGateway::PASSWORD);
        socket->Send(request.U32(0x20100).U16(34).Build().value());
        if (ReceiveRecord(*socket).empty()) throw std::runtime_error("the flooder was not let in");
        ++logins;
    }

    std::string host;
    std::unique_ptr<CPlainSocket> socket;
    int logins = 0;
};

double Megabytes(CStage& stage) {
    return CStage::Megabytes(stage.Taro().Process().Pid());
}

}  // namespace

Rows MeasureChatFlood() {
    CStage stage(2);
    stage.StartPhones();
    const Path logs = stage.Taro().Profile().DataFolder() / "ChatLog";
    const double before = Megabytes(stage);

    Flooder flooder(stage.Gateway());
    const Bytes record = ChatRecord(FLOODER.Address(), stage.Taro().Who().Address(), FloodText());
    int sent = 0;
    const CStopwatch watch;
    while (watch.Milliseconds() < static_cast<double>(FLOOD_TIME.count())) {
        // A gateway that takes it for a flood hangs up; the flooder is back at once.
        if (!flooder.socket->Send(record)) {
            flooder.LogIn();
            continue;
        }
        ++sent;
    }
    Pass(3s);
    const double after = Megabytes(stage);
    return {{"memory, chat flood of one user", 65, after, "MB", 1,
             Format("%.1f MB before; %d texts of 60 kB put to the gateway in %lld s, %d logins", before, sent,
                    static_cast<long long>(FLOOD_TIME.count() / 1000), flooder.logins)},
            {"chat logs after that flood", 2, static_cast<double>(FolderSize(logs)) / 1e6, "MB", 2}};
}

Rows MeasureInventedSenders() {
    CStage stage(2);
    CPlainSocket listener = CPlainSocket::Listen("127.0.0.1");
    const Path data = stage.Taro().Profile().DataFolder();
    PutFile(data / "MirvaleGateway.lst", Format("127.0.0.1,%u\r\n", listener.LocalPort()));

    // A gateway that lets Taro in and then speaks for whoever it likes.
    std::unique_ptr<CPlainSocket> line;
    std::jthread drain;
    std::jthread gateway([&] {
        line = std::make_unique<CPlainSocket>(listener.Accept());
        ReceiveRecord(*line);
        line->Send(CRecordBuilder(KIND_ACK, CMD_CONNECT).String("127.0.0.1").Build().value());
        drain = Drain(*line);
    });
    stage.StartPhones();
    gateway.join();
    const double before = Megabytes(stage);

    const std::string taro = stage.Taro().Who().Address();
    const CStopwatch watch;
    for (int sender = 0; sender < INVENTED_SENDERS; ++sender) {
        line->Send(ChatRecord(Format("u%04d@invented.mirvale.example", sender), taro, "こんにちは"));
    }
    // Records are taken in order, so when this one is in the log all before it have been seen to.
    line->Send(ChatRecord(HANAKO.Address(), taro, "最後"));
    std::string lastLog = HANAKO.Address();
    std::ranges::replace(lastLog, '@', '_');
    // Longer than a stopwatch waits: a window each takes minutes.
    while (!std::filesystem::exists(data / "ChatLog" / ("Chat_" + lastLog + ".log"))) {
        if (watch.Milliseconds() > LONGEST_WAIT_MS) throw std::runtime_error("waited in vain for the last text");
        Pass(100ms);
    }
    const double handled = watch.Milliseconds();
    Pass(3s);
    const double after = Megabytes(stage);
    const std::size_t files = FileCount(data / "ChatLog");

    // The worst that they can do then: all whose windows are open write as much as they may, for a minute.
    const std::string longest(8000, 'x');
    const CStopwatch flood;
    while (flood.Milliseconds() < static_cast<double>(FLOOD_TIME.count())) {
        for (int sender = 0; sender < INVENTED_SENDERS; ++sender) {
            line->Send(ChatRecord(Format("u%04d@invented.mirvale.example", sender), taro, longest));
            if (sender % 50 == 0) QCoreApplication::processEvents();
        }
    }
    Pass(3s);
    const double flooded = Megabytes(stage);
    const std::uintmax_t logs = FolderSize(data / "ChatLog");
    // Its line ends with it, and so does the thread that drains the line.
    stage.Taro().Kill();
    return {{"memory, chat from 2,000 invented senders", 65, after, "MB", 1,
             Format("%.1f MB before; handled in %.0f ms", before, handled)},
            {"chat logs written by them", 20, static_cast<double>(files), "files", 0},
            {"memory, a minute of their longest texts", 200, flooded, "MB", 1,
             Format("chat logs %.1f MB", static_cast<double>(logs) / 1e6)}};
}

}  // namespace mirvale::bench
