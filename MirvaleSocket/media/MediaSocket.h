// What the sound, picture and chat sockets of one peer share: UDP with its set-up through the gateway or TCP, the
// framing, and the rule of who may send what. UI thread only. A callback may destroy the socket that calls it.
#pragma once

#include <memory>

#include "MirvaleSocket/media/MediaFraming.h"
#include "platform/SocketDatagram.h"
#include "platform/SocketStream.h"

namespace mirvale {

// What tells one medium's sockets from another's.
struct Medium {
    Text className;
    Text title;  // what its error texts begin with
    std::uint16_t magic = 0;
    std::size_t maxRecordSize = 0;
    int systemBufferSize = 0;  // for receiving over UDP; 0 leaves the system's own
    ControlCommand negoCommand{};
    std::uint8_t addressCommand = 0;
    std::optional<std::uint8_t> startCommand;  // none for a medium that never uses TCP
};

class CMediaSocket {
public:
    CMediaSocket(const Medium& medium, CClock& clock);
    virtual ~CMediaSocket() = default;

    // A UDP socket on a free port.
    bool CreateUDP();
    // Asks the gateway on `host` for this socket's public endpoint.
    bool SendNego(Text host);
    // Points the UDP socket at m_strHost and m_nPort.
    bool ConnectUDP();

    // A blocking wait.
    CStreamSocket::ConnectResult ConnectTCP(const Endpoint& peer);
    // An accepted connection has no name until its start record gives it one. With `onlyPeer`, it ends at once unless
    // its first record is a start request from that peer; if it is, `onPeerCame` runs before the record is handed on.
    void Accept(std::unique_ptr<CStreamSocket> connection, Text onlyPeer, Task onPeerCame);

    // Opens the medium's codecs.
    virtual bool SetCodec(Text /*name*/) { return true; }
    // The record without content that opens the way through an address translation, and keeps it open.
    virtual bool SendDummy() = 0;

    bool Send(ByteView record);
    // No callback follows.
    void Close();
    // Why the last send failed.
    int LastError() const;

    const Medium& m_medium;
    std::string m_strName;    // the peer's address
    bool m_bNegoEnd = false;  // our public endpoint is known and the peer has been told
    std::string m_strHost;    // the peer's endpoint
    int m_nPort = 0;
    std::string m_strCodec;
    std::string m_strLocalAddress;
    int m_nLocalPort = 0;
    std::string m_strGlobalAddress;

    // The socket has ended by itself and is of no more use.
    Task m_onClose;

protected:
    // The payload is lent for the call. Whoever the record is handed on to may destroy the socket.
    virtual void OnRecord(const T_MEDIA_HEAD& header, ByteView payload) = 0;
    // What was held has been dropped, so nothing that was being gathered will be completed.
    virtual void OnGarbage() {}

    // "Audio Length Error." and the like.
    void LogReceiveError(Text what) const;
    // Whether a TCP peer has yet to take what was sent before.
    bool IsCongested() const { return m_stream && m_stream->Unsent() > 0; }

    CClock& m_clock;

private:
    CStreamSocket::Events StreamEvents();
    void OnDatagram(ByteView datagram, const Endpoint& from);
    void OnReceive(ByteView bytes, const Endpoint* from);
    bool AdmitsDatagram(const T_MEDIA_HEAD& header, const Endpoint& from) const;
    bool TakeName(const T_MEDIA_HEAD& header, ByteView payload);
    void OnStreamEnd(int error);
    void End(int error = 0);

    CDatagramSocket m_datagram;
    std::unique_ptr<CStreamSocket> m_stream;
    CMediaFraming m_framing;
    std::string m_strNegoHost;  // dotted
    std::string m_strOnlyPeer;  // until it has come
    Task m_onPeerCame;
    std::shared_ptr<bool> m_open = std::make_shared<bool>();  // OnReceive() watches it across its callbacks.
};

}  // namespace mirvale
