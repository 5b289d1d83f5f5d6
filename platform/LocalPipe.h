// A two-way stream of bytes between two processes of this user. Its calls block, so it is for threads without an event
// loop; an object belongs to one thread at a time.
#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "platform/Bytes.h"
#include "platform/Descriptor.h"

namespace mirvale {

// Asked every few milliseconds while a call makes no progress; false makes the call fail. An empty one waits for ever.
using Patience = std::function<bool()>;

// False when patience ran out before `done` came true.
bool PollUntil(const std::function<bool()>& done, const Patience& patience);

class CLocalPipe {
public:
    // Serves `name` until the first client comes, and to nobody else. A name left over from a crash is taken over.
    static std::optional<CLocalPipe> Accept(Text name, const Patience& patience);
    // Does not wait: nothing when nobody serves `name`.
    static std::optional<CLocalPipe> Connect(Text name);
    // A pipe without a name. The second end is for a CProcess to read.
    static std::optional<std::pair<CLocalPipe, CDescriptor>> ToProcess();

    // After a failure of either, an unknown part of the bytes has passed.
    bool Write(ByteView bytes, const Patience& patience);
    std::optional<Bytes> Read(std::size_t size, const Patience& patience);

private:
    explicit CLocalPipe(CDescriptor socket) : m_socket(std::move(socket)) {}

    CDescriptor m_socket;
};

}  // namespace mirvale
