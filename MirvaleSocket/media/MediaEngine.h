// The half of CTelephone that carries sound, pictures and chat, and searches for a gateway: it owns those sockets and
// their servers, and knows nothing of control connections. Everything happens on the thread that made it.
//
// A peer has at most one socket of each medium, found by the peer's address. Over UDP a medium is set up like this:
//   1. CreateUDP…Client, then SendUDP…Nego to the gateway, whose answer reaches the parent's On…Addr.
//   2. The parent tells the peer that address (CTelephone::SendUDP…AddrENQ) and calls SetUDP…NegoEND.
//   3. The parent passes the peer's notice to SetUDP…ConnectHost.
// Steps 2 and 3 come in either order, and the later one connects the socket.
#pragma once

#include "MirvaleSocket/media/OutgoingFrame.h"
#include "MirvaleSocket/media/SocketList.h"
#include "MirvaleSocket/signalling/TelephoneListener.h"

namespace mirvale {

class CAudioClient;
class CAudioThread;
class CChannelServer;
class CChatClient;
class CImageClient;
class CImageThread;
class CRecordSink;
class CRecordThread;

class CMediaEngine {
public:
    // In place of a listen port.
    static constexpr int NO_SERVER = -1;

    struct ServerPorts {
        int audio = NO_SERVER;
        int image = NO_SERVER;
    };

    // Whom the copies for a recording go to from now on; null for nobody. It must outlive that.
    void InitTelephone(CRecordSink* recorder);

    // Listens on two free ports for the TCP channels of `partner` alone: any connection whose first record is not that
    // partner's start request is dropped. Each port closes by itself once the partner has come in on it.
    std::optional<ServerPorts> StartMediaServers(Text partner);
    // Also drops the connections that have not named themselves yet. Channels that have started go on.
    void StopMediaServers();
    ServerPorts GetMediaServerPorts() const;

    // Sound (EngineAudio.cpp)
    CAudioClient* GetAudioClient(Text peer) const;
    bool CreateUDPAudioClient(Text peer);
    bool SendUDPAudioNego(Text peer, Text host) { return m_listAudioClient.SendNego(peer, host); }
    void SetUDPAudioNegoEND(Text peer, bool finished = true) { m_listAudioClient.SetNegoEnd(peer, finished); }
    // With `local`, a peer behind our own public address is reached there instead.
    void SetUDPAudioConnectHost(Text peer, Text host, int port, Text codec, const Endpoint& local = {});
    bool ConnectUDPAudio(Text peer) { return m_listAudioClient.ConnectUDP(peer); }
    // A blocking wait.
    bool CreateTCPAudioClient(Text peer, Text host, int port, Text codec);
    bool SendTCPAudioInitENQ(Text peer, Text codec);
    bool SendTCPAudioInitACK(Text peer, Text codec);
    // False when the peer has no socket. A thread may be destroyed at any time afterwards; null detaches it.
    bool SetAudioThread(Text peer, const CAudioThread* thread);
    bool SetAudioRecordThread(Text peer, const CRecordThread* thread);
    // Codes one captured block and sends it. Until the channel is connected it is dropped, with true.
    bool SendAudio(Text peer, ByteView pcm);
    bool SendAudioDummy(Text peer) { return m_listAudioClient.SendDummy(peer); }
    void CloseAudio(Text peer) { m_listAudioClient.Close(peer); }
    void DeleteAudio(Text peer) { m_listAudioClient.Delete(peer); }

    // Pictures (EngineImage.cpp), likewise
    CImageClient* GetImageClient(Text peer) const;
    bool CreateUDPImageClient(Text peer);
    bool SendUDPImageNego(Text peer, Text host) { return m_listImageClient.SendNego(peer, host); }
    void SetUDPImageNegoEND(Text peer) { m_listImageClient.SetNegoEnd(peer, true); }
    void SetUDPImageConnectHost(Text peer, Text host, int port, Text codec, const Endpoint& local = {});
    bool ConnectUDPImage(Text peer) { return m_listImageClient.ConnectUDP(peer); }
    bool CreateTCPImageClient(Text peer, Text host, int port, Text codec);
    bool SendTCPImageInitENQ(Text peer, Text codec, int width, int height);
    bool SendTCPImageInitACK(Text peer, Text codec, int width, int height);
    bool SetImageThread(Text peer, const CImageThread* thread);
    bool SetImageRecordThread(Text peer, const CRecordThread* thread);
    // Begins a frame for this peer, giving up one that is half sent. A paced frame goes on with ContinueImage(), a
    // burst for each call, for as long as IsImageUnfinished().
    bool SendImage(COutgoingFrame& frame, Text peer, ImageSendMode mode, std::uint8_t channel = 0);
    bool ContinueImage(Text peer);
    bool IsImageUnfinished(Text peer) const;
    bool SendImageDummy(Text peer) { return m_listImageClient.SendDummy(peer); }
    void CloseImage(Text peer) { m_listImageClient.Close(peer); }
    void DeleteImage(Text peer) { m_listImageClient.Delete(peer); }

    // Chat (EngineChat.cpp)
    CChatClient* GetChatClient(Text peer) const;
    // `rebuild` replaces the peer's socket by a new one that keeps the pending text.
    bool CreateUDPChatClient(Text peer, bool rebuild);
    bool SendUDPChatNego(Text peer, Text host);
    void SetUDPChatNegoEND(Text peer) { m_listChatClient.SetNegoEnd(peer, true); }
    bool GetUDPChatNegoEND(Text peer) const;
    void SetUDPChatConnectHost(Text peer, Text host, int port, const Endpoint& local = {});
    bool ConnectUDPChat(Text peer) { return m_listChatClient.ConnectUDP(peer); }
    // Asks the partner for the channel, and keeps `text` as the socket's pending text until the partner's
    // acknowledgement of it passes through the engine, or it times out.
    virtual bool SendUDPChatControlENQ(Text peer, Text text, Text via) = 0;
    // Unless SetUDPChatTimerReset() follows within 3 seconds, the pending text is sent again through a new socket;
    // after three such tries the parent hears WM_TEL_CHAT_TIMEOUT.
    bool SendChat(Text peer, Text text);
    void SetUDPChatTimerReset(Text peer);
    bool SendChatDummy(Text peer) { return m_listChatClient.SendDummy(peer); }
    void CloseChat(Text peer) { m_listChatClient.Close(peer); }
    void DeleteChat(Text peer) { m_listChatClient.Delete(peer); }

    // Gateway search (EngineSearch.cpp)
    bool CreateBroadcastClient(Text name, bool rebuild);
    CBroadcastClient* GetBroadcastClient(Text name);
    // True when the search is under way: the parent then hears of an answer, or of none after 5 seconds.
    bool SendGatewaySearchENQ(Text host, int port, Text text);
    void DeleteBroadcast() { m_pBroadcastClient.reset(); }

    // The user's own address, with which every body starts. The owner keeps the string alive.
    const std::string* m_pMyAddress = nullptr;
    // Where the servers listen; an empty address means all of this host's, and port 0 any free one.
    std::string m_strListenAddress;
    int m_nAudioPort = PORT_AUDIO;
    int m_nImagePort = PORT_IMAGE;
    // This host's address on the connection of the last Connect, Ring or MtRing record.
    std::string m_strLocalAddress;
    // This host's address as the gateway sees it.
    std::string m_strGlobalAddress;

protected:
    explicit CMediaEngine(CClock& clock);
    virtual ~CMediaEngine();

    bool InitMedia();
    void ExitMedia();

    Text MyAddress() const { return m_pMyAddress ? Text(*m_pMyAddress) : Text(); }
    // With an error line for a text that is too long for any partner to take.
    static bool FitsChat(Text text, Text step);

    // Or the next set-up of the channel would deliver it again.
    void ForgetChatText(Text peer);
    // The user is told that the text has failed, so it must not turn up later.
    void GiveUpChatText(const std::string& peer);

    CClock& m_clock;
    CTelephoneListener* m_pParent = nullptr;
    // The connection of the last chat request, for its resends.
    std::string m_strChatVia;

private:
    CSocketList::Socket NewAudioClient();
    CSocketList::Socket NewImageClient();
    bool StartServers(ServerPorts ports, Text partner);
    Endpoint ChooseEndpoint(Text host, int port, const Endpoint& local) const;
    bool SendChannelStart(CMediaSocket& socket, Kind kind, ChannelStart start, Text step);

    void OnAudioReceive(const std::string& peer, const T_AUDIO& record);
    void OnImageReceive(const std::string& peer, const T_IMAGE& record);
    void OnChatReceive(const std::string& peer, const T_CONTROL& record);
    void OnBroadcastReceive(const T_BROADCAST& record);

    void OnTimer(CTimer& timer, void (CMediaEngine::*work)());
    void CountDownChatResends();
    void ResendChat(const std::string& peer, CChatClient& client);
    void CountDownGatewaySearch();

    CRecordSink* m_pRecordComm = nullptr;
    CSocketList m_listAudioClient;
    CSocketList m_listImageClient;
    CSocketList m_listChatClient;
    std::unique_ptr<CChannelServer> m_pAudioServer;
    std::unique_ptr<CChannelServer> m_pImageServer;
    std::unique_ptr<CBroadcastClient> m_pBroadcastClient;
    CTimer m_timerChatResend;
    CTimer m_timerGatewaySearch;
};

}  // namespace mirvale
