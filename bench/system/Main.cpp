// system_bench [--long] [SCENE...] measures real phones and prints a table in Markdown. The chat floods, "flood" and
// "invented", run only when named.
#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <set>
#include <thread>

#include "bench/system/Scenes.h"
#include "tests/support/TestHome.h"

namespace mirvale::bench {
namespace {

// A usual scene runs when no scene is named, and one that is not usual waits for --long; with
// onlyByName, neither brings it in. The order of SCENES is also the order of the printed table.
struct Scene {
    const char* name;
    Rows (*measure)();
    bool usual = true;
    bool onlyByName = false;  // a test of the phone's bounds rather than a figure of the table
};

constexpr Scene SCENES[] = {
    {"start", MeasureStart},
    {"idle", MeasureIdle},
    {"call", MeasureCall},
    {"long", MeasureLongCall, false},
    {"conference", MeasureConference},
    {"ring", MeasureRinging},
    {"file", MeasureFileTransfer},
    {"echo", MeasureEcho},
    {"flood", MeasureChatFlood, false, true},
    {"invented", MeasureInventedSenders, false, true},
};

std::set<std::string> ChooseScenes(std::set<std::string> words) {
    // Taken out first, since the check below would refuse it as a scene's name.
    const bool alsoLong = words.erase("--long") != 0;
    for (const std::string& word : words) {
        if (!std::ranges::count(SCENES, word, &Scene::name)) throw std::invalid_argument("there is no scene " + word);
    }
    // Read before the loop adds names. A bare --long leaves words empty too, so it runs the usual
    // scenes and the long one, while "--long call" runs just call and long.
    const bool noneNamed = words.empty();
    for (const Scene& scene : SCENES) {
        if (!scene.onlyByName && (scene.usual ? noneNamed : alsoLong)) words.insert(scene.name);
    }
    return words;
}

void PrintLine(const std::string& what, const std::string& goal, const std::string& measured, const std::string& note) {
    std::cout << Format("| %-43s | %7s | %15s | %-54s |\n", what.c_str(), goal.c_str(), measured.c_str(), note.c_str());
}

void PrintRow(const Row& row) {
    // A goal is an upper bound, even when negative: against -20 dB, -25 passes and -15 is missed.
    // The unrounded value decides, so 50.3 ms against 50 prints as "MISSED 50 ms" when decimals is
    // 0.
    const char* verdict = row.measured > row.goal ? "MISSED " : "";
    PrintLine(row.what, Format("%g %s", row.goal, row.unit.c_str()),
              Format("%s%.*f %s", verdict, row.decimals, row.measured, row.unit.c_str()), row.remark);
}

double LoadAverage() {
    double load = 0;
    getloadavg(&load, 1);
    return load;
}

// A goal that is missed shows in the table; only a scene that breaks off makes this fail.
int Run(const std::set<std::string>& chosen) {
    const double loadBefore = LoadAverage();
    int result = EXIT_SUCCESS;
    PrintLine("what", "goal", "measured", "");
    PrintLine("---", "---:", "---:", "---");
    for (const Scene& scene : SCENES) {
        try {
            // Rows are printed once the scene has returned, so one that throws midway shows a
            // single FAILED row and none of its figures. The next scene still runs.
            if (chosen.contains(scene.name)) std::ranges::for_each(scene.measure(), PrintRow);
        } catch (const std::exception& error) {
            PrintLine(scene.name, "", "FAILED", error.what());
            result = EXIT_FAILURE;
        }
    }
    std::cout
        << "\nMemory and CPU are those of one phone with its recorder process. Memory is PSS as on a machine with "
           "one phone:\npages are shared with its own desktop and the sound server, not with the other phones.\n"
        << Format("%u cores; load average %.1f before and %.1f after.\n", std::thread::hardware_concurrency(),
                  loadBefore, LoadAverage());
    return result;
}

}  // namespace
}  // namespace mirvale::bench

int main(int argc, char** argv) try {
    using namespace mirvale;
    // Has to exist before the scenes run, since their waits depend on Qt's event loop.
    const QCoreApplication application(argc, argv);
    test::UseTestHomes();
    // Flushes after each output, so finished rows can be read during a long run, even through a
    // pipe.
    std::cout << std::unitbuf;
    return bench::Run(bench::ChooseScenes({argv + 1, argv + argc}));
} catch (const std::exception& error) {
    std::cerr << "system_bench: " << error.what() << '\n';
    return EXIT_FAILURE;
}
