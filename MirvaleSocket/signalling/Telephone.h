// The signalling engine. It owns every connection of a running client, builds and sends the records, waits for answers
// and tells its parent what arrives. The media sockets are its base class's. Everything happens on the thread that made
// it.
//
// Connections are found by name: a gateway's host or a peer's address. Most senders take `dest`, whom the record is
// for, and `via`, the connection that carries it, which is the one named `dest` when `via` is empty. A sender gives
// false when a text that it needs is empty, the record is too long or the send fails. It gives true, and sends nothing,
// when there is no connection of that name.
#pragma once

#include <map>
#include <memory>

#include "MirvaleSocket/media/MediaEngine.h"

namespace mirvale {

class CControlClient;
class CControlServer;
class CStreamSocket;

class CTelephone : public CMediaEngine {
public:
    explicit CTelephone(CClock& clock);
    ~CTelephone() override;

    // Starts the timers, and the servers whose ports are set.
    bool InitInstance(CTelephoneListener& parent);
    // Deletes every server and connection; nobody is told.
    void ExitInstance();

    // Control connections (ControlConnections.cpp)
    // True at once if there is one named `via`, or `name` when `via` is empty, even a closed one. Otherwise connects,
    // in a blocking wait, and calls the new connection `name`.
    bool CreateControlClient(Text name, Text host, int port, Text via);
    // Until DeleteControl(peer), the connection named `carrier` stands in for one named `peer` while there is none.
    // Closing or deleting `peer` never touches the carrier.
    void CarryControl(Text peer, Text carrier);
    // Closes the connection, if there is one, and always posts OnClosed(). The connection stays until it is deleted.
    void CloseControl(Text name, CloseReason reason = CLOSE_NORMAL);
    // Tells nobody. Inside OnClosed() for the same name, this and CloseControl() spare a connection that has taken the
    // place of the reported one.
    void DeleteControl(Text name);
    bool IsControlOpen(Text name) const;
    // Where the control server listens, or NO_SERVER.
    int GetControlServerPort() const;

    // Login, presence, user search and liveness (SessionSenders.cpp)
    bool SendControlConnectENQ(Text dest, Text user, Text password, std::uint32_t version, std::uint16_t terminalType,
                               Text via);
    bool SendControlConnectACK(Text dest, Text via);
    bool SendControlConnectNAK(Text dest, Text via);
    bool SendControlDisConnectENQ(Text dest, Text via);
    bool SendControlDisConnectACK(Text dest, Text via);
    bool SendControlDisConnectNAK(Text dest, Text via);
    bool SendControlHB(Text dest);
    bool SendControlChatENQ(Text dest, Text text, Text via);
    bool SendControlStatusNotify(Text dest, std::uint8_t state, std::uint32_t version, std::uint16_t terminalType,
                                 Text via, std::uint8_t flag);
    bool SendControlStatusNotifyACK(Text dest, std::uint32_t version, std::uint16_t terminalType, Text via,
                                    std::uint8_t flag);
    bool SendControlUserSearchENQ(Text searchText, Text via);
    bool SendControlUserSearchACK(Text dest, TextList results, Text via);
    bool SendControlUserSearchNAK(Text dest, Text via);
    bool SendControlAliveENQ(Text dest, Text via);
    bool SendControlStatusENQ(Text dest, Text via);
    bool SendControlStatusACK(Text dest, int callState, Text via);
    bool SendControlStatusNAK(Text dest, Text via);

    // Two-party calls (CallSenders.cpp)
    bool SendControlNegotiationENQ(Text dest, Text name, Text altAddress, Text altName, std::uint32_t version,
                                   std::uint16_t terminalType, Text audioCodec, Text imageCodec, TextList audioCodecs,
                                   TextList secondList, Text via, int recordPermit, TextList thirdList);
    bool SendControlNegotiationACK(Text dest, Text name, Text altAddress, Text altName, std::uint32_t version,
                                   std::uint16_t terminalType, Text audioCodec, Text imageCodec, Text via,
                                   int recordPermit, TextList list);
    bool SendControlNegotiationNAK(Text dest, Text via);
    bool SendControlSetENQ(Text dest, Text audioCodec, Text imageCodec, Text via);
    bool SendControlSetACK(Text dest, Text via);
    bool SendControlSetNAK(Text dest, Text via);
    bool SendControlCallENQ(Text dest, Text via);
    bool SendControlCallACK(Text dest, Text via);
    bool SendControlCallNAK(Text dest, Text via);
    bool SendControlRingENQ(Text dest, Text name, Text via, std::uint8_t flag);
    bool SendControlRingACK(Text dest, Text via);
    bool SendControlRingNAK(Text dest, Text via);
    bool SendControlTalkENQ(Text dest, Text audioHost, int audioPort, Text imageHost, int imagePort, int flag,
                            Text via);
    bool SendControlTalkACK(Text dest, Text audioHost, int audioPort, Text imageHost, int imagePort, Text via);
    bool SendControlTalkNAK(Text dest, Text via);
    bool SendControlWaitENQ(Text dest, Text via);
    bool SendControlWaitACK(Text dest, Text via);
    bool SendControlWaitNAK(Text dest, Text via);
    bool SendControlTransENQ(Text dest, Text target, Text selectionGroup, Text selectionName, Text via);
    bool SendControlTransENQ(Text dest, TextList targets, Text selectionGroup, Text selectionName, Text via);
    bool SendControlTransACK(Text dest, Text via);
    bool SendControlTransNAK(Text dest, Text via);
    bool SendControlCancelENQ(Text dest, Text via);
    bool SendControlEndENQ(Text dest, Text via);
    bool SendControlEndACK(Text dest, Text via);
    bool SendControlEndNAK(Text dest, Text via);
    bool SendControlAlarmACK(Text dest, Text name, std::uint32_t version, std::uint16_t terminalType, Text audioCodec,
                             Text imageCodec, Text via);
    bool SendControlAlarmNAK(Text dest, Text via);
    bool SendControlAlarmTalkACK(Text dest, Text audioHost, int audioPort, Text imageHost, int imagePort, Text via);
    bool SendControlAlarmTalkNAK(Text dest, Text via);
    bool SendControlRecordingNegoENQ(Text dest, Text via);
    bool SendControlRecordingNegoACK(Text dest, Text via);
    bool SendControlRecordingNegoNAK(Text dest, Text via);
    bool SendControlRecordingStartENQ(Text dest, Text via);
    bool SendControlRecordingEndENQ(Text dest, Text via);
    bool SendControlFileTransENQ(Text dest, Text name, Text fileName, std::uint32_t size, Text via);
    bool SendControlFileTransACK(Text dest, Text via);
    bool SendControlFileTransNAK(Text dest, Text via);
    // Numbers the chunk with `sequence` (0 counts as 1) and advances it, whether or not the chunk went out.
    bool SendControlFileTransDataENQ(Text dest, Text fileName, ByteView data, std::uint32_t& sequence, Text via);
    bool SendControlFileTransDataACK(Text dest, std::uint32_t sequence, Text via);
    bool SendControlFileTransDataNAK(Text dest, std::uint32_t sequence, Text via);
    bool SendControlFileTransEndENQ(Text dest, int result, Text via);
    bool SendControlFileTransEndACK(Text dest, Text via);
    bool SendControlFileTransEndNAK(Text dest, Text via);

    // Conferences (ConferenceSenders.cpp)
    bool SendControlMtNegotiationENQ(Text dest, Text name, std::uint16_t mode, std::uint32_t version,
                                     std::uint16_t terminalType, Text audioCodec, Text imageCodec, TextList audioCodecs,
                                     TextList secondList, Text via, TextList thirdList);
    bool SendControlMtNegotiationACK(Text dest, Text name, std::uint32_t version, std::uint16_t terminalType,
                                     Text audioCodec, Text imageCodec, Text via, TextList list);
    bool SendControlMtNegotiationNAK(Text dest, Text via);
    bool SendControlMtSetENQ(Text dest, Text audioCodec, Text imageCodec, Text via);
    bool SendControlMtSetACK(Text dest, Text via);
    bool SendControlMtSetNAK(Text dest, Text via);
    bool SendControlMtCallENQ(Text dest, Text via);
    bool SendControlMtCallACK(Text dest, Text via);
    bool SendControlMtCallNAK(Text dest, Text via);
    bool SendControlMtRingENQ(Text dest, Text name, TextList parties, Text via);
    bool SendControlMtRingACK(Text dest, Text via);
    bool SendControlMtRingNAK(Text dest, Text via);
    bool SendControlMtTalkENQ(Text dest, Text audioHost, int audioPort, Text imageHost, int imagePort, int flag,
                              Text via);
    bool SendControlMtTalkACK(Text dest, Text audioHost, int audioPort, Text imageHost, int imagePort, Text via);
    bool SendControlMtTalkNAK(Text dest, Text via);
    bool SendControlMtWaitENQ(Text dest, Text via);
    bool SendControlMtWaitACK(Text dest, Text via);
    bool SendControlMtWaitNAK(Text dest, Text via);
    bool SendControlMtEndENQ(Text dest, Text via);
    bool SendControlMtEndACK(Text dest, Text via);
    bool SendControlMtEndNAK(Text dest, Text via);
    bool SendControlMtChangeENQ(Text dest, Text text, Text via);
    // The protocol has no answer to a change: these two send nothing.
    static bool SendControlMtChangeACK(Text dest, Text via);
    static bool SendControlMtChangeNAK(Text dest, Text via);
    bool SendControlMtRecEndENQ(Text dest, Text via);
    bool SendControlMtRecEndACK(Text dest, Text via);
    bool SendControlMtRecEndNAK(Text dest, Text via);
    bool SendControlMtRecNgENQ(Text dest, Text via);

    // Extension calls, on the connection named `dest` (ExtensionSenders.cpp)
    bool SendControlExNegotiationENQ(Text dest, Text name, std::uint32_t version, std::uint16_t terminalType,
                                     Text audioCodec, Text imageCodec, TextList audioCodecs, TextList secondList);
    bool SendControlExNegotiationACK(Text dest, Text name, std::uint32_t version, std::uint16_t terminalType,
                                     Text audioCodec, Text imageCodec);
    bool SendControlExNegotiationNAK(Text dest);
    bool SendControlExSetENQ(Text dest, Text audioCodec, Text imageCodec);
    bool SendControlExSetACK(Text dest);
    bool SendControlExSetNAK(Text dest);
    bool SendControlExCallENQ(Text dest);
    bool SendControlExCallACK(Text dest);
    bool SendControlExCallNAK(Text dest);
    bool SendControlExRingENQ(Text dest, Text name);
    bool SendControlExRingACK(Text dest);
    bool SendControlExRingNAK(Text dest);
    bool SendControlExTalkENQ(Text dest, Text audioHost, int audioPort, Text imageHost, int imagePort, int flag);
    bool SendControlExTalkACK(Text dest, Text audioHost, int audioPort, Text imageHost, int imagePort);
    bool SendControlExTalkNAK(Text dest);
    bool SendControlExCancelENQ(Text dest);
    bool SendControlExEndENQ(Text dest);
    bool SendControlExEndACK(Text dest);
    bool SendControlExEndNAK(Text dest);

    // Care terminals and their administration (CareSenders.cpp)
    bool SendControlMimamoriLoginENQ(Text dest, Text via);
    bool SendControlMimamoriLoginACK(Text dest, Text text1, Text text2, Text via);
    bool SendControlMimamoriLoginNAK(Text dest, std::uint32_t code, Text via);
    bool SendControlMimamoriTalkENQ(Text dest, Text text1, int value1, Text text2, int value2, int value3, Text via);
    bool SendControlMimamoriTalkACK(Text dest, Text text1, int value1, Text text2, int value2, Text via);
    bool SendControlMimamoriTalkNAK(Text dest, Text via);
    bool SendControlMimamoriCancelENQ(Text dest, Text via);
    bool SendControlMimamoriCancelACK(Text dest, Text via);
    bool SendControlMimamoriCancelNAK(Text dest, Text via);
    bool SendControlCameraChangeENQ(Text dest, std::uint32_t camera, Text via);
    bool SendControlCameraChangeACK(Text dest, Text via);
    bool SendControlCameraChangeNAK(Text dest, Text via);
    bool SendControlRemoteGetENQ(Text dest, Text text, Text via);
    bool SendControlRemoteGetACK(Text dest, Text text1, Text text2, TextList list, Text via);
    bool SendControlRemoteGetNAK(Text dest, Text text, Text via);
    bool SendControlRemoteSetENQ(Text dest, Text text1, Text text2, Text via);
    bool SendControlRemoteSetACK(Text dest, Text text, Text via);
    bool SendControlRemoteSetNAK(Text dest, Text text, Text via);
    bool SendControlRemoteVolGetENQ(Text dest, Text text, Text via);
    bool SendControlRemoteVolGetACK(Text dest, Text text, std::uint32_t value1, std::uint32_t value2,
                                    std::uint32_t value3, Text via);
    bool SendControlRemoteVolGetNAK(Text dest, Text text, Text via);
    bool SendControlRemoteVolSetENQ(Text dest, Text text, std::uint32_t volume, Text via);
    bool SendControlRemoteVolSetACK(Text dest, Text text, Text via);
    bool SendControlRemoteVolSetNAK(Text dest, Text text, Text via);
    bool SendControlManageLoginENQ(Text dest, Text text, Text via);
    bool SendControlGetGeneralENQ(Text dest, Text via);
    bool SendControlSetGeneralENQ(Text dest, ByteView data, Text via);
    bool SendControlGetPhoneBookENQ(Text dest, Text via);
    bool SendControlSetPhoneBookENQ(Text dest, ByteView data, Text via);
    bool SendControlGetMailParaENQ(Text dest, Text via);
    bool SendControlSetMailParaENQ(Text dest, ByteView data, Text via);
    bool SendControlSendMailTestENQ(Text dest, Text via);
    bool SendControlGetTimerENQ(Text dest, Text via);
    bool SendControlSetTimerENQ(Text dest, ByteView data, Text via);
    bool SendControlOccurreTimerInfoACK(Text dest, Text via);
    bool SendControlOccurreTimerInfoNAK(Text dest, Text via);
    bool SendControlClearTimerInfoENQ(Text dest, ByteView data, Text via);
    bool SendControlHHUpdateACK(Text dest, Text text, Text via);
    bool SendControlHHUpdateNAK(Text dest, Text via);
    bool SendControlHHDownloadACK(Text dest, ByteView data, Text via);
    bool SendControlHHDownloadNAK(Text dest, Text via);
    bool SendControlHHStartACK(Text dest, Text via);
    bool SendControlHHStartNAK(Text dest, Text via);
    bool SendControlHHEndACK(Text dest, Text via);
    bool SendControlHHEndNAK(Text dest, Text via);
    bool SendControlHHLoginACK(Text dest, Text via);
    bool SendControlHHLoginNAK(Text dest, Text via);
    bool SendControlOccurreGoingoutInfoACK(Text dest, Text text, Text via);
    bool SendControlOccurreComehomeInfoACK(Text dest, Text text, Text via);

    // The media channels (MediaSenders.cpp). An address notice gives false when the peer has no socket of its medium.
    bool SendUDPAudioAddrENQ(Text dest, Text host, int port, Text codec, Text via);
    bool SendUDPAudioInitENQ(Text dest, Text via);
    bool SendAudioGetVolumeENQ(Text dest, Text via);
    bool SendAudioSetVolumeENQ(Text dest, std::uint8_t first, std::uint8_t second, Text via);
    bool SendUDPImageAddrENQ(Text dest, Text host, int port, Text codec, Text via);
    bool SendUDPImageInitENQ(Text dest, int width, int height, Text via);
    bool SendImageModeENQ(Text dest, std::uint8_t mode, Text via);
    bool SendImageModeACK(Text dest, std::uint8_t mode, Text via);
    bool SendImageModeNAK(Text dest, Text via);
    bool SendUDPChatAddrENQ(Text dest, Text host, int port, Text via);
    bool SendUDPChatAddrACK(Text dest, Text via);
    bool SendUDPChatAddrNAK(Text dest, Text via);
    bool SendUDPChatControlENQ(Text dest, Text text, Text via) override;
    bool SendUDPChatControlACK(Text dest, Text via);
    bool SendUDPChatControlNAK(Text dest, Text via);
    bool SendUDPChatControlDataACK(Text dest, Text via);

    int m_nControlPort = PORT_CONTROL;

private:
    // The connection that a record takes, and whom it is for. Either one empty means that nothing may be sent.
    struct Route {
        Text connection;
        Text dest;
    };
    static Route ViaElseDest(Text dest, Text via) { return {via.empty() ? dest : via, dest}; }
    static Route ViaRequired(Text dest, Text via) { return {via, dest}; }
    static Route DestOnly(Text dest) { return {dest, dest}; }

    enum class SendResult { Sent, NoConnection, Failed };

    // A carrier's name, and the serial number that the arrangement has among the connections.
    struct Carrier {
        std::string name;
        std::uint64_t serial = 0;
    };

    // What tells the connection of a close report from later ones of its name; all three are serial numbers.
    struct CloseReport {
        std::string name;
        std::uint64_t subject = 0;  // 0 when there was no connection
        std::uint64_t raisedAt = 0;
        std::uint64_t deliveredAt = 0;
    };

    // Records that start with the two addresses.
    CRecordBuilder Request(ControlCommand command, Text dest) const { return StartRecord(KIND_ENQ, command, dest); }
    CRecordBuilder Ack(ControlCommand command, Text dest) const { return StartRecord(KIND_ACK, command, dest); }
    CRecordBuilder Nak(ControlCommand command, Text dest) const { return StartRecord(KIND_NAK, command, dest); }
    CRecordBuilder StartRecord(Kind kind, ControlCommand command, Text dest) const;

    // `sender` is the calling method's name, for the log.
    bool Send(Route route, const CRecordBuilder& record, Text sender = __builtin_FUNCTION());
    // Also waits for the answer, unless the connection is already waiting for another.
    bool SendTimed(Route route, const CRecordBuilder& record, Text sender = __builtin_FUNCTION());
    SendResult Transmit(Route route, const CRecordBuilder& record, Text sender = __builtin_FUNCTION());
    static void LogSendError(int error, Text sender = __builtin_FUNCTION());

    // The first of that name, or else its carrier.
    CControlClient* GetControlClient(Text name) const;
    CControlClient* FindOwnControlClient(Text name) const;
    CControlClient* FindControlClientToEnd(Text name) const;
    const CloseReport* ReportInProgress(Text name) const;
    CControlClient& AddControlClient(std::unique_ptr<CStreamSocket> connected);
    bool StartControlServer();

    void OnControlReceive(CControlClient& client, T_CONTROL record);
    void PostClosed(Text name, const CControlClient* subject, CloseReason reason);
    void OnReplyTimer();
    void CountDownReplies();

    bool m_bInitialized = false;
    CMailbox m_mailbox;
    CTimer m_timerReplyCountdown;

    std::unique_ptr<CControlServer> m_pControlServer;
    std::vector<std::shared_ptr<CControlClient>> m_listControlClient;
    std::map<std::string, Carrier, std::less<>> m_mapCarrier;
    std::uint64_t m_nLastSerial = 0;
    std::optional<CloseReport> m_report;
};

}  // namespace mirvale
