#include "platform/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <random>
#include <tuple>

namespace mirvale {
namespace {

constexpr std::size_t READ_STEP = 16384;

constexpr mode_t OTHERS_RIGHTS = S_IRWXG | S_IRWXO;

bool IsClosedToOthers(const Path& folder) {
    struct stat status {};
    return stat(folder.empty() ? "." : folder.c_str(), &status) == 0 && (status.st_mode & OTHERS_RIGHTS) == 0;
}

// What other users may not reach stays out of their reach when a file is added to it.
mode_t CreationMode(FileAccess access, const Path& file) {
    return access == FileAccess::OwnerOnly || IsClosedToOthers(file.parent_path()) ? 0600 : 0666;
}

std::optional<Bytes> ReadAll(const CDescriptor& file) {
    Bytes content;
    std::array<std::uint8_t, READ_STEP> buffer;
    while (const ssize_t size = TEMP_FAILURE_RETRY(read(file.Get(), buffer.data(), buffer.size()))) {
        if (size < 0) return std::nullopt;
        content.insert(content.end(), buffer.begin(), buffer.begin() + size);
    }
    return content;
}

bool WriteAll(const CDescriptor& file, ByteView content) {
    while (!content.empty()) {
        const ssize_t size = TEMP_FAILURE_RETRY(write(file.Get(), content.data(), content.size()));
        if (size <= 0) return false;
        content = content.subspan(size);
    }
    return true;
}

// Replacing a link must replace the file that it points to.
Path FollowLinks(const Path& path) {
    std::error_code error;
    const Path real = std::filesystem::canonical(path, error);
    return error ? path : real;
}

}  // namespace

std::optional<Bytes> ReadFile(const Path& path) {
    return ReadAll(CDescriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC)));
}

bool WriteFileAtomically(const Path& path, ByteView content, FileAccess access) {
    CAtomicFile file(path, access);
    return file.Write(content) && file.Commit();
}

bool AppendToFile(const Path& path, ByteView content) {
    return CLockedFile(path).Append(content);
}

bool CreateFolders(const Path& folder) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return true;
    const Path parent = folder.parent_path();
    if (parent.empty() || parent == folder || !CreateFolders(parent)) {
        return std::filesystem::create_directory(folder, error) || std::filesystem::is_directory(folder, error);
    }
    const mode_t mode = IsClosedToOthers(parent) ? S_IRWXU : 0777;
    return mkdir(folder.c_str(), mode) == 0 || std::filesystem::is_directory(folder, error);
}

bool CloseToOthers(const Path& folder) {
    const auto close = [](const Path& path) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0) return false;
        if (S_ISLNK(status.st_mode) || (status.st_mode & OTHERS_RIGHTS) == 0) return true;
        return chmod(path.c_str(), status.st_mode & ~OTHERS_RIGHTS & 07777) == 0;
    };
    bool closed = close(folder);
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(folder, error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
        closed = close(entry->path()) && closed;
    }
    return closed && !error;
}

bool CanWriteFolder(const Path& folder) {
    return access(folder.c_str(), W_OK | X_OK) == 0;
}

bool RemoveFile(const Path& path) {
    return unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool MoveFile(const Path& source, const Path& target) {
    if (rename(source.c_str(), FollowLinks(target).c_str()) == 0) return true;
    if (errno != EXDEV) return false;

    std::error_code error;
    const std::filesystem::perms permissions = std::filesystem::status(source, error).permissions();
    const std::optional<Bytes> content = ReadFile(source);
    CAtomicFile copy(target);
    if (error || !content || !copy.SetPermissions(permissions) || !copy.Write(*content) || !copy.Commit()) return false;
    RemoveFile(source);
    return true;
}

CAtomicFile::CAtomicFile(const Path& target, FileAccess access) : m_target(FollowLinks(target)) {
    const Path temporary = m_target.parent_path() / Format(".mirvale-%08x.tmp", std::random_device()());
    m_file =
        CDescriptor(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, CreationMode(access, temporary)));
    if (!m_file) return;
    m_temporary = temporary;
    struct stat old {};
    if (access == FileAccess::Usual && stat(m_target.c_str(), &old) == 0) {
        // Root replacing a file that a service reads through its group must not take it away; anybody else can give a
        // file only to themselves, and then keeps it.
        if (fchown(m_file.Get(), old.st_uid, old.st_gid) != 0 && errno != EPERM) m_file = {};
        if (m_file) fchmod(m_file.Get(), old.st_mode & 0777);
    }
}

CAtomicFile::CAtomicFile(const Path& target, const Path& temporary)
    : m_target(target),
      m_file(open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                  CreationMode(FileAccess::Usual, temporary))) {
    if (m_file) m_temporary = temporary;
}

CAtomicFile::~CAtomicFile() {
    if (!m_temporary.empty()) RemoveFile(m_temporary);
}

bool CAtomicFile::SetPermissions(std::filesystem::perms permissions) {
    return fchmod(m_file.Get(), static_cast<mode_t>(permissions)) == 0;
}

bool CAtomicFile::Write(ByteView content) {
    if (!WriteAll(m_file, content)) m_file = {};
    return static_cast<bool>(m_file);
}

bool CAtomicFile::Commit() {
    const CDescriptor file = std::move(m_file);
    if (fsync(file.Get()) != 0 || rename(m_temporary.c_str(), m_target.c_str()) != 0) return false;
    m_temporary.clear();
    return true;
}

CLockedFile::CLockedFile(const Path& path, FileAccess access)
    : m_file(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, CreationMode(access, path))) {
    if (m_file) TEMP_FAILURE_RETRY(flock(m_file.Get(), LOCK_EX));
}

std::optional<CLockedFile> CLockedFile::TryOpen(const Path& path, IfMissing ifMissing) {
    const int create = ifMissing == IfMissing::Create ? O_CREAT : 0;
    CDescriptor file(open(path.c_str(), O_RDWR | O_CLOEXEC | create, CreationMode(FileAccess::Usual, path)));
    if (flock(file.Get(), LOCK_EX | LOCK_NB) != 0) return std::nullopt;

    // The last holder may have replaced the file between our two calls.
    struct stat held {};
    struct stat named {};
    if (fstat(file.Get(), &held) != 0 || stat(path.c_str(), &named) != 0) return std::nullopt;
    if (held.st_ino != named.st_ino) return std::nullopt;
    return CLockedFile(std::move(file));
}

std::optional<Bytes> CLockedFile::Read() {
    if (lseek(m_file.Get(), 0, SEEK_SET) < 0) return std::nullopt;
    return ReadAll(m_file);
}

bool CLockedFile::Append(ByteView content) {
    const off_t end = lseek(m_file.Get(), 0, SEEK_END);
    if (end < 0) return false;
    if (WriteAll(m_file, content)) return true;
    std::ignore = ftruncate(m_file.Get(), end);
    return false;
}

bool CLockedFile::Rewrite(ByteView content) {
    return lseek(m_file.Get(), 0, SEEK_SET) == 0 && WriteAll(m_file, content) &&
           ftruncate(m_file.Get(), static_cast<off_t>(content.size())) == 0;
}

}  // namespace mirvale
