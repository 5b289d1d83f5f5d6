// Many calls, and users and a hostile peer who do things at random. MIRVALE_RANDOM_SEEDS=500 tries 500 seeds instead of
// the usual few; a seed that fails prints what was done.
#include <malloc.h>

#include <random>

#include "tests/Mirvale2Vesperin/logic/Office.h"

namespace mirvale::test {
namespace {

std::ptrdiff_t CountEntries(const Path& folder) {
    return std::distance(std::filesystem::directory_iterator(folder), {});
}

// Threads and descriptors.
std::pair<std::ptrdiff_t, std::ptrdiff_t> Resources() {
    return {CountEntries("/proc/self/task"), CountEntries("/proc/self/fd")};
}

// A thread that has been joined is listed for a moment longer.
testing::AssertionResult ResourcesReturnTo(std::pair<std::ptrdiff_t, std::ptrdiff_t> before) {
    const auto noMore = [&] { return Resources().first <= before.first && Resources().second <= before.second; };
    if (Eventually(noMore)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "threads and descriptors went from " << testing::PrintToString(before)
                                       << " to " << testing::PrintToString(Resources());
}

using Endurance = Office;

TEST_F(Endurance, TwoHundredCallsLeaveMemoryThreadsAndDescriptorsFlat) {
    const auto call = [&](int times) {
        for (int time = 0; time < times; ++time) {
            Connect(taro, hanako);
            ASSERT_TRUE(taro.devices.cameraOpen && hanako.devices.microphone);
            taro.devices.Speak();
            Pass(200ms);
            (time % 2 ? taro : hanako).Press(IDC_MENU_END);
            gateway.sent.clear();
            for (CPhone& phone : phones) phone.devices.played.clear();
        }
    };
    call(20);
    const auto resources = Resources();
    const std::size_t allocated = mallinfo2().uordblks;
    call(200);

    EXPECT_TRUE(ResourcesReturnTo(resources));
    // The allocator's caches count as used. Under a sanitizer nothing does, and its own leak check takes over.
    constexpr std::size_t CACHES = std::size_t{32} * 1024;
    EXPECT_LE(mallinfo2().uordblks, allocated + CACHES);
}

class RandomUse : public Office, public testing::WithParamInterface<int> {
protected:
    RandomUse() {
        Add(YUKI);
        for (CPhone& phone : phones) {
            PutFile(phone.Folder() / "private", PRIVATE_TEXT);
            m_mapIntent[&phone];
        }
    }

    void TakeStep() {
        CPhone& phone = *std::next(phones.begin(), Below(phones.size()));
        const int dice = Below(100);
        if (dice < 70) {
            UseWindows(phone);
        } else if (dice < 94) {
            Attack(phone);
        } else if (dice < 99) {
            Note(phone, "time passes");
            for (const CPhone& each : phones) each.devices.Speak();
            Pass(OneOf<Millis>({200ms, 1s, 6s, 31s}));
        } else {
            Disconnect(phone);
        }
        // Otherwise the next step crosses this one's records on the line.
        if (Below(4) != 0) Settle();
        CheckPromises();
    }

    // What has happened so far.
    void TakeAsIntended() {
        for (auto& [phone, intent] : m_mapIntent) intent = {phone->devices.IsCapturing(), phone->devices.captures};
    }

    void HangUpEverywhere() {
        gateway.unplugged.clear();
        Settle();
        // An extension call, an invitation and the talk behind them each take a press.
        for (int press = 0; press < 3; ++press) {
            for (CPhone& phone : phones) {
                if (phone.State() != CALL_STATE_IDLE) phone.Press(IDC_MENU_END);
            }
        }
    }

    // A chat socket lasts until the logout, and goes with it if its partner has a window.
    void LogOutEverywhere() {
        Pass(36s);
        for (const CPhone& phone : phones) stranger.Send(phone, KIND_ENQ, CMD_CHAT);
        gateway.Stop();
    }

    std::string m_strStory;

private:
    static constexpr Text PRIVATE_TEXT = "for nobody's eyes";

    // What a user has asked for since the phone was last idle.
    struct Intent {
        bool call = false;
        int captures = 0;
        std::string fileFor;
    };

    int Below(std::size_t limit) { return static_cast<int>(m_random() % limit); }

    template <class Item>
    Item OneOf(std::initializer_list<Item> items) {
        return items.begin()[Below(items.size())];
    }

    void Note(const CPhone& phone, Text what) {
        m_strStory.append(Format("%s in state %d: ", phone.name.c_str(), phone.State())).append(what) += '\n';
    }

    void UseWindows(CPhone& phone) {
        // A modal dialog takes the input.
        if (m_setInDialog.contains(&phone)) return;
        if (phone.recordPopup.mode == POPUP_MODE_RECORD_REQUEST && Below(2)) {
            return Below(2) ? phone.Logic().AcceptRecording() : phone.Logic().RefuseRecording();
        }
        // Those that lead deeper into a call come up more often than the one that ends it.
        const MenuButton button =
            OneOf({IDC_MENU_TALK, IDC_MENU_TALK, IDC_MENU_TALK, IDC_MENU_HOLD, IDC_MENU_HOLD, IDC_MENU_EXTENSION,
                   IDC_MENU_EXTENSION, IDC_MENU_EXTENSION, IDC_MENU_EXTENSION, IDC_MENU_EXTENSION, IDC_MENU_TRANSFER,
                   IDC_MENU_FILE_TRANSFER, IDC_MENU_EDIT, IDC_MENU_END, IDC_MENU_END});
        if (!phone.CanPress(button)) return;
        const User& user = OneOf({TARO, HANAKO, JIRO, YUKI, STRANGER});
        const bool group = Below(8) == 0;
        const bool common = group || (button != IDC_MENU_EDIT && Below(4) != 0);
        phone.Choose(group ? GROUP_NAME : user.name, common ? IDC_MENU_EX_BOOK : IDC_MENU_MY_BOOK);
        Note(phone, Format("presses %d for %s", button, std::string(group ? GROUP_NAME : user.name).c_str()));

        Intent& intent = m_mapIntent.at(&phone);
        const bool sends = button == IDC_MENU_FILE_TRANSFER && phone.State() == CALL_STATE_IDLE;
        if (button == IDC_MENU_TALK || button == IDC_MENU_EXTENSION) intent.call = true;
        // A group is nobody to send a file to, even when only one of its members is left once the user is left out.
        if (sends) intent.fileFor = group ? "" : user.Address();
        phone.dialogs.file = phone.Folder() / (sends ? "chosen" : "received");
        if (sends) PutFile(phone.Folder() / "chosen", std::string(Below(40'000), 'x'));
        phone.dialogs.answersOk = Below(8) != 0;
        phone.dialogs.whileOpen = [this] {
            while (Below(3) == 0) TakeStep();
        };
        m_setInDialog.insert(&phone);
        phone.Logic().OnCommand(button);
        m_setInDialog.erase(&phone);
    }

    void Attack(CPhone& phone) {
        stranger.codec = Below(10) ? "IPP_G722.1" : OneOf({"IPP_AMRWB", "none"});
        stranger.terminalType = Below(10) ? OWN_TERMINAL_TYPE : OneOf<std::uint16_t>({50, TERMINAL_TYPE_RECORDER});
        stranger.conferenceMode = Below(3);
        stranger.others = {OneOf({gateway.Host(), TARO.Address(), JIRO.Address(), stranger.address})};
        stranger.fileName = phone.Folder() / "private";

        // Single records seldom get far, so it also says whole runs of them.
        const ControlCommand family = OneOf({CMD_NEGOTIATION, CMD_MT_NEGOTIATION, CMD_EX_NEGOTIATION});
        const Kind kind = OneOf({KIND_ENQ, KIND_ENQ, KIND_ACK, KIND_ACK, KIND_NAK});
        const auto say = [&](Kind as, int command) {
            Note(phone, Format("hears %02X of kind %02X, mode %d", command, as, stranger.conferenceMode));
            stranger.Post(phone,
                          Below(20) ? stranger.WholeRecord(phone, as, command) : stranger.Record(phone, as, command));
        };
        say(KIND_ENQ, CMD_STATUS_NOTIFY);
        switch (Below(5)) {
        case 0:
            for (int step = 0, steps = 1 + Below(6); step < std::min(steps, 4); ++step) say(kind, family + step);
            if (Below(2)) break;
            [[fallthrough]];
        case 1:
            say(OneOf({KIND_ENQ, KIND_ACK, kind}), CommandOf(family, Step::Talk));
            for (const int command : {CMD_UDP_AUDIO_ADDR, CMD_UDP_IMAGE_ADDR, CMD_UDP_AUDIO_INIT, CMD_UDP_IMAGE_INIT}) {
                say(KIND_ENQ, command);
            }
            break;
        case 2: say(kind, family + Below(10)); break;
        case 3: say(kind, CMD_FILE_TRANS + Below(3)); break;
        default: say(kind, COMMAND_TABLE[Below(std::size(COMMAND_TABLE))].command);
        }
    }

    void Disconnect(const CPhone& phone) {
        const bool cut = Below(2);
        Note(phone, cut ? "is cut off" : "is unplugged or plugged in");
        if (cut) return gateway.Cut(phone.address);
        if (std::exchange(gateway.unplugged, {}).empty()) gateway.unplugged = {phone.address};
    }

    void CheckPromises() {
        for (const SentRecord& record : std::exchange(gateway.sent, {})) {
            if (record.header.command != CMD_FILE_TRANS_DATA || record.header.kind != KIND_ENQ) continue;
            const CPhone& sender = *std::ranges::find(phones, record.from, &CPhone::address);
            ASSERT_EQ(record.to, m_mapIntent.at(&sender).fileFor) << m_strStory;
            ASSERT_EQ(AsChars(record.data).find(PRIVATE_TEXT), Text::npos) << m_strStory;
        }
        for (auto& [phone, intent] : m_mapIntent) {
            const bool opened = std::exchange(intent.captures, phone->devices.captures) != phone->devices.captures;
            ASSERT_TRUE(intent.call || !(opened || phone->devices.IsCapturing())) << phone->name << '\n' << m_strStory;
            ASSERT_EQ(phone->State() == CALL_STATE_IDLE || phone->State() == CALL_STATE_SETTING,
                      phone->Call().CallPeers().empty() && phone->State() != CALL_STATE_FILE_TRANSFER)
                << phone->name << '\n'
                << m_strStory;
            if (phone->State() == CALL_STATE_IDLE) intent.call = false;
        }
    }

    std::mt19937 m_random{static_cast<unsigned>(GetParam())};
    std::map<const CPhone*, Intent> m_mapIntent;
    std::set<const CPhone*> m_setInDialog;
};

TEST_P(RandomUse, NothingIsCapturedOrSentUnaskedAndHangingUpLeavesNothing) {
    constexpr int STEPS = 500;
    // The libraries keep a thread or a descriptor from their first use.
    Connect(taro, hanako);
    taro.Press(IDC_MENU_END);
    LogOutEverywhere();
    const auto resources = Resources();
    gateway.Start();
    Pass(30s);

    // Chance alone seldom gets as far as a conference or an extension call, so most seeds begin on the way there.
    const int start = GetParam() % 4;
    if (start >= 1) Connect(taro, hanako);
    if (start == 2) taro.Dial(jiro.name);
    if (start == 3) {
        taro.Press(IDC_MENU_HOLD);
        CallExtension(taro, jiro.name);
    }
    TakeAsIntended();

    for (int step = 0; step < STEPS && !HasFailure(); ++step) TakeStep();
    HangUpEverywhere();
    for (const CPhone& phone : phones) ASSERT_TRUE(IsAtRest(phone)) << '\n' << m_strStory;
    LogOutEverywhere();
    EXPECT_TRUE(ResourcesReturnTo(resources)) << '\n' << m_strStory;
}

int SeedCount() {
    constexpr int USUAL = 8;
    const char* wanted = std::getenv("MIRVALE_RANDOM_SEEDS");
    return wanted ? LeadingInt(wanted) : USUAL;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomUse, testing::Range(0, SeedCount()));

}  // namespace
}  // namespace mirvale::test
