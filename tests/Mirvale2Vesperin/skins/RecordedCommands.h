// Stands in for the phone behind a window, and notes what the window asks of it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Mirvale2Vesperin/mainwindow/PhoneCommands.h"

namespace mirvale::test {

// Turns each call into one line of text, a word followed by its arguments, and keeps the lines in
// the order of the calls. Buttons appear by number, as in "command 1000". Nothing is carried out,
// so a window changes only by what it does itself.
class CRecordedCommands final : public CPhoneCommands {
public:
    // What was asked since the last call.
    std::vector<std::string> Take() { return std::exchange(m_asked, {}); }

    void OnCommand(MenuButton button) override { Note("command", button); }
    void PostCommand(MenuButton button) override { Note("post", button); }
    // The first word tells a click from a mere move of the focus, which tests of keyboard use
    // depend on.
    void OnMainButton(int position, ChosenBy how) override {
        Note(how == ChosenBy::Click ? "click main" : "focus main", position);
    }
    void OnSubButton(int position, ChosenBy how) override {
        Note(how == ChosenBy::Click ? "click sub" : "focus sub", position);
    }
    void OnCancel() override { Note("cancel"); }
    void OpenChatDialog() override { Note("chat"); }
    void OnRecordButton() override { Note("record"); }
    void UpdateRecordMark() override { Note("update mark"); }
    void SetImageQuality(int quality) override { Note("quality", quality); }
    void SetFrameRate(int rate) override { Note("frame rate", rate); }
    void AcceptRecording() override { Note("accept recording"); }
    void RefuseRecording() override { Note("refuse recording"); }
    void CancelRecordingRequest() override { Note("cancel recording"); }
    void RestartRecorder(int retryCode) override { Note("restart recorder", retryCode); }
    // Shares its first word with OpenChatDialog, but the partner and the text follow it here.
    bool OnChatSend(Text partner, Text text) override { return Ask("chat", {partner, text}); }
    bool OnChatKeepAlive(Text partner) override { return Ask("keep", {partner}); }
    bool SendUserSearch(Text text) override { return Ask("find user", {text}); }
    bool AddPhoneBookUser(int folder, Text address, Text name) override {
        return Ask("add", {std::to_string(folder), address, name});
    }
    bool SendGatewaySearch(Text ownAddress) override { return Ask("find gateway", {ownAddress}); }

    // The result of the commands that have one.
    bool succeeds = true;

private:
    // Stores a copy, so the caller's text need not outlive the call.
    void Note(Text what) { m_asked.emplace_back(what); }
    void Note(Text what, int number) { Note(std::string(what) + ' ' + std::to_string(number)); }
    // The line must be noted before the arguments are added, because they go to the last entry. A
    // call is recorded even when it is set to fail, and an empty argument still leaves its space.
    bool Ask(Text what, std::initializer_list<Text> arguments) {
        Note(what);
        for (const Text argument : arguments) m_asked.back().append(" ").append(argument);
        return succeeds;
    }

    std::vector<std::string> m_asked;
};

}  // namespace mirvale::test
