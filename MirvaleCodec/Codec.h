// Start and stop of the codec library; the signalling engine calls them on the UI thread.
#pragma once

namespace mirvale {

class CCodec {
public:
    // 0 for success, which is certain: the libraries underneath pick their code for the processor by themselves.
    static int Init() { return 0; }

    // Always 1; nothing outlives the codec objects.
    static int Exit() { return 1; }
};

}  // namespace mirvale
