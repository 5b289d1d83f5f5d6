// The states of a phone. The phone's call logic moves between them; the engine tells them to peers, and its play and
// display threads watch them.
#pragma once

namespace mirvale {

// The numbers are fixed: peers and outside programs are told them.
enum CallState {
    CALL_STATE_IDLE = 0,
    CALL_STATE_SETTING = 2,  // the editor, the search or the settings are open
    CALL_STATE_NEGOTIATING = 4,
    CALL_STATE_CALLING = 5,  // our call rings there
    CALL_STATE_RINGING = 6,  // their call rings here
    CALL_STATE_TALKING = 8,
    CALL_STATE_HOLD = 9,
    CALL_STATE_MT_CALLING = 10,
    CALL_STATE_MT_RINGING = 11,
    CALL_STATE_MT_TALKING = 12,
    CALL_STATE_MT_HOLD = 13,
    CALL_STATE_EX_NEGOTIATING = 14,
    CALL_STATE_EX_CALLING = 15,
    CALL_STATE_EX_RINGING = 16,
    CALL_STATE_EX_TALKING = 17,
    CALL_STATE_FILE_TRANSFER = 19,
};

constexpr bool IsCallHeld(CallState state) {
    return state == CALL_STATE_HOLD || state == CALL_STATE_MT_HOLD;
}

}  // namespace mirvale
