#include "Mirvale2Vesperin/mainwindow/update/OnlineUpdate.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "platform/Http.h"
#include "shared/Log.h"
#include "shared/Paths.h"
#include "shared/Settings.h"
#include "shared/Staging.h"

namespace mirvale {
namespace {

constexpr Text PROC_VERSION_UPDATE = "CDialogMenu::ProcVersionUpdate()";
constexpr Text UPDATER_NAME = "Mirvale2UpdWan";

// Every start waits for the version file. With the loading of TLS, this keeps the delay within five seconds.
constexpr Millis VERSION_LIMIT = 4500ms;
constexpr Millis FILE_LIST_LIMIT = 30s;
constexpr Millis FILE_LIMIT = 30min;

void LogInternetError(Text where, const HttpResult& result) {
    WriteLogERR(where, "CInternetException", Format("ERROR : %s\n", result.errorText.c_str()));
}

std::uint32_t ParseVersion(const std::string& line) {
    constexpr int HEXADECIMAL = 16;
    const long long version = std::strtoll(line.c_str(), nullptr, HEXADECIMAL);
    return std::in_range<std::uint32_t>(version) ? version : 0;
}

std::string Question(std::uint32_t version) {
    return Format("Mirvaleの最新バージョン(%u.%u.%u)があります。\n最新版にアップデートしますか？", version >> 16,
                  (version >> 8) & 0xFF, version & 0xFF);
}

struct ListedFile {
    UpdateKind kind;
    std::string name;
};

std::optional<ListedFile> ParseListLine(Text line) {
    const std::size_t comma = line.find(',');
    if (comma == Text::npos) return std::nullopt;
    const std::string name(line.substr(comma + 1));
    if (EqualsNoCase(line.substr(0, comma), "P")) return ListedFile{UpdateKind::Program, name};
    if (EqualsNoCase(line.substr(0, comma), "D")) return ListedFile{UpdateKind::Data, name};
    return std::nullopt;
}

bool IsPlainFileName(Text name) {
    return !name.empty() && name != "." && name != ".." && name.find('\0') == Text::npos;
}

// All of them, or none stays staged.
bool MoveToStaging(const Path& downloads, const Path& dataFolder) {
    std::vector<Path> staged;
    for (const UpdateKind kind : UPDATE_KINDS) {
        const Path folder = GetStagingFolder(dataFolder, kind);
        for (const Path& file : ListPlainFiles(downloads / GetStagingFolderName(kind))) {
            staged.push_back(folder / file.filename());
            if (CreateDirectories(folder) && MoveFile(file, staged.back())) continue;
            WriteLogLine(Format("MOVE ERROR:%s -> %s", file.c_str(), staged.back().c_str()));
            for (const Path& each : staged) RemoveFile(each);
            return false;
        }
    }
    return true;
}

}  // namespace

COnlineUpdate::COnlineUpdate(CClock& clock, Path program, Path dataFolder, Owner owner)
    : m_clock(clock), m_program(std::move(program)), m_dataFolder(std::move(dataFolder)), m_owner(std::move(owner)) {}

bool COnlineUpdate::ProcVersionUpdate() {
    const std::vector<std::string> servers = m_owner.loadServerList();
    if (servers.empty()) return false;
    // A program folder that its user cannot write was installed by the package manager, which updates it too. Asking
    // would only offer an update that cannot be installed, at every start.
    if (!CanWriteFolder(m_program.parent_path())) {
        WriteLogLine(Format("UPDATE SKIPPED:%s", m_program.parent_path().c_str()));
        return false;
    }
    const std::string baseUrl = servers.front() + m_program.stem().string() + '/';

    const auto versionFile = ReadLines(baseUrl + "AppVersion.txt", VERSION_LIMIT);
    if (!versionFile || versionFile->empty()) return false;
    const std::uint32_t version = ParseVersion(versionFile->front());
    if (static_cast<std::uint32_t>(GetAppVersion()) >= version) return false;
    if (!m_owner.ask("確認", Question(version))) return false;

    const auto fileList = ReadLines(baseUrl + "UpdateFiles.lst", FILE_LIST_LIMIT);
    if (!fileList || !StageFiles(baseUrl, *fileList)) return false;

    WriteLogLine("ファイル更新処理（１回目）\n");
    if (!MoveStagedFiles(m_dataFolder, m_program.parent_path())) return false;

    StartProgram(m_program.parent_path() / UPDATER_NAME, {"/E", m_program, "/D", m_dataFolder});
    m_owner.postExit();
    return true;
}

bool COnlineUpdate::ProcFileLoad(const std::string& url, const Path& folder) {
    const std::string name = url.substr(url.rfind('/') + 1);
    const Path target = folder / name;
    const HttpResult result = IsPlainFileName(name)
                                  ? HttpDownload(m_clock, {url, FILE_LIMIT, HttpServers::Trusted}, target)
                                  : HttpResult{HttpOutcome::FileError};
    WriteLogLine(Format(result ? "DOWNLOAD OK:%s -> %s" : "DOWNLOAD ERROR:%s -> %s", url.c_str(), target.c_str()));
    if (!result.errorText.empty()) LogInternetError("CDialogMenu::ProcFileLoad()", result);
    return static_cast<bool>(result);
}

std::optional<std::vector<std::string>> COnlineUpdate::ReadLines(const std::string& url, Millis limit) {
    std::string body;
    if (const HttpResult result = HttpRead(m_clock, {url, limit, HttpServers::Trusted}, body); !result) {
        if (result.outcome != HttpOutcome::OtherStatus) LogInternetError(PROC_VERSION_UPDATE, result);
        return std::nullopt;
    }
    std::vector<std::string> lines;
    std::istringstream text(FromCp932(body));
    for (std::string line; std::getline(text, line);) lines.emplace_back(Trim(line));
    return lines;
}

// Whatever lies in the staging folders gets installed sooner or later, so files enter them only once all have arrived.
bool COnlineUpdate::StageFiles(const std::string& baseUrl, const std::vector<std::string>& fileList) {
    const Path downloads = m_dataFolder / "TEMP" / "DOWNLOAD";
    std::error_code error;
    std::filesystem::remove_all(downloads, error);  // A start that was killed while downloading leaves it behind.
    const bool staged = DownloadFiles(baseUrl, fileList, downloads) && MoveToStaging(downloads, m_dataFolder);
    std::filesystem::remove_all(downloads, error);
    return staged;
}

bool COnlineUpdate::DownloadFiles(const std::string& baseUrl, const std::vector<std::string>& fileList,
                                  const Path& downloads) {
    for (int number = 1; const std::string& line : fileList) {
        WriteLogLine(Format("%3d:%s", number++, line.c_str()));
        const std::optional<ListedFile> file = ParseListLine(line);
        if (!file) return false;

        const Path folder = downloads / GetStagingFolderName(file->kind);
        CreateDirectories(folder);
        if (!ProcFileLoad(baseUrl + file->name, folder)) {
            WriteLogERR(PROC_VERSION_UPDATE, "this->ProcFileLoad()", "ファイルコピーの要求エラー");
            return false;
        }
    }
    return true;
}

}  // namespace mirvale
