/*
 * Plays one whole call between two phones and throws at the first thing that is not so.
 * RunUnattended clears what an earlier run left, sets up a temporary home and builds the site;
 * MakeOneCall then starts, calls, listens, looks, hangs up and stops, in an order where each step
 * needs the one before it.
 */
#include <QPainter>

#include <iostream>

#include "tests/e2e/demo/Demo.h"
#include "tests/e2e/harness/Site.h"

namespace mirvale::test {
namespace {

void Check(bool holds, const std::string& what) {
    if (!holds) throw std::runtime_error("it is not so that " + what);
    std::cout << "  ok  " << what << '\n';
}

// The taller picture sets the height: 400x300 beside 500x200 gives 916x300, and what neither
// covers stays white.
bool SaveSideBySide(const QImage& left, const QImage& right, const Path& file) {
    constexpr int GAP = 16;
    QImage both(left.width() + GAP + right.width(), std::max(left.height(), right.height()), QImage::Format_RGB32);
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawImage(0, 0, left);
    painter.drawImage(left.width() + GAP, 0, right);
    return both.save(file.c_str());
}

void MakeOneCall(CSite& site, const Path& screenshot, const std::optional<Path>& programFolder) {
    CPhone& taro = site.AddPhone(TARO);
    CPhone& hanako = site.AddPhone(HANAKO);
    // Has to come before StartPhones(), because a phone looks up its program folder at the moment
    // it launches.
    if (programFolder) {
        taro.SetProgramFolder(*programFolder);
        hanako.SetProgramFolder(*programFolder);
    }
    site.StartPhones();
    taro.Call(hanako);
    Check(hanako.Hears(taro), "Hanako hears Taro");
    Check(taro.Hears(hanako), "Taro hears Hanako");
    Check(hanako.Sees(taro), "Hanako sees Taro move");
    Check(taro.Sees(hanako), "Taro sees Hanako move");
    // Taken before the hang-up, after which there are no in-call windows left to show.
    Check(SaveSideBySide(taro.Talk().Screenshot(), hanako.Talk().Screenshot(), screenshot),
          "their windows are saved as " + screenshot.string());
    taro.HangUp();
    Check(taro.ReturnsToIdle() && hanako.ReturnsToIdle(), "the call ends on both sides");
    Check(taro.Stop().empty() && hanako.Stop().empty(), "both phones exit");
}

}  // namespace

int RunUnattended(const Path& folder, const std::optional<Installed>& installed) {
    std::cout << "There is no display, so Taro calls Hanako on virtual ones.\n";
    // What is checked must not depend on what somebody has set in an earlier run.
    for (const Person& person : {TARO, HANAKO}) remove_all(folder / person.user);
    // Declared before the site, so it is destroyed after it and the folder outlasts the phones.
    const CTempFolder home;
    for (const auto& [name, value] : HomeEnvironment(home.Get())) qputenv(name.c_str(), value.c_str());
    CSite site = installed ? CSite(folder, installed->gateway) : CSite(folder);
    try {
        MakeOneCall(site, folder / "call.png", installed ? std::optional(installed->programFolder) : std::nullopt);
    } catch (const std::exception&) {
        // The site is declared outside the try block, so its phones still exist here and can be
        // asked for evidence.
        site.SaveEvidence(folder);
        std::cerr << "Screenshots and logs are in " << folder << '\n';
        throw;
    }
    return EXIT_SUCCESS;
}

}  // namespace mirvale::test
