// One person's computer with the real program on it: a profile, a desktop, a camera, a microphone that hums and two
// loudspeakers. It is worked and watched from outside only. As in CWindow, actions throw and questions wait for a yes.
#pragma once

#include "Mirvale2Vesperin/mainwindow/PhoneCommands.h"
#include "Mirvale2Vesperin/mainwindow/calls/Call.h"
#include "tests/e2e/harness/UserProfile.h"
#include "tests/e2e/harness/Window.h"
#include "tests/support/TestSoundServer.h"

namespace mirvale::test {

class CPhone {
public:
    CPhone(const Person& person, const Path& home, const CTestGateway& gateway, CTestSoundServer& sound,
           const DesktopOptions& options);

    const Person& Who() const { return m_person; }
    const CUserProfile& Profile() const { return m_profile; }
    const CDesktop& Desktop() const { return m_desktop; }
    CTestMicrophone& Microphone() { return m_microphone; }
    CTestLoudspeaker& Loudspeaker() { return m_loudspeaker; }
    CTestLoudspeaker& Bell() { return m_bell; }

    // The program

    // From now on it runs from a copy of the program folder, which a test may change. Returns the copy.
    Path CopyProgramFolder();
    void SetProgramFolder(const Path& folder) { m_programFolder = folder; }
    // Started by this command, such as an installed one, rather than from the program folder.
    void SetCommand(const Path& command) { m_command = command; }
    // Added to the environment of later starts.
    void SetVariable(const std::string& name, const std::string& value) { m_variables[name] = value; }
    // Does not wait. While one runs, this is a second instance. The process lives as long as this object.
    CChildProcess& Launch(const std::vector<std::string>& arguments = {});
    // Launches it and waits until it is online.
    void Start();
    // The one that was launched last.
    CChildProcess& Process() { return m_listProcess.back(); }
    // What all its processes have printed.
    std::string Output();
    // As a power cut would. Returns when the process is gone.
    void Kill();
    // Ends every process by SIGTERM. Empty, or the output of those that have crashed at any time or will not end.
    std::string Stop();

    // Its windows

    CWindow Window(Text title) const { return {m_desktop, {std::string(title)}}; }
    CWindow Main() const;
    CWindow Talk() const { return Window(Caption("")); }
    CWindow CallPopup() const { return Window("着信中"); }
    CWindow Question() const { return Window("確認"); }
    CWindow Message() const { return Window("メッセージ"); }

    // What its user does

    // Chooses the person in the phone book, once that shows them online, and presses the call button.
    void Dial(const CPhone& other) const;
    void Answer() const { CallPopup().Click("通話"); }
    void HangUp() const { Talk().Click("終了"); }
    // Dials, lets the other answer and waits for both in-call windows.
    void Call(const CPhone& other) const;
    // In the dialog that asks for a file to send, or where to save one.
    void ChooseFile(const Path& file) const;
    // Waits for a message that says so, and closes it.
    void Dismiss(Text part) const;
    void PressRemoteKey(RemoteKey key) const { SendToRemoteSocket(std::to_string(key)); }
    void SendToRemoteSocket(Text datagram) const;
    void ChooseFromTrayMenu(char accessKey) const;

    // What its user notices

    [[nodiscard]] bool GoesOnline() const { return Window(Caption("(オンライン)")).Appears(); }
    [[nodiscard]] bool GoesOffline() const { return Window(Caption("(オフライン)")).Appears(); }
    [[nodiscard]] bool ListsAsOnline(const CPhone& other, bool online = true) const;
    // The other's tone, from now on.
    [[nodiscard]] bool Hears(const CPhone& other);
    [[nodiscard]] bool HearsNothing();
    [[nodiscard]] bool Rings();
    // Moving pictures of the other's camera in the in-call window; its own show in the preview.
    [[nodiscard]] bool Sees(const CPhone& other) const;
    [[nodiscard]] bool LosesSightOf(const CPhone& other) const;
    // The main window is back in place of the in-call window, and ready for the next call.
    [[nodiscard]] bool ReturnsToIdle() const;

    // What an outside program can learn

    [[nodiscard]] bool Logs(Text part) const;
    // By the status marker, which takes up to two seconds a look; the windows tell sooner.
    [[nodiscard]] bool Reports(CallState state) const;

private:
    std::string Caption(Text state) const;

    Person m_person;
    CUserProfile m_profile;
    CDesktop m_desktop;
    CTestLoudspeaker& m_loudspeaker;
    CTestLoudspeaker& m_bell;
    CTestMicrophone& m_microphone;
    Path m_programFolder;
    Path m_command;
    Environment m_variables;
    std::list<CChildProcess> m_listProcess;
};

}  // namespace mirvale::test
