// A user's settings and files, as they would be after the first start. Change them only while the phone is not running.
#pragma once

#include "tests/e2e/harness/Person.h"
#include "tests/support/TestGateway.h"

namespace mirvale::test {

class CUserProfile {
public:
    // Gives the person an account at the gateway. What the folder holds already is kept.
    CUserProfile(Path home, const Person& person, const CTestGateway& gateway);

    const Path& Home() const { return m_home; }
    Path DataFolder() const { return m_home / ".local/share/Kelvor/Mirvale2"; }
    Path Documents() const { return m_home / "Documents"; }
    Path SettingsFile() const { return m_home / ".config/Kelvor/Mirvale2Vesperin.conf"; }
    Path RuntimeFolder() const { return m_home / "run/Kelvor"; }

    // A key without a group is one of SETTING; others are written as "CHAT/CHAT_FONT_HEIGHT".
    void Set(Text key, Text value) const;
    std::string Get(Text key) const;

    void AddToBook(const Person& other) const;
    // A common book with the members in one folder, and beside that a group of them all.
    static constexpr Text COMMON_FOLDER = "営業部";
    static constexpr Text COMMON_GROUP = "全員";
    void HandOutCommonBook(const std::vector<Person>& members) const;

    // Both as UTF-8.
    std::string Log() const;
    std::string History() const;

private:
    void SetPassword(Text password) const;

    Path m_home;
};

}  // namespace mirvale::test
