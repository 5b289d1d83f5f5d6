/*
 * Plays a gateway user by writing the signalling records itself over a plain socket. The
 * constructor opens the account and logs in; Send then puts a record on the line, and Hears reads
 * what comes back into a list of kind and command pairs that is never emptied. Waiting is
 * therefore counting: Hears is satisfied as soon as the list holds enough of the wanted pair,
 * whenever they arrived. The line is read only inside Hears.
 */
#include "tests/e2e/harness/ScriptedUser.h"

#include "Mirvale2Vesperin/mainwindow/calls/CallRecords.h"
#include "shared/Address.h"

namespace mirvale::test {
namespace {

// The header has to come first, as it tells how many more bytes belong to the record. Without a
// readable header the result is empty.
Bytes ReceiveRecord(const CPlainSocket& socket) {
    CByteWriter record;
    const std::optional<T_HEADER> header = ReadHeader(record.Append(socket.Receive(HEADER_SIZE)).View());
    return header ? record.Append(socket.Receive(header->length)).Release() : Bytes();
}

}  // namespace

CScriptedUser::CScriptedUser(const CTestGateway& gateway, Text user, Text name)
    : m_gateway(gateway), m_strAddress(ComposeAddress(user, HOME_DOMAIN)), m_strName(name) {
    m_gateway.AddUser(m_strAddress, name);
    LogIn();
}

void CScriptedUser::LogIn() {
    const std::string& host = m_gateway.Host();
    m_line = CPlainSocket::Connect({host, CTestGateway::PORT});
    CRecordBuilder request(KIND_ENQ, CMD_CONNECT);
    request.String(m_strAddress).String(host).String(m_strAddress).String(CTestGateway::PASSWORD);
    m_line->Send(request.U32(OWN_VERSION).U16(OWN_TERMINAL_TYPE).Build().value());
    // The list still holds the answers to earlier logins, so this one needs one more than are
    // there: 1 at the first login, 2 at the second.
    if (!Hears(KIND_ACK, CMD_CONNECT, Count(KIND_ACK, CMD_CONNECT) + 1))
        throw std::runtime_error(m_strAddress + " cannot log in");
}

bool CScriptedUser::Send(const CPhone& to, Kind kind, ControlCommand command, const Fields& fields) const {
    CRecordBuilder record(kind, command);
    record.String(m_strAddress).String(to.Who().Address());
    if (fields) fields(record);
    return m_line->Send(record.Build().value());
}

void CScriptedUser::SendJoinStep(const CPhone& party, ControlCommand step) const {
    Send(party, KIND_ENQ, step, [&](CRecordBuilder& record) {
        if (step == CMD_MT_NEGOTIATION) {
            record.RecordPermit(0).String(m_strName).U16(MT_MODE_JOIN).U32(OWN_VERSION).U16(OWN_TERMINAL_TYPE);
            record.String(DEFAULT_AUDIO_CODEC).String(DEFAULT_IMAGE_CODEC).List({}).List({});
        }
        // Set and Call match neither condition and carry nothing but the two addresses.
        if (step == CMD_MT_RING) record.String(m_strName).List({});
    });
}

void CScriptedUser::AskToJoin(const CPhone& party) {
    for (const ControlCommand step : {CMD_MT_NEGOTIATION, CMD_MT_SET, CMD_MT_CALL, CMD_MT_RING}) {
        SendJoinStep(party, step);
        if (!Hears(KIND_ACK, step)) throw std::runtime_error(m_strAddress + " is not answered");
    }
}

bool CScriptedUser::Hears(Kind kind, ControlCommand command, int times) {
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (Count(kind, command) < times && std::chrono::steady_clock::now() < end) {
        // Waiting in slices of 100 ms lets the loop look at the clock again while the line is
        // silent.
        if (!m_line->Awaits(100ms)) continue;
        const std::optional<T_HEADER> header = ReadHeader(ReceiveRecord(*m_line));
        if (!header) return false;
        m_listHeard.emplace_back(header->kind, static_cast<ControlCommand>(header->command));
    }
    return Count(kind, command) >= times;
}

int CScriptedUser::Count(Kind kind, ControlCommand command) const {
    return static_cast<int>(std::ranges::count(m_listHeard, std::pair(kind, command)));
}

}  // namespace mirvale::test
