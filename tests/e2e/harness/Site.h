// A gateway, a sound server and the phones that use them.
//
//     CPhone& taro = site.AddPhone(TARO);
//     CPhone& hanako = site.AddPhone(HANAKO);
//     site.StartPhones();
//     taro.Call(hanako);
//     EXPECT_TRUE(hanako.Hears(taro) && hanako.Sees(taro));
#pragma once

#include "tests/e2e/harness/Phone.h"

namespace mirvale::test {

class CSite {
public:
    // The profiles go into `folder`.
    explicit CSite(Path folder) : m_folder(std::move(folder)) {}
    CSite(Path folder, const CTestGateway::Running& gateway)
        : m_folder(std::move(folder)), m_gateway(CTestGateway::AlreadyRunning(), gateway) {}

    CTestGateway& Gateway() { return m_gateway; }
    CTestSoundServer& Sound() { return m_sound; }
    std::list<CPhone>& Phones() { return m_listPhone; }

    // Not started yet. A listed person and the other listed ones are in each other's phone books.
    enum class Listed { Yes, No };
    CPhone& AddPhone(const Person& person, const DesktopOptions& desktop = {}, Listed listed = Listed::Yes);

    // Starts them all at once, and waits until they are online.
    void StartPhones();

    // For each phone a screenshot, and a text file with its windows, its log and its output.
    void SaveEvidence(const Path& folder);

private:
    Path m_folder;
    CTestGateway m_gateway;
    CTestSoundServer m_sound;
    std::list<CPhone> m_listPhone;
    std::vector<const CPhone*> m_listListed;
};

}  // namespace mirvale::test
