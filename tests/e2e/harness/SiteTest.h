// The fixture of the end-to-end tests. Every phone and the gateway must end well, which is also how a sanitizer's
// findings count. A test that fails leaves screenshots and logs in a folder of the build, and says where.
#pragma once

#include <gmock/gmock.h>

#include "tests/e2e/harness/Await.h"
#include "tests/e2e/harness/Site.h"

namespace mirvale::test {

class CSiteTest : public testing::Test {
protected:
    void TearDown() override;

    // Each hears every other and sees them move. All pairs are watched at the same time.
    static testing::AssertionResult InTouch(const std::vector<CPhone*>& phones);
    static testing::AssertionResult InTouch(CPhone& one, CPhone& other) { return InTouch({&one, &other}); }

    CSite site{TestHome()};
};

}  // namespace mirvale::test
