/*
 * Gives each setting of the program a typed getter and, for most, a setter. A Key constant ties a
 * setting to its section, name and fallback, and the Read and Write overloads turn it into calls
 * of ReadSetting and WriteSetting. Nothing is cached here, so each getter asks the store anew. The
 * password, the data folder and the numbered capture devices need more than a plain key and have
 * functions of their own.
 */
#include "shared/Settings.h"

#include "platform/DataProtection.h"
#include "platform/Folders.h"
#include "platform/SettingsStore.h"

namespace mirvale {
namespace {

constexpr Text SETTING = "SETTING";
constexpr Text SYSTEM = "SYSTEM";
constexpr Text CHAT = "CHAT";

// The value type selects the overload of Read and Write, so a number cannot be written under a
// text key by mistake.
template <class Value>
struct Key {
    Text section;
    Text name;
    // Returned when the store has no value; Read does not write it back.
    Value fallback;
};

// Holds what ProtectText made of the password, so it is to be read through GetUserPw and not
// directly.
constexpr Key<Text> USER_PW{SETTING, "USER_PW", ""};
constexpr Key<int> CAP_SIZE_WIDTH{SETTING, "CAP_SIZE_WIDTH", 320};
constexpr Key<int> CAP_SIZE_HEIGHT{SETTING, "CAP_SIZE_HEIGHT", 240};
constexpr Key<int> GATEWAY_ENABLE{SETTING, "GATEWAY_ENABLE", 0};
constexpr Key<Text> USER_ID{SETTING, "USER_ID", "no user id"};
constexpr Key<Text> CLIENT_NAME{SETTING, "CLIENT_NAME", "no name"};
constexpr Key<Text> PUBLIC_NAME{SETTING, "PUBLIC_NAME", ""};
constexpr Key<int> RECORD_PERMIT{SETTING, "RECORD_PERMIT", 0};
constexpr Key<int> RECORD_IMAGE_SEND{SETTING, "RECORD_IMAGE_SEND", 0};
constexpr Key<int> RECORD_IMAGE_RECV{SETTING, "RECORD_IMAGE_RECV", 0};
constexpr Key<int> RECORD_AUDIO_SEND{SETTING, "RECORD_AUDIO_SEND", 0};
constexpr Key<int> RECORD_AUDIO_RECV{SETTING, "RECORD_AUDIO_RECV", 0};
constexpr Key<int> IMAGE_PROC{SETTING, "IMAGE_PROC", 1};
constexpr Key<int> AUDIO_PROC{SETTING, "AUDIO_PROC", 1};
constexpr Key<int> DSP_MODE{SETTING, "DSP_MODE", 0};
constexpr Key<int> CAP_VISIBLE{SETTING, "CAP_VISIBLE", 1};
constexpr Key<Text> REC_DEVICE{SETTING, "REC_DEVICE", ""};
constexpr Key<Text> PLAY_DEVICE{SETTING, "PLAY_DEVICE", ""};
constexpr Key<Text> OUTSIDE_DEVICE{SETTING, "OUTSIDE_DEVICE", ""};
constexpr Key<int> HISTORY_MAX{SETTING, "HISTORY_MAX", 200};
constexpr Key<int> BACK_BUTTON{SETTING, "BACK_BUTTON", 1};
constexpr Key<int> GUIDANCE{SETTING, "GUIDANCE", 1};
constexpr Key<int> BOOT_COUNT{SETTING, "BOOT_COUNT", 0};
// The one key outside the SETTING and CHAT sections. Its fallback is 65536 in decimal, the form in
// which Write stores numbers.
constexpr Key<int> APP_VERSION{SYSTEM, "APP_VERSION", 0x10000};
constexpr Key<int> CHAT_INPUT_TAB_CHAR_NUM{CHAT, "CHAT_INPUT_TAB_CHAR_NUM", 4};
constexpr Key<int> CHAT_INPUT_ENTER_MODE{CHAT, "CHAT_INPUT_ENTER_MODE", 0};
constexpr Key<int> CHAT_DLG_SPLIT_POS{CHAT, "CHAT_DLG_SPLIT_POS", 600};
constexpr Key<int> CHAT_DLG_HEIGHT{CHAT, "CHAT_DLG_HEIGHT", 480};
constexpr Key<int> CHAT_DLG_WIDTH{CHAT, "CHAT_DLG_WIDTH", 320};
constexpr Key<Text> CHAT_FONT_FACE_NAME{CHAT, "CHAT_FONT_FACE_NAME", ""};
constexpr Key<int> CHAT_FONT_HEIGHT{CHAT, "CHAT_FONT_HEIGHT", 0};
constexpr Key<int> CHAT_FONT_WEIGHT{CHAT, "CHAT_FONT_WEIGHT", 0};
constexpr Key<int> CHAT_FONT_ITALIC{CHAT, "CHAT_FONT_ITALIC", 0};
constexpr Key<int> CHAT_FONT_UNDERLINE{CHAT, "CHAT_FONT_UNDERLINE", 0};
constexpr Key<int> CHAT_FONT_STRIKE_OUT{CHAT, "CHAT_FONT_STRIKE_OUT", 0};
constexpr Key<int> CHAT_FONT_CHAR_SET{CHAT, "CHAT_FONT_CHAR_SET", 0};
constexpr Key<int> CHAT_FONT_TEXT_COLOR{CHAT, "CHAT_FONT_TEXT_COLOR", 0};

// The fallback serves only when there is no value at all; a stored empty text is returned as
// empty.
std::string Read(const Key<Text>& key) {
    return ReadSetting(key.section, key.name).value_or(std::string(key.fallback));
}

// Once a text is stored, LeadingInt alone decides the number, and the fallback plays no part even
// if the text holds no digits.
int Read(const Key<int>& key) {
    const std::optional<std::string> text = ReadSetting(key.section, key.name);
    return text ? LeadingInt(*text) : key.fallback;
}

bool Write(const Key<Text>& key, Text value) {
    return WriteSetting(key.section, key.name, value);
}

// Stored as decimal text without a range check, so limits are up to the callers.
bool Write(const Key<int>& key, int value) {
    return WriteSetting(key.section, key.name, std::to_string(value));
}

// The first device has no number in its name: index 0 gives "CAP_DEVICE", index 1 gives
// "CAP_DEVICE_1".
std::string CapDeviceKey(int index) {
    return index == 0 ? "CAP_DEVICE" : Format("CAP_DEVICE_%d", index);
}

}  // namespace

// The key is built on each call because its fallback depends on a folder found at run time. The
// fallback views a temporary path, which lasts until Read has returned its own copy.
Path GetDataFolderPath() {
    return Read({SETTING, "DATA_FOLDER_PATH", Text((MakerDataFolder() / "Mirvale2").native())});
}

// Text that UnprotectText cannot turn back is returned as stored, which also covers the empty
// fallback.
std::string GetUserPw() {
    const std::string stored = Read(USER_PW);
    return UnprotectText(stored).value_or(stored);
}

// When protecting fails, nothing is written and the earlier value stays.
bool SetUserPw(Text password) {
    const std::optional<std::string> stored = ProtectText(password);
    return stored && Write(USER_PW, *stored);
}

// The two sides fall back separately: with only a width of 640 stored, the result is 640 by 240.
CaptureSize GetCapSize() {
    return {Read(CAP_SIZE_WIDTH), Read(CAP_SIZE_HEIGHT)};
}

// The height is not tried when the width fails. When only the height fails, false is returned
// although the new width is already stored.
bool SetCapSize(CaptureSize size) {
    return Write(CAP_SIZE_WIDTH, size.width) && Write(CAP_SIZE_HEIGHT, size.height);
}

// Goes to the store directly, since the name is put together at run time and no constant key fits.
// A device that was never set gives an empty name.
std::string GetCapDevice(int index) {
    return ReadSetting(SETTING, CapDeviceKey(index)).value_or("");
}

// Must use the same CapDeviceKey as the getter, or a stored device would not be found again.
bool SetCapDevice(Text name, int index) {
    return WriteSetting(SETTING, CapDeviceKey(index), name);
}

// clang-format off
int GetGatewayEnable() { return Read(GATEWAY_ENABLE); }
// This and the setters below return what the store reports; false means that the value may not
// have been kept.
bool SetGatewayEnable(int value) { return Write(GATEWAY_ENABLE, value); }
// Without a stored id this gives "no user id", so a test for empty text does not detect a missing
// one.
std::string GetUserId() { return Read(USER_ID); }
bool SetUserId(Text value) { return Write(USER_ID, value); }
// Gives "no name" when unset, unlike GetPublicName, which then gives empty text.
std::string GetClientName() { return Read(CLIENT_NAME); }
bool SetClientName(Text value) { return Write(CLIENT_NAME, value); }
std::string GetPublicName() { return Read(PUBLIC_NAME); }
bool SetPublicName(Text value) { return Write(PUBLIC_NAME, value); }
// The permit and the four recording switches after it are independent keys; setting one leaves the
// others as they are.
int GetRecordPermit() { return Read(RECORD_PERMIT); }
bool SetRecordPermit(int value) { return Write(RECORD_PERMIT, value); }
int GetRecordImageSend() { return Read(RECORD_IMAGE_SEND); }
bool SetRecordImageSend(int value) { return Write(RECORD_IMAGE_SEND, value); }
int GetRecordImageRecv() { return Read(RECORD_IMAGE_RECV); }
bool SetRecordImageRecv(int value) { return Write(RECORD_IMAGE_RECV, value); }
int GetRecordAudioSend() { return Read(RECORD_AUDIO_SEND); }
bool SetRecordAudioSend(int value) { return Write(RECORD_AUDIO_SEND, value); }
int GetRecordAudioRecv() { return Read(RECORD_AUDIO_RECV); }
bool SetRecordAudioRecv(int value) { return Write(RECORD_AUDIO_RECV, value); }
int GetImageProc() { return Read(IMAGE_PROC); }
bool SetImageProc(int value) { return Write(IMAGE_PROC, value); }
int GetAudioProc() { return Read(AUDIO_PROC); }
bool SetAudioProc(int value) { return Write(AUDIO_PROC, value); }
int GetDspMode() { return Read(DSP_MODE); }
bool SetDspMode(int value) { return Write(DSP_MODE, value); }
int GetCapVisible() { return Read(CAP_VISIBLE); }
bool SetCapVisible(int value) { return Write(CAP_VISIBLE, value); }
// Empty when no device was chosen, as with the two device getters that follow.
std::string GetRecDevice() { return Read(REC_DEVICE); }
bool SetRecDevice(Text value) { return Write(REC_DEVICE, value); }
std::string GetPlayDevice() { return Read(PLAY_DEVICE); }
bool SetPlayDevice(Text value) { return Write(PLAY_DEVICE, value); }
std::string GetOutsideDevice() { return Read(OUTSIDE_DEVICE); }
bool SetOutsideDevice(Text value) { return Write(OUTSIDE_DEVICE, value); }
// Has no setter here, so the value is 200 unless the store holds another.
int GetHistoryMax() { return Read(HISTORY_MAX); }
int GetBackButton() { return Read(BACK_BUTTON); }
bool SetBackButton(int value) { return Write(BACK_BUTTON, value); }
int GetGuidance() { return Read(GUIDANCE); }
bool SetGuidance(int value) { return Write(GUIDANCE, value); }
// Only reads the count; a caller that counts a start must add one and store the sum with
// SetBootCount.
int GetBootCount() { return Read(BOOT_COUNT); }
bool SetBootCount(int value) { return Write(BOOT_COUNT, value); }
int GetAppVersion() { return Read(APP_VERSION); }
bool SetAppVersion(int value) { return Write(APP_VERSION, value); }
// Read-only as well, with a fallback of 4.
int GetChatInputTabCharNum() { return Read(CHAT_INPUT_TAB_CHAR_NUM); }
int GetChatInputEnterMode() { return Read(CHAT_INPUT_ENTER_MODE); }
bool SetChatInputEnterMode(int value) { return Write(CHAT_INPUT_ENTER_MODE, value); }
int GetChatDlgSplitPos() { return Read(CHAT_DLG_SPLIT_POS); }
bool SetChatDlgSplitPos(int value) { return Write(CHAT_DLG_SPLIT_POS, value); }
int GetChatDlgHeight() { return Read(CHAT_DLG_HEIGHT); }
bool SetChatDlgHeight(int value) { return Write(CHAT_DLG_HEIGHT, value); }
int GetChatDlgWidth() { return Read(CHAT_DLG_WIDTH); }
bool SetChatDlgWidth(int value) { return Write(CHAT_DLG_WIDTH, value); }
// The font is spread over eight keys, each written by itself, so a change of font takes several
// calls, and a failure halfway leaves old and new values mixed.
std::string GetChatFontFaceName() { return Read(CHAT_FONT_FACE_NAME); }
bool SetChatFontFaceName(Text value) { return Write(CHAT_FONT_FACE_NAME, value); }
// Without a stored font, the height and the other numbers are 0 and the face name is empty, so
// callers must cope with these as a font that was never chosen.
int GetChatFontHeight() { return Read(CHAT_FONT_HEIGHT); }
bool SetChatFontHeight(int value) { return Write(CHAT_FONT_HEIGHT, value); }
int GetChatFontWeight() { return Read(CHAT_FONT_WEIGHT); }
bool SetChatFontWeight(int value) { return Write(CHAT_FONT_WEIGHT, value); }
int GetChatFontItalic() { return Read(CHAT_FONT_ITALIC); }
bool SetChatFontItalic(int value) { return Write(CHAT_FONT_ITALIC, value); }
int GetChatFontUnderline() { return Read(CHAT_FONT_UNDERLINE); }
bool SetChatFontUnderline(int value) { return Write(CHAT_FONT_UNDERLINE, value); }
int GetChatFontStrikeOut() { return Read(CHAT_FONT_STRIKE_OUT); }
bool SetChatFontStrikeOut(int value) { return Write(CHAT_FONT_STRIKE_OUT, value); }
int GetChatFontCharSet() { return Read(CHAT_FONT_CHAR_SET); }
bool SetChatFontCharSet(int value) { return Write(CHAT_FONT_CHAR_SET, value); }
// Passed through as a plain int; nothing here interprets or limits the color.
int GetChatFontTextColor() { return Read(CHAT_FONT_TEXT_COLOR); }
bool SetChatFontTextColor(int value) { return Write(CHAT_FONT_TEXT_COLOR, value); }
// clang-format on

}  // namespace mirvale
