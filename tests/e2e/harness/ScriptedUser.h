// Somebody else on the gateway who has read the protocol and speaks it by hand, in whatever order the test says, such
// as one who asks to join a talk that it says it was invited to. It answers nothing by itself.
#pragma once

#include <functional>
#include <optional>

#include "MirvaleSocket/signalling/ControlRecord.h"
#include "tests/e2e/harness/Phone.h"
#include "tests/support/PlainSocket.h"

namespace mirvale::test {

class CScriptedUser {
public:
    // Opens an account and logs in.
    CScriptedUser(const CTestGateway& gateway, Text user, Text name = "参加者");

    const std::string& Address() const { return m_strAddress; }

    // Again, after the gateway has hung up.
    void LogIn();
    // The fields after the two addresses. False when the gateway has hung up.
    using Fields = std::function<void(CRecordBuilder&)>;
    bool Send(const CPhone& to, Kind kind, ControlCommand command, const Fields& fields = {}) const;
    // A conference Negotiation of a joiner, then Set, Call and Ring, each after the answer to the one before. Then it
    // is up to the party's user.
    void AskToJoin(const CPhone& party);
    void SendJoinStep(const CPhone& party, ControlCommand step) const;

    // Reads what comes until this has come `times` in all; false when it does not within 30 s.
    [[nodiscard]] bool Hears(Kind kind, ControlCommand command, int times = 1);
    // Of what has been read so far.
    int Count(Kind kind, ControlCommand command) const;

private:
    const CTestGateway& m_gateway;
    std::string m_strAddress;
    std::string m_strName;
    std::optional<CPlainSocket> m_line;
    std::vector<std::pair<Kind, ControlCommand>> m_listHeard;
};

}  // namespace mirvale::test
