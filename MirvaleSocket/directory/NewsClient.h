// Asks the news server for news and ticker texts and hands its replies on unread. UI thread only. A callback may make
// the next request, but must not destroy the client.
#pragma once

#include "MirvaleSocket/signalling/ControlRecord.h"
#include "platform/SocketStream.h"

namespace mirvale {

enum NewsCommand : std::uint8_t { NEWS_CMD_NEWS = 1, NEWS_CMD_TELOP = 2 };

class CNewsClient {
public:
    // The end of the stream is the server's shutdown, and a failed read, a reset among them, a receive error. A socket
    // here tells of no close apart from these.
    enum CloseCause : std::uint8_t { RECEIVE_ERROR = 2, SHUTDOWN = 3 };

    // Either may be left empty.
    struct Events {
        std::function<void(T_CONTROL reply)> onReceive;  // WM_NEWS_RECEIVE
        std::function<void(CloseCause cause)> onClose;   // WM_NEWS_CLOSE
    };

    explicit CNewsClient(CClock& clock, Events events = {});

    // Each connects anew, which is a blocking wait, and gives up the replies still due to the request before it.
    // Without items nothing is sent.
    bool SendNewsRequest(Text server, int port, TextList items);
    bool SendTelopRequest(Text server, int port, TextList items);

private:
    bool SendRequest(Text step, NewsCommand command, const Endpoint& server, TextList items);
    void OnReceive(ByteView bytes);
    void OnClose(CloseCause cause);

    CClock& m_clock;
    Events m_events;
    CRecordCutter m_cutter;
    CStreamSocket m_socket;
};

}  // namespace mirvale
