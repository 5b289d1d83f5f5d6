// Temporary folders and homes. Every test runs in a home of its own, so none sees the user's profile or another test's.
#pragma once

#include <map>
#include <string>

#include "platform/Files.h"

namespace mirvale::test {

using Environment = std::map<std::string, std::string>;

class CTempFolder {
public:
    CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;
    ~CTempFolder();

    const Path& Get() const { return m_path; }

private:
    Path m_path;
};

// The variables that give a process `home` as its whole profile; creates the folders that they need.
Environment HomeEnvironment(const Path& home);

// The running test's home: empty when the test begins, removed when it ends.
const Path& TestHome();

// For main(): sets a home now and a fresh one before each test.
void UseTestHomes();

// A file's bytes as they are; empty when it is missing.
std::string FileContent(const Path& path);
// Writes the bytes as they are and creates the folders above.
void PutFile(const Path& path, std::string_view content);

// What the running test has logged, as UTF-8.
std::string LogText();

// How often `part` stands in `text`.
std::size_t TimesIn(std::string_view text, std::string_view part);

}  // namespace mirvale::test
