#include "Mirvale2Vesperin/mainwindow/session/MarkerFiles.h"

#include "shared/Paths.h"

namespace mirvale {
namespace {

constexpr Text INSTAPP = "INSTAPP";
constexpr Text TALKADDR = "TALKADDR";
constexpr Text ENDAPP = "ENDAPP";
constexpr Text BOOTAPP = "BOOTAPP";
constexpr Text STSREQ = "STSREQ";
constexpr Text STSANS = "STSANS";

bool Write(const Path& file, Text text) {
    return WriteFileAtomically(file, AsBytes(ToCp932(text)));
}

std::optional<std::string> ReadFirstLine(const Path& file) {
    const std::optional<Bytes> content = ReadFile(file);
    if (!content) return std::nullopt;
    const std::string_view text = AsChars(*content);
    return FromCp932(text.substr(0, text.find_first_of("\r\n")));
}

}  // namespace

std::string GetApplicationName() {
    return GetModulePath().filename();
}

bool WriteInstApp(const Path& dataFolder) {
    // Writing it anew would make every start wait for the disk.
    return ReadInstApp(dataFolder) == GetApplicationName() || Write(dataFolder / INSTAPP, GetApplicationName());
}

std::optional<std::string> ReadInstApp(const Path& dataFolder) {
    return ReadFirstLine(dataFolder / INSTAPP);
}

bool WriteTalkAddress(const Path& dataFolder, Text address) {
    return Write(dataFolder / TALKADDR, address);
}

std::optional<std::string> ReadTalkAddress(const Path& dataFolder) {
    return ReadFirstLine(dataFolder / TALKADDR);
}

void DeleteTalkAddress(const Path& dataFolder) {
    RemoveFile(dataFolder / TALKADDR);
}

bool WriteEndApp(const Path& dataFolder) {
    return Write(dataFolder / ENDAPP, "END");
}

bool ReadEndApp(const Path& dataFolder) {
    return FileExists(dataFolder / ENDAPP);
}

void DeleteEndApp(const Path& dataFolder) {
    RemoveFile(dataFolder / ENDAPP);
}

// The path stays in the file system's own bytes, or it would name no file.
bool WriteBootApp(const Path& dataFolder, Text option) {
    return WriteFileAtomically(dataFolder / BOOTAPP, AsBytes(GetModulePath().string().append("\n").append(option)));
}

bool ExistStatusRequest(const Path& dataFolder) {
    return FileExists(dataFolder / STSREQ);
}

void DeleteStatusRequest(const Path& dataFolder) {
    RemoveFile(dataFolder / STSREQ);
}

bool WriteStatusAnswer(const Path& dataFolder, int callState) {
    return Write(dataFolder / STSANS, std::to_string(callState));
}

}  // namespace mirvale
