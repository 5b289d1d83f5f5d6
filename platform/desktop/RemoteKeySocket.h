// Where a remote control's driver sends its keys: the Unix datagram socket "remote-key" in the user's runtime folder,
// one decimal key code to a datagram. The keys are messages of the thread that made it.
#pragma once

#include <optional>

#include "platform/Files.h"
#include "platform/desktop/DescriptorWatch.h"

namespace mirvale {

class CRemoteKeySocket {
public:
    // Takes the place of a socket that a crash has left, so only the one running instance may make it.
    explicit CRemoteKeySocket(std::function<void(int key)> onKey);
    ~CRemoteKeySocket();

    bool IsOpen() const { return m_watch.has_value(); }

private:
    void Receive();

    std::function<void(int)> m_onKey;
    Path m_path;
    CDescriptor m_socket;
    CMailbox m_mailbox;
    std::optional<CDescriptorWatch> m_watch;
};

}  // namespace mirvale
