/*
 * Ends each test by stopping the phones and the gateway, and checks that the phones of a group see
 * and hear each other. InTouch makes a link for each ordered pair, feeds screenshots to the links
 * until all have seen motion or the wait is over, and then looks for the first link that lacks
 * sight or sound.
 */
#include "tests/e2e/harness/SiteTest.h"

#include <iostream>

#include "tests/e2e/harness/Wall.h"
#include "tests/support/ProgramFolder.h"

namespace mirvale::test {

void CSiteTest::TearDown() {
    // This comes before the phones are stopped, as their windows can no longer be pictured
    // afterwards.
    if (HasFailure()) {
        const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
        const Path folder = ProgramFolder().parent_path() / "e2e-failures" / test.test_suite_name() / test.name();
        site.SaveEvidence(folder);
        std::cout << "Screenshots and logs are in " << folder << '\n';
    }
    // The phones stop first, while the gateway that they are logged in to is still there.
    for (CPhone& phone : site.Phones()) {
        const std::string complaints = phone.Stop();
        EXPECT_TRUE(complaints.empty()) << phone.Who().user << ' ' << complaints;
    }
    const std::string complaints = site.Gateway().Stop();
    EXPECT_TRUE(complaints.empty()) << "The gateway " << complaints;
}

testing::AssertionResult CSiteTest::InTouch(const std::vector<CPhone*>& phones) {
    struct Link {
        CPhone* near;
        CPhone* far;
        CSight sight;
    };
    // Sight goes one way, so three phones make six links.
    std::vector<Link> links;
    for (CPhone* near : phones) {
        near->Loudspeaker().Forget();
        for (CPhone* far : phones) {
            if (far != near) links.push_back({near, far, CSight(far->Who().colour)});
        }
    }

    const auto seen = [](const Link& link) { return link.sight.HasSeenMotion(); };
    // The outcome is dropped because the loop below checks each link again and can name the pair
    // that failed.
    std::ignore = Await([&] {
        std::map<CPhone*, QImage> screenshots;
        for (Link& link : links) {
            if (seen(link)) continue;
            // One picture serves all links of the same near phone in this round; links that have
            // seen enough ask for none.
            if (!screenshots.contains(link.near)) screenshots[link.near] = link.near->Talk().Screenshot();
            link.sight.Look(screenshots[link.near]);
        }
        return std::ranges::all_of(links, seen);
    });

    for (const Link& link : links) {
        const auto lacks = [&link](const char* verb) {
            return testing::AssertionFailure() << link.near->Who().user << " does not " << verb << link.far->Who().user;
        };
        if (!seen(link)) return lacks("see ");
        if (!link.near->Loudspeaker().Hears(link.far->Who().hertz)) return lacks("hear ");
    }
    return testing::AssertionSuccess();
}

}  // namespace mirvale::test
