/*
 * Makes temporary folders and gives the test process a home in one of them. currentHome owns the
 * present home; UseTestHomes makes the first, and its listener replaces it whenever a test starts.
 * The environment variables are changed together with the folder, so child processes started later
 * inherit the new home.
 */
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "shared/Log.h"
#include "tests/support/ProgramFolder.h"

namespace mirvale::test {
namespace {

std::unique_ptr<CTempFolder> currentHome;

void EnterFreshHome() {
    // The new folder exists before the assignment deletes the old one, so the two cannot get the
    // same path.
    currentHome = std::make_unique<CTempFolder>();
    for (const auto& [name, value] : HomeEnvironment(currentHome->Get())) setenv(name.c_str(), value.c_str(), 1);
}

class CHomeSwitcher : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { EnterFreshHome(); }
};

}  // namespace

CTempFolder::CTempFolder() {
    // mkdtemp overwrites the six X in place, so the name has to be a writable string.
    std::string name = std::filesystem::temp_directory_path() / "mirvale-XXXXXX";
    if (!mkdtemp(name.data())) throw std::runtime_error("cannot create a temporary folder");
    m_path = name;
}

CTempFolder::~CTempFolder() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

Environment HomeEnvironment(const Path& home) {
    std::filesystem::create_directories(home / "run");
    // XDG_RUNTIME_DIR has to belong to its user alone, with mode 0700.
    std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
    return {{"HOME", home},
            {"XDG_CONFIG_HOME", home / ".config"},
            {"XDG_DATA_HOME", home / ".local/share"},
            {"XDG_CACHE_HOME", home / ".cache"},
            {"XDG_RUNTIME_DIR", home / "run"},
            {"DBUS_SESSION_BUS_ADDRESS", "disabled:"},
            {"LC_ALL", "C.UTF-8"}};
}

const Path& TestHome() {
    // Needs UseTestHomes first: until then currentHome is null.
    return currentHome->Get();
}

void UseTestHomes() {
    unsetenv("PULSE_SERVER");
    unsetenv("MIRVALE_VIRTUAL_CAMERA");
    // In a fresh home GStreamer would examine all its plug-ins again.
    setenv("GST_REGISTRY", (ProgramFolder().parent_path() / "gstreamer-registry.bin").c_str(), 1);
    EnterFreshHome();
    // The listener list takes ownership, hence the release().
    testing::UnitTest::GetInstance()->listeners().Append(std::make_unique<CHomeSwitcher>().release());
}

std::string FileContent(const Path& path) {
    return std::string(AsChars(ReadFile(path).value_or(Bytes())));
}

void PutFile(const Path& path, std::string_view content) {
    std::filesystem::create_directories(path.parent_path());
    if (!WriteFileAtomically(path, AsBytes(content))) throw std::runtime_error("cannot write " + path.string());
}

std::string LogText() {
    return FromCp932(FileContent(GetLogFilePath()));
}

std::size_t TimesIn(std::string_view text, std::string_view part) {
    std::size_t times = 0;
    // The search goes on one character after the last start, so overlaps count: "aa" stands twice
    // in "aaa".
    for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++times;
    return times;
}

}  // namespace mirvale::test
