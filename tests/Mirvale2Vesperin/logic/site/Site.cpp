/*
 * Sets up the settings that all phones share, then moves phones and clocks together. The site must
 * be constructed before a phone starts, as the gateway list and the password are written there.
 */
#include "tests/Mirvale2Vesperin/logic/site/Site.h"

#include "shared/Paths.h"

namespace mirvale::test {

void UseGatewayList(std::vector<std::string> lines) {
    CreateDirectories(GetDataFolderPath());
    CNameService::SaveGatewayListOriginal(lines);
}

CSite::CSite(Text options) : gateway(options) {
    UseGatewayList({gateway.ListLine()});
    SetUserPw(CLocalGateway::PASSWORD);
    SetBootCount(1);
}

CPhone& CSite::Install(const User& user) {
    gateway.AddUser(user.Address());
    // A list never moves its elements, so references to earlier phones stay valid.
    return phones.emplace_back(user);
}

CPhone& CSite::Add(const User& user) {
    CPhone& phone = Install(user);
    phone.Start();
    return phone;
}

void CSite::Pass(Millis duration) {
    constexpr Millis STEP = 1s;
    // Pass(2500ms) advances by 1000, 1000 and 500 ms, so the phones can react to each other
    // between steps.
    for (; duration > 0ms; duration -= STEP) {
        for (CPhone& phone : phones) phone.clock.Advance(std::min(duration, STEP));
        Settle();
    }
}

void CSite::Connect(CPhone& caller, CPhone& callee) {
    caller.Dial(callee.name);
    callee.Press(IDC_MENU_TALK);
    for (CPhone& phone : phones) phone.AnswerQuestions(true);
}

void CSite::CallExtension(CPhone& caller, Text caption) {
    caller.Choose(caption, IDC_MENU_EX_BOOK);
    caller.Press(IDC_MENU_EXTENSION);
}

}  // namespace mirvale::test
