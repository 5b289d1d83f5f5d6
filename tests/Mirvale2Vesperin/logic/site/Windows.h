// Windows without a screen: they keep what the phone's logic tells them, and answer its questions as the test says.
#pragma once

#include <algorithm>
#include <atomic>
#include <map>

#include "Mirvale2Vesperin/mainwindow/PhoneViews.h"
#include "MirvaleCommon/devices/PictureSurface.h"
#include "platform/Mailbox.h"

namespace mirvale::test {

using Texts = std::vector<std::string>;

// Keeps the last value of each thing it is told. `disabled` stores the opposite of `enable`, so
// that a button never mentioned, which a map lookup creates as false, reads as enabled.
struct CMenu final : CMenuView {
    void Show() override { shown = true; }
    void Hide() override { shown = false; }
    bool IsShown() const override { return shown; }
    void SetCaption(Text text) override { caption = text; }
    void SetStatusText(Text text) override { status = text; }
    void EnableButton(MenuButton button, bool enable) override { disabled[button] = !enable; }
    void ShowBackButton(bool) override {}
    // CPhone::Choose() looks for its captions in this page, so it finds only what was shown last.
    void ShowPage(const BookPage& shownPage) override { page = shownPage; }

    bool shown = false;
    std::string caption, status;
    std::map<MenuButton, bool> disabled;
    BookPage page;
};

// Stands for one picture area and counts what is presented to it; the pictures themselves are
// dropped.
struct CPane final : CPictureSurface {
    PictureSize Size() const override { return {16, 12}; }
    void Present(PreparedPicture) override { ++pictures; }
    void Clear() override {}

    // Atomic, so that pictures may be presented on another thread than the one that reads the
    // count.
    std::atomic<int> pictures = 0;
};

struct CTalkWindow final : CTalkView {
    // generate() calls make_shared anew for each slot. Filling the array with one pointer would
    // make all slots share a single count.
    CTalkWindow() { std::ranges::generate(panes, std::make_shared<CPane>); }

    void Show() override { shown = true; }
    void Hide() override { shown = false; }
    void SetCaption(Text text) override { caption = text; }
    void SetPartnerName(Text, Text name) override { partner = name; }
    void SetPartnerType50(bool type50) override { partnerType50 = type50; }
    void SetStatusText(Text text) override { status = text; }
    void EnableButton(TalkButton button, bool enable) override { disabled[button] = !enable; }
    void SetSingleLayout(bool single) override { singleLayout = single; }
    void SetDspMode(DspMode mode) override { dspMode = mode; }
    void ShowTalkControls() override {}
    void OnFourPicture() override {}
    void ShowAllSlots() override {}
    void SetSlotImage(int, SlotImage) override {}
    void HoldPictures(bool) override {}
    // A slot outside the array throws instead of returning a null pane.
    std::shared_ptr<CPictureSurface> GetSlotPane(int slot) override { return panes.at(slot); }
    // There is no pane for the phone's own picture, so `panes` counts only what is presented to
    // the slots.
    std::shared_ptr<CPictureSurface> GetOwnPane() override { return nullptr; }
    void ShowRecordButton(bool show) override { recordButtonShown = show; }
    void SetRecording(bool on) override { recording = on; }
    void SetPartnerRecording(bool on) override { partnerRecording = on; }
    void StartRecordMarkTimer() override {}
    void StopRecordMarkTimer() override {}
    void ShowRecordMark(bool) override {}

    bool shown = false, singleLayout = true, recordButtonShown = false, recording = false, partnerRecording = false;
    std::string caption, partner, status;
    std::optional<DspMode> dspMode;
    std::optional<bool> partnerType50;  // nothing until it is told
    std::map<TalkButton, bool> disabled;
    std::array<std::shared_ptr<CPane>, PANES> panes;
};

// `mode` tells whether the popup is open and as what; CPhone::CanPress() relies on it to accept a
// file request from the popup.
struct CPopup final : CPopupView {
    void Show(PopupMode newMode, Text newText) override { std::tie(mode, text) = std::pair(newMode, newText); }
    // Assigning a fresh object empties the mode and the text together, so nothing of the last
    // popup is left to be mistaken for a new one.
    void Hide() override { *this = {}; }
    void SetProgressRange(int, int) override {}
    void SetProgressPos(int) override {}

    std::optional<PopupMode> mode;  // nothing while it is hidden
    std::string text;
};

// Enters itself in the list when built and leaves it when destroyed, so a test can reach windows
// that the logic owns. The list holds bare pointers and must outlive the windows; in CPhone it
// does, because `m_logic` is declared after `dialogs` and so destroyed before it.
struct CChatWindow final : CChatView {
    explicit CChatWindow(std::vector<CChatWindow*>& list) : all(list) { all.push_back(this); }
    ~CChatWindow() override { std::erase(all, this); }
    // A copy would not be in the list, yet its destructor would search there.
    CChatWindow(const CChatWindow&) = delete;
    CChatWindow& operator=(const CChatWindow&) = delete;

    void SetParties(const ChatParties& both) override { parties = both; }
    // Only whether there is a version is kept, not which one.
    void SetPartnerVersion(std::optional<std::uint32_t> version) override { partnerOnline = version.has_value(); }
    void Show() override { shown = true; }
    bool IsShown() const override { return shown; }
    void AddText(Text text) override { texts.emplace_back(text); }
    void EnableSendButton(bool enable) override { maySend = enable; }

    std::vector<CChatWindow*>& all;  // those that the phone keeps
    ChatParties parties;
    bool partnerOnline = false, shown = false, maySend = true;
    Texts texts;
};

// Handles two sorts of question. Modal ones go through RunModal() and return the prepared answer
// at once; those from Ask() return an id and stay in `questions` until Answer() or Withdraw()
// removes them.
struct CDialogs final : CDialogViews {
    void ShowError(Text message, int retry) override {
        errors.emplace_back(message);
        retryCode = retry;
    }
    void ShowNotice(Text message) override { notices.emplace_back(message); }
    void ShowWarning(Text message) override { notices.emplace_back(message); }
    bool Confirm(Text asked) override {
        // Stored before the dialog runs, so that `whileOpen` can already read it.
        question = asked;
        return RunModal();
    }
    QuestionId Ask(Text asked, std::function<void(bool)> onAnswer) override {
        // Ids start at 1 and only rise, so the order of the map is the order of asking.
        questions.emplace(++lastQuestion, OpenQuestion{std::string(asked), std::move(onAnswer)});
        return lastQuestion;
    }
    void Withdraw(QuestionId id) override { questions.erase(id); }
    bool AskForUpdate(Text, Text) override { return false; }
    // Confirming while `file` is unset gives the same result as cancelling.
    std::optional<Path> ChooseFileToSend() override { return RunModal() ? file : std::nullopt; }
    std::optional<Path> ChooseFileToSave(Text name) override {
        proposedName = name;
        // Saving and sending share `file`, so a test that does both has to set it anew if the
        // paths differ.
        return ChooseFileToSend();
    }
    bool RaiseOpenDialog() override { return false; }
    void RunEditor(CMyPhoneBook&) override { RunModal(); }
    void RunSearch(const CMyPhoneBook&) override { RunModal(); }
    bool RunSettings(bool) override { return RunModal(); }
    std::optional<HistoryChoice> RunHistory(CMyPhoneBook&, Task) override {
        return RunModal() ? historyChoice : std::nullopt;
    }
    void CloseHistory() override {}
    void SetSearchResult(const Texts& entries) override { searchResult = entries; }
    void SetGatewaySearchResult(const std::optional<FoundGateway>& found) override { gatewayResults.push_back(found); }
    std::unique_ptr<CChatView> CreateChatView() override { return std::make_unique<CChatWindow>(chats); }

    // Answers the open questions that nobody waits for, oldest first.
    void Answer(bool yes) {
        while (!questions.empty()) questions.extract(questions.begin()).mapped().onAnswer(yes);
    }
    Texts OpenQuestions() const {
        Texts texts;
        for (const auto& [id, open] : questions) texts.push_back(open.text);
        return texts;
    }

    bool RunModal() {
        // The task is taken out before it runs; a modal dialog that it opens itself would
        // otherwise run it again, without end.
        if (const Task meanwhile = std::exchange(whileOpen, nullptr)) meanwhile();
        // Read after the task, which may therefore still change the answer of the dialog it runs
        // in.
        return answersOk;
    }

    // What the user will do. `whileOpen` is what happens while the next modal dialog is open.
    Task whileOpen;
    // Holds for every modal dialog until a test changes it; it is not used up like `whileOpen`.
    bool answersOk = true;
    std::optional<Path> file;
    std::optional<HistoryChoice> historyChoice;

    Texts errors, notices, searchResult;
    std::vector<std::optional<FoundGateway>> gatewayResults;
    int retryCode = NO_RETRY;
    std::string question, proposedName;
    struct OpenQuestion {
        std::string text;
        std::function<void(bool)> onAnswer;
    };
    // Answer() takes an entry out before calling it, so a callback may ask or withdraw others. A
    // question asked from within a callback is answered in the same round.
    std::map<QuestionId, OpenQuestion> questions;
    QuestionId lastQuestion = 0;
    std::vector<CChatWindow*> chats;
};

// Records what the logic wants of the desktop and does none of it.
struct CDesktop final : CDesktopView {
    // Any icon but the normal one counts as blinking.
    void SetTrayIcon(TrayIcon icon) override { blinking = icon != TrayIcon::Normal; }
    void InhibitScreenSaver(bool inhibit) override { screenSaverInhibited = inhibit; }
    void ShowWaitCursor(bool) override {}
    Size GetScreenSize() const override { return {1280, 1024}; }
    // Only noted: the logic lives on until the test calls CPhone::Exit(), and nothing here sets
    // the flag back.
    void PostExit() override { exiting = true; }

    bool blinking = false, screenSaverInhibited = false, exiting = false;
};

}  // namespace mirvale::test
