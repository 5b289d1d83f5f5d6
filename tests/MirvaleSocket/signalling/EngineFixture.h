// An engine that notes what it is told, and a far end that speaks in raw bytes.
#pragma once

#include <gmock/gmock.h>

#include "MirvaleSocket/signalling/Telephone.h"
#include "platform/SocketListener.h"
#include "tests/MirvaleSocket/signalling/Wire.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestHome.h"
#include "tests/support/Wait.h"

namespace mirvale::test {

inline constexpr const char* LOOPBACK = "127.0.0.1";

class CEngine : public CTelephoneListener {
public:
    struct Received {
        SocketMessage message;
        std::string sender;
        T_CONTROL record;
    };
    using Closed = std::pair<std::string, CloseReason>;

    explicit CEngine(std::string ownAddress = "me", int controlPort = CTelephone::NO_SERVER)
        : address(std::move(ownAddress)) {
        phone.m_pMyAddress = &address;
        phone.m_strListenAddress = LOOPBACK;
        phone.m_nControlPort = controlPort;
        phone.m_nAudioPort = phone.m_nImagePort = CTelephone::NO_SERVER;
        started = phone.InitInstance(*this);
    }

    [[nodiscard]] bool AwaitRecords(std::size_t count) const {
        return Eventually([&] { return received.size() >= count; });
    }
    [[nodiscard]] bool AwaitClosed(std::size_t count = 1) const {
        return Eventually([&] { return closed.size() >= count; });
    }

    std::string address;
    CManualClock clock;
    CTelephone phone{clock};
    bool started = false;
    std::vector<Received> received;
    std::vector<Closed> closed;
    // What the handlers do after taking note.
    std::function<void()> onRecord;
    std::function<void(const std::string& name)> onClosed;

private:
    void OnControlRecord(SocketMessage message, const std::string& sender, T_CONTROL record) override {
        received.push_back({message, sender, std::move(record)});
        if (onRecord) onRecord();
    }
    void OnClosed(const std::string& name, CloseReason reason) override {
        closed.emplace_back(name, reason);
        if (onClosed) onClosed(name);
    }
    void OnReplyTimeout(SocketMessage message, const std::string&) override { ADD_FAILURE() << message; }
};

class CFarEnd {
public:
    // Has `engine` make a connection called `name` to it.
    CFarEnd(CEngine& engine, Text name) {
        CListenSocket listener({.onAccept = [this](auto accepted) {
            socket = std::move(accepted);
            socket->SetEvents({.onReceive = [this](ByteView bytes) { m_heard.Append(bytes); }});
        }});
        listener.Listen({LOOPBACK}, 1);
        if (!engine.phone.CreateControlClient(name, LOOPBACK, listener.Local().port, "") ||
            !Eventually([this] { return socket != nullptr; })) {
            throw std::runtime_error("The engine did not connect");
        }
    }

    void Say(const Bytes& bytes) const { EXPECT_TRUE(socket->Send(bytes)); }

    // Everything since the last call, once it is as long as `expected`.
    testing::AssertionResult Hears(const Bytes& expected) {
        std::ignore = Eventually([&] { return m_heard.Size() >= expected.size(); });
        const Bytes heard = std::exchange(m_heard, {}).Release();
        if (heard == expected) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "heard " << testing::PrintToString(std::string(AsChars(heard)));
    }

    [[nodiscard]] bool AwaitClose() const {
        return Eventually([this] { return !socket->IsOpen(); });
    }

    std::unique_ptr<CStreamSocket> socket;

private:
    CByteWriter m_heard;
};

}  // namespace mirvale::test
