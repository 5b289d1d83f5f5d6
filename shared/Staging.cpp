#include "shared/Staging.h"

#include <algorithm>
#include <fstream>

#include "platform/Process.h"
#include "shared/Log.h"

namespace mirvale {
namespace {

namespace fs = std::filesystem;

Text StartErrorText(StartError error) {
    switch (error) {
    case StartError::NoResources: return "メモリまたはリソースが不足しています。";
    case StartError::FileNotFound: return "指定されたファイルが見つかりませんでした。";
    case StartError::PathNotFound: return "指定されたパスが見つかりませんでした。";
    case StartError::AccessDenied: return "オペレーティングシステムが、指定されたファイルへのアクセスを拒否しました。";
    case StartError::NoMemory: return "操作を完了するのに十分なメモリがありません。";
    case StartError::BadFormat:
        return ".exe ファイルが無効です。Win32 の .exe ではないか、.exe イメージ内にエラーがあります。";
    case StartError::FileInUse: return "共有違反が発生しました。";
    case StartError::LibraryNotFound: return "指定されたダイナミックリンクライブラリ（DLL）が見つかりませんでした。";
    default: return "未定義のエラー";
    }
}

bool IsProgram(const Path& file) {
    std::string start(4, '\0');
    std::ifstream(file, std::ios::binary).read(start.data(), std::ssize(start));
    return start == "\177ELF" || start.starts_with("#!");
}

// A download has no permissions of its own. It takes those of the file that it replaces, less the write protection,
// and a program can be run by whoever can read it.
bool GivePermissions(const Path& staged, const Path& target, UpdateKind kind) {
    std::error_code error;
    fs::perms permissions = fs::status(fs::is_regular_file(target, error) ? target : staged, error).permissions();
    if (error) return false;
    permissions = (permissions & fs::perms::all) | fs::perms::owner_write;
    if (kind == UpdateKind::Program && IsProgram(staged)) {
        for (const auto& [read, run] : {std::pair(fs::perms::owner_read, fs::perms::owner_exec),
                                        std::pair(fs::perms::group_read, fs::perms::group_exec),
                                        std::pair(fs::perms::others_read, fs::perms::others_exec)}) {
            if ((permissions & read) == read) permissions |= run;
        }
    }
    fs::permissions(staged, permissions, error);
    return !error;
}

}  // namespace

Text GetStagingFolderName(UpdateKind kind) {
    return kind == UpdateKind::Program ? "PROGRAM" : "DATA";
}

Path GetStagingFolder(const Path& dataFolder, UpdateKind kind) {
    return dataFolder / "TEMP" / GetStagingFolderName(kind);
}

std::vector<Path> ListPlainFiles(const Path& folder) {
    std::vector<Path> files;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error); entry != fs::directory_iterator(); entry.increment(error)) {
        if (is_regular_file(entry->symlink_status(error))) files.push_back(*entry);
    }
    std::ranges::sort(files);
    return files;
}

bool MoveStagedFiles(const Path& dataFolder, const Path& programFolder) {
    bool anyStaged = false;
    for (const UpdateKind kind : UPDATE_KINDS) {
        for (const Path& staged : ListPlainFiles(GetStagingFolder(dataFolder, kind))) {
            anyStaged = true;
            const Path target = (kind == UpdateKind::Program ? programFolder : dataFolder) / staged.filename();
            const bool moved = GivePermissions(staged, target, kind) && MoveFile(staged, target);
            WriteLogLine(Format(moved ? "MOVE OK:%s -> %s" : "MOVE ERROR:%s -> %s", staged.c_str(), target.c_str()));
        }
    }
    return anyStaged;
}

void StartProgram(const Path& program, const std::vector<std::string>& arguments) {
    std::string commandLine;
    for (const std::string& argument : arguments) commandLine.append(commandLine.empty() ? "" : " ").append(argument);
    WriteLogLine(Format("アプリケーション起動処理(%s)(%s)", program.c_str(), commandLine.c_str()));

    const StartError error = CProcess(program, arguments).Error();
    if (error != StartError::None) {
        WriteLogERR("CDialogMenu::ProcVersionUpdate()", "ShellExecute()", StartErrorText(error));
    }
}

}  // namespace mirvale
