/*
 * Puts the phone into a call state and makes the menu window, the talk window, the recording and
 * the picture pace agree with it. The entries all pass through the one-argument Enter, which
 * stores the state and derives the held pictures and the buttons from it; the longer forms add the
 * menu's status text and the talk window's panes. Entries that begin a talk end in
 * SwitchToTalkWindow, and EnterIdle shows the menu again and resets the call flags, the pace and
 * the screen saver.
 */
#include "Mirvale2Vesperin/mainwindow/calls/CallStates.h"

#include "Mirvale2Vesperin/mainwindow/calls/ButtonTable.h"
#include "Mirvale2Vesperin/mainwindow/calls/Tones.h"
#include "Mirvale2Vesperin/mainwindow/features/RecordingControl.h"
#include "Mirvale2Vesperin/mainwindow/media/MediaFlow.h"

namespace mirvale {
namespace {

// Also shown by ShowConferenceParties once fewer than two parties are left to name.
constexpr Text TALKING_TEXT = "通話中です。";
constexpr Text CONFERENCE_TEXT = "会議通話中です。";
constexpr Text HOLD_TEXT = "保留中です。";

}  // namespace

// The status text stays: it may tell of the call that has just been missed.
void CCallStates::EnterIdle() {
    Enter(CALL_STATE_IDLE);
    m_views.talk.SetStatusText("");
    for (int slot = 0; slot < CTalkView::PANES; ++slot) m_views.talk.SetSlotImage(slot, SLOT_IMAGE_IDLE);
    // Assigning through the CallFlags reference resets that part of the call alone and leaves the
    // rest of m_call as it was.
    static_cast<CallFlags&>(m_call) = {};
    m_call.m_bCameraWatch = false;
    m_views.menu.Show();
    m_media.Pictures().m_pace = TWO_PARTY_PACE;
    m_views.desktop.InhibitScreenSaver(false);
}

// Same state as BeginEdit and BeginSearch, but the screen saver stays inhibited until EnterIdle
// releases it.
void CCallStates::BeginSetting() {
    Enter(CALL_STATE_SETTING);
    m_views.desktop.InhibitScreenSaver(true);
}

// The empty text wipes the menu's status line; the one-argument Enter would leave the old message
// standing.
void CCallStates::EnterFileTransfer() {
    Enter(CALL_STATE_FILE_TRANSFER, "");
}

void CCallStates::EnterNegotiating() {
    Enter(CALL_STATE_NEGOTIATING, "");
}

void CCallStates::EnterCalling() {
    Enter(CALL_STATE_CALLING, "呼出中です。");
}

void CCallStates::EnterRinging(const std::string& name) {
    // Replaces the whole label, so a group left from an earlier call does not appear beside the
    // new name.
    m_call.m_partnerLabel = {.name = name};
    Enter(CALL_STATE_RINGING, Format("%sから着信中です。\n[通話]ボタンを押してください。", name.c_str()));
}

void CCallStates::EnterTalking() {
    EnterWithPanes(CALL_STATE_TALKING, TALKING_TEXT, SLOT_IMAGE_TALKING);
    m_recording.UpdateRecordButton();
    m_views.talk.SetCaption(Format("%s - %s", "Mirvale", m_me.m_strMyName.c_str()));
    m_media.Pictures().m_pace = TWO_PARTY_PACE;
    SwitchToTalkWindow();
}

void CCallStates::EnterHold() {
    EnterWithPanes(CALL_STATE_HOLD, HOLD_TEXT, SLOT_IMAGE_HOLD);
    // Both sides are held, so both close their question, and neither waits for the other's answer.
    m_recording.CloseQuestions();
    // An extension talk opens the window under m_exLabel, so a return to hold must put the held
    // partner's label back.
    m_views.talk.SetPartnerName(m_call.m_partnerLabel.group, m_call.m_partnerLabel.name);
    m_tones.PlaySoundEffect(SOUND_WAIT);
}

void CCallStates::EnterMtCalling() {
    Enter(CALL_STATE_MT_CALLING, "ただいま会議呼出中です。\n相手が参加するのを待っています。");
}

void CCallStates::EnterMtRinging(const std::string& name) {
    m_call.m_partnerLabel = {.name = name};
    Enter(CALL_STATE_MT_RINGING,
          Format("%sから会議通話着信中です。\n[通話]ボタンで会議に参加できます。", name.c_str()));
}

// Enters without a text, because ShowConferenceParties picks it from the number of parties.
void CCallStates::EnterMtTalking() {
    Enter(CALL_STATE_MT_TALKING);
    // One partner's consent does not cover the others, nor whoever is left when they have gone.
    m_recording.Suspend();
    m_call.m_nPartnerRecordPermit = 0;
    m_media.Pictures().m_pace = CONFERENCE_PACE;
    ShowConferenceParties();
    for (int slot = 0; slot < CTalkView::PANES; ++slot) {
        m_views.talk.SetSlotImage(slot, m_media.ImageSlots().IsFree(slot) ? SLOT_IMAGE_IDLE : SLOT_IMAGE_TALKING);
    }
    m_views.talk.ShowAllSlots();
    SwitchToTalkWindow();
}

// Unlike EnterHold, this plays no waiting sound and leaves the recording questions and the partner
// name alone.
void CCallStates::EnterMtHold() {
    EnterWithPanes(CALL_STATE_MT_HOLD, HOLD_TEXT, SLOT_IMAGE_HOLD);
}

void CCallStates::EnterExNegotiating() {
    Enter(CALL_STATE_EX_NEGOTIATING, "");
}

void CCallStates::EnterExCalling() {
    Enter(CALL_STATE_EX_CALLING, "内線呼出中です。\n相手が出ましたらお話しください。");
}

void CCallStates::EnterExRinging(const std::string& name) {
    // Kept apart from m_partnerLabel, so that the main call's label is not overwritten.
    m_call.m_exLabel = {.name = name};
    Enter(CALL_STATE_EX_RINGING, Format("%sから内線呼出です。\n[内線]ボタンを押してください。", name.c_str()));
}

void CCallStates::EnterExTalking() {
    EnterWithPanes(CALL_STATE_EX_TALKING, "内線通話中です。", SLOT_IMAGE_TALKING);
    // The held partner's consent does not cover the extension partner.
    m_recording.Suspend();
    SwitchToTalkWindow();
}

// The state is stored first because ApplyButtonTable reads it from m_call. Pictures are held or
// released by the new state alone, so leaving a held state needs no step of its own.
void CCallStates::Enter(CallState state) {
    m_call.m_nCallState = state;
    m_views.talk.HoldPictures(IsCallHeld(state));
    ApplyButtonTable(m_call, m_selection, m_views.menu, m_views.talk);
}

void CCallStates::Enter(CallState state, Text statusText) {
    Enter(state);
    m_views.menu.SetStatusText(statusText);
}

void CCallStates::EnterWithPanes(CallState state, Text statusText, SlotImage image) {
    Enter(state, statusText);
    m_views.talk.SetStatusText(statusText);
    for (int slot = 0; slot < CTalkView::PANES; ++slot) m_views.talk.SetSlotImage(slot, image);
}

// Counts the partners other than recorders, and treats two or more as a conference. With A, B and
// a recorder the count is 2 and the talk window lists A and B on separate lines; when B leaves,
// the count is 1 and both windows show the two-party text.
void CCallStates::ShowConferenceParties() {
    int count = 0;
    bool type50 = false;
    std::string names;
    for (const CPeer& partner : m_peers.FindOrClose(m_call.m_listTalkPartner)) {
        if (partner.TerminalType() == TERMINAL_TYPE_RECORDER) continue;
        ++count;
        names += m_peers.GetDisplayName(partner.address) + '\n';
        type50 = type50 || partner.TerminalType() == TERMINAL_TYPE_50;
    }
    // Told only of such a partner; otherwise the window keeps what the talk's start told it.
    if (type50) m_views.talk.SetPartnerType50(true);
    const bool conference = count >= 2;
    if (conference) m_views.talk.SetPartnerName("", CONFERENCE_TEXT);
    m_views.talk.SetStatusText(conference ? names : TALKING_TEXT);
    m_views.menu.SetStatusText(conference ? CONFERENCE_TEXT : TALKING_TEXT);
}

void CCallStates::SwitchToTalkWindow() {
    m_views.menu.Hide();
    m_views.talk.Show();
    m_views.desktop.InhibitScreenSaver(true);
}

}  // namespace mirvale
