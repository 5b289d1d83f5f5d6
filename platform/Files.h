// Reading and writing files. Nothing here throws; any thread may call it.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/Bytes.h"
#include "platform/Descriptor.h"

namespace mirvale {

using Path = std::filesystem::path;

// Who may read a file that is written.
enum class FileAccess {
    Usual,      // as the file had it, with its owner and group where that may be given; a new one as the umask says,
                // or 0600 in a folder closed to others
    OwnerOnly,  // mode 0600
};

// Nothing when the file is missing or cannot be read to its end.
std::optional<Bytes> ReadFile(const Path& path);

// Leaves either the old file or the whole new one, whatever happens in between.
bool WriteFileAtomically(const Path& path, ByteView content, FileAccess access = FileAccess::Usual);

// Creates the file when it is missing. Writers in any thread or process take turns.
bool AppendToFile(const Path& path, ByteView content);

// With all missing parents; true when the folder is there afterwards. A folder made inside one that is closed to others
// is closed to them too.
bool CreateFolders(const Path& folder);

// Takes every right of other users away from the folder and from everything in it, leaving the owner's rights as they
// are. Links are not followed. False when something could not be changed.
bool CloseToOthers(const Path& folder);

// True when this user may add and replace files in the folder: it has the rights, and its file system is not read-only.
bool CanWriteFolder(const Path& folder);

// True also when there was no such file.
bool RemoveFile(const Path& path);

// Replaces `target` in one step, also on another file system, by `source` with its permissions. A failure leaves both.
bool MoveFile(const Path& source, const Path& target);

// A file written piece by piece beside its target, which Commit() replaces in one step. Without a commit nothing stays.
class CAtomicFile {
public:
    explicit CAtomicFile(const Path& target, FileAccess access = FileAccess::Usual);
    // Written under a name that the user can see meanwhile; a file of that name is emptied.
    CAtomicFile(const Path& target, const Path& temporary);
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;
    ~CAtomicFile();

    bool IsOpen() const { return static_cast<bool>(m_file); }
    bool SetPermissions(std::filesystem::perms permissions);

    // After one failure every later call fails too.
    bool Write(ByteView content);
    bool Commit();
    // Lets what has been written stay under its temporary name.
    void LeaveUnfinished() { m_temporary.clear(); }

private:
    Path m_target;
    Path m_temporary;
    CDescriptor m_file;
};

// A file, created when missing, that no other CLockedFile in any thread or process has open at the same time.
class CLockedFile {
public:
    explicit CLockedFile(const Path& path, FileAccess access = FileAccess::Usual);

    // Does not wait: nothing when the file is in use or cannot be opened. Whoever holds a file this way may also
    // replace it with WriteFileAtomically(), as the last thing it does.
    enum class IfMissing { Create, Fail };
    static std::optional<CLockedFile> TryOpen(const Path& path, IfMissing ifMissing);

    std::optional<Bytes> Read();
    // All of `content` or none.
    bool Append(ByteView content);
    // In place, for content that is cheap to lose.
    bool Rewrite(ByteView content);

private:
    explicit CLockedFile(CDescriptor file) : m_file(std::move(file)) {}

    CDescriptor m_file;
};

}  // namespace mirvale
