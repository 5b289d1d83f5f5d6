// One file between two idle users, as control records through the gateway, each chunk acknowledged before the next.
// Sending and receiving keep separate state, so that nothing a peer says can make this side read a file.
// UI thread only.
#pragma once

#include <fstream>

#include "Mirvale2Vesperin/mainwindow/calls/CallContext.h"

namespace mirvale {

class CFileTransfer : private CallContext {
public:
    explicit CFileTransfer(const CallContext& context) : CallContext(context) {}

    // The file button while idle, and the popup's button that takes an offer.
    void SendToSelection();
    void Accept();
    // The End button.
    void Interrupt();
    // The teardown: an unfinished work file is deleted.
    void Abandon();

    void OnControlFileRecvStart(const CPeer& peer, const T_CONTROL& record);
    void OnControlFileRecvData(const CPeer& peer, const T_CONTROL& record);
    void OnControlFileRecvEnd(const CPeer& peer, const T_CONTROL& record);

private:
    enum Result { TRANSFER_COMPLETE = 0, TRANSFER_INTERRUPTED = 1, TRANSFER_FAILED = -1 };

    struct Sending {
        Path path;
        std::ifstream file;
    };

    struct Receiving {
        std::string question;
        std::string proposedName;
        std::uint32_t size = 0;
        std::uint32_t written = 0;
        std::unique_ptr<CAtomicFile> workFile;  // once the user has accepted
    };

    Text FindObstacle() const;
    // Why the offer did not go out; empty when it did.
    Text Offer(Text address, const Path& path);
    void OnOfferAccepted(const CPeer& peer);
    void SendNextChunk(const CPeer& peer);
    void SendEnd(const CPeer& peer, Result result);

    void OnOffer(const CPeer& peer, const T_CONTROL& record);
    void OnChunk(const CPeer& peer, const T_CONTROL& record);
    void OnEndRequest(const CPeer& peer, int result);

    std::optional<Sending> m_sending;
    // Shared with an open save dialog, which can thus tell whether its offer still stands.
    std::shared_ptr<Receiving> m_receiving;
    std::uint32_t m_nTransferSeq = 0;
};

}  // namespace mirvale
