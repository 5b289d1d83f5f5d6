/*
 * Plays an input as real traffic on loopback. A script is offered, said to the next connection and
 * then spent; datagrams go out one at a time, with events and posted messages run after each. A
 * wait that fails ends the program through Require.
 */
#include "tests/fuzz/frame/Loopback.h"

#include <QCoreApplication>

#include "tests/fuzz/frame/Fuzz.h"
#include "tests/support/Wait.h"

namespace mirvale::test {

CScriptedServer::CScriptedServer()
    : m_listener({.onAccept = [this](std::unique_ptr<CStreamSocket> connection) {
          // The exchange empties the script, which is what Play waits for. A connection that no
          // offer precedes is sent no bytes and is closed.
          connection->Send(std::exchange(m_script, std::nullopt).value_or(Bytes()));
          connection->Close();
      }}) {
    Require(m_listener.Listen({FAR_HOST}, 1) == CListenSocket::ListenResult::Listening, "the server listens");
}

Endpoint CScriptedServer::Offer(ByteView script) {
    m_script.emplace(script.begin(), script.end());
    return m_listener.Local();
}

void CScriptedServer::Play(const std::function<bool()>& heardOut) {
    Require(Eventually([&] { return !m_script && heardOut(); }), "the end of a connection is noticed");
}

CDatagramSender::CDatagramSender()
    : m_socket({.onReceive = [this](ByteView, const Endpoint& from) { m_lastSender = from; }}) {
    Require(m_socket.Open({FAR_HOST}), "the sender has a socket");
}

Endpoint CDatagramSender::AwaitSender() {
    // Forgets the senders heard before, so that only a datagram handled from now on ends the wait.
    m_lastSender.reset();
    Require(Eventually([this] { return m_lastSender.has_value(); }), "a datagram comes");
    return m_lastSender.value_or(Endpoint());
}

// On loopback a datagram has arrived when the call that sends it returns.
void CDatagramSender::Say(ByteView input, const Endpoint& to) {
    for (const Bytes& datagram : Pieces(input)) {
        m_socket.SendTo(datagram, to);
        QCoreApplication::processEvents();
        RunPostedMessages();
    }
}

}  // namespace mirvale::test
