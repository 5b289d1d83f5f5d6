#include "tests/e2e/harness/SiteTest.h"

#include <iostream>

#include "tests/support/ProgramFolder.h"

namespace mirvale::test {

void CSiteTest::TearDown() {
    if (HasFailure()) {
        const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
        const Path folder = ProgramFolder().parent_path() / "e2e-failures" / test.test_suite_name() / test.name();
        site.SaveEvidence(folder);
        std::cout << "Screenshots and logs are in " << folder << '\n';
    }
    for (CPhone& phone : site.Phones()) {
        const std::string complaints = phone.Stop();
        EXPECT_TRUE(complaints.empty()) << phone.Who().user << ' ' << complaints;
    }
}

testing::AssertionResult CSiteTest::InTouch(CPhone& one, CPhone& other) {
    for (const auto& [near, far] : {std::pair{&one, &other}, {&other, &one}}) {
        const char* lack = !near->Hears(*far) ? " does not hear " : !near->Sees(*far) ? " does not see " : nullptr;
        if (lack) return testing::AssertionFailure() << near->Who().user << lack << far->Who().user;
    }
    return testing::AssertionSuccess();
}

}  // namespace mirvale::test
