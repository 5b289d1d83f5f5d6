// The main window's handlers, behind the control connection of a phone that is logged in. A piece that begins with '!'
// is what the user does, a letter for each thing. Any other is a record: its kind, its command and its body.
#include "tests/Mirvale2Vesperin/logic/site/Site.h"
#include "tests/fuzz/frame/Fuzz.h"

namespace mirvale::test {
namespace {

constexpr std::size_t MOST_ACTIONS = 8;

constexpr std::pair<char, MenuButton> BUTTONS[] = {
    {'t', IDC_MENU_TALK},     {'e', IDC_MENU_END},           {'h', IDC_MENU_HOLD}, {'x', IDC_MENU_EXTENSION},
    {'r', IDC_MENU_TRANSFER}, {'f', IDC_MENU_FILE_TRANSFER}, {'c', IDC_MENU_CHAT},
};

void Act(CSite& site, CPhone& phone, char letter) {
    for (const auto& [key, button] : BUTTONS) {
        if (key == letter && phone.CanPress(button)) phone.Press(button);
    }
    if (letter == 'S' || letter == 'K') phone.Choose((letter == 'S' ? STRANGER : KEN).name, IDC_MENU_EX_BOOK);
    if (letter == 'a') phone.Logic().AcceptRecording();
    if (letter == 'w') site.Pass(6s);
}

// One letter stands for a sender that no mutation would hit upon.
std::string SpellOut(const CSite& site, const std::string& sender) {
    if (sender == "G") return site.gateway.Host();
    if (sender == "S" || sender == "K") return (sender == "S" ? STRANGER : KEN).Address();
    return sender;
}

void Say(CSite& site, const CPhone& phone, ByteView piece) {
    CByteReader reader(piece);
    const auto kind = static_cast<Kind>(reader.U8());
    const std::uint8_t command = reader.U8();
    site.stranger.address = SpellOut(site, reader.String());
    if (!reader.Ok()) return;

    // Nothing may lead the phone to a host that the input names.
    constexpr ControlCommand WITH_HOSTS[] = {CMD_CONNECT, CMD_EX_TALK, CMD_UDP_AUDIO_ADDR, CMD_UDP_IMAGE_ADDR,
                                             CMD_UDP_CHAT_ADDR};
    if (std::ranges::count(WITH_HOSTS, command)) return site.stranger.Send(phone, kind, command);

    CByteWriter body;
    body.Append(AsBytes(ToCp932(site.stranger.address))).U8(0).Append(piece.last(reader.Remaining()));
    if (body.Size() > MAX_RECORD_SIZE - HEADER_SIZE) return;
    CByteWriter record;
    WriteHeader(record, {.kind = kind, .command = command, .length = static_cast<std::uint16_t>(body.Size())});
    site.gateway.Inject(phone.address, record.Append(body.Release()).Release());
    Settle();
}

}  // namespace

void FuzzOne(ByteView input) {
    static CSite site;
    CPhone& phone = site.Add(TARO);
    phone.dialogs.file = phone.Folder() / "file";
    PutFile(phone.Folder() / "file", "chosen");

    std::string doneSoFar;
    for (const Bytes& piece : Pieces(input)) {
        if (AsChars(piece).starts_with('!')) {
            for (const char letter : AsChars(piece).substr(1, MOST_ACTIONS)) {
                Act(site, phone, letter);
                doneSoFar += letter;
            }
        } else {
            Say(site, phone, piece);
        }
    }
    const auto sendsFile = [](const SentRecord& record) {
        return record.header.kind == KIND_ENQ && record.header.command == CMD_FILE_TRANS_DATA;
    };
    Require(phone.devices.captures == 0 || doneSoFar.find_first_of("tx") != Text::npos, "only the user starts a talk");
    Require(std::ranges::none_of(site.gateway.sent, sendsFile) || doneSoFar.find('f') != Text::npos,
            "only the user sends a file");

    // An extension call and the call that is held each take a press.
    for (const char letter : Text("eee")) Act(site, phone, letter);
    Require(phone.State() == CALL_STATE_IDLE && phone.Call().CallPeers().empty() && phone.devices.tone.empty() &&
                !phone.devices.IsCapturing(),
            "hanging up leaves nothing");

    phone.Exit();
    site.phones.clear();
    site.gateway.sent.clear();
}

}  // namespace mirvale::test
