/*
 * Checks how the program starts: how its arguments become a hide flag and a talk address, and how
 * a start claims the phone lock or gives way to a running phone. ClaimInstance returns a claim
 * with either the lock, a handed-over call, or neither. The starts share marker files in the test
 * folder, so the cases look at what is left there afterwards. A manual clock makes a long wait
 * instant; the system clock is used where something must happen during the wait.
 */
#include <gtest/gtest.h>

#include "Mirvale2Vesperin/app/CommandLineInfoEx.h"
#include "Mirvale2Vesperin/app/SingleInstance.h"
#include "Mirvale2Vesperin/mainwindow/session/MarkerFiles.h"
#include "shared/Staging.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestHome.h"

namespace mirvale::test {
namespace {

// A plain argument after -hide is ignored, while one after /talk is an address and the last one
// wins, so "a", "b" gives "b". Another flag ends that: in "-TALK a /other b" the address stays
// "a".
TEST(CommandLine, TheLastFlagSaysWhatAPlainArgumentMeans) {
    const struct {
        std::vector<const char*> arguments;
        bool hide;
        Text address;
    } CASES[] = {
        {{}, false, ""},
        {{"-hide", "mirvale:a"}, true, ""},
        {{"mirvale:a", "/HIDE"}, true, "a"},
        {{"/HIDE", "-SHOW", "MIRVALE: a "}, true, "a"},
        {{"/talk", "a", "b"}, false, "b"},
        {{"-TALK", "a", "/other", "b"}, false, "a"},
        {{"/TALK"}, false, ""},
        {{"a", "mirvale", "HIDE", "", "-"}, false, ""},
        {{"mirvale:a", "mirvale:"}, false, ""},
    };
    for (const auto& [arguments, hide, address] : CASES) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const CCommandLineInfoEx line(arguments);
        EXPECT_EQ(line.m_bHide, hide);
        EXPECT_EQ(line.m_strTalkAddress, address);
    }
}

class SecondInstance : public testing::Test {
protected:
    SecondInstance() { WriteInstApp(folder); }

    CManualClock clock;
    const Path folder = TestHome();
    // Holding this lock plays the running phone; reset() is its end.
    std::optional<CNamedLock> running = CNamedLock::TryAcquire(PHONE_LOCK);
};

// The busy phone would end at its next idle moment, and nobody would start in its place.
TEST_F(SecondInstance, GivesUpOnABusyPhoneAndTakesBackItsRequest) {
    const Millis start = clock.Now();
    const InstanceClaim claim = ClaimInstance(clock, folder, "");
    EXPECT_FALSE(claim.lock || claim.handedOver);
    // The ten seconds pass on the manual clock, so the wait can be compared exactly.
    EXPECT_EQ(clock.Now() - start, 10s);
    EXPECT_FALSE(ReadEndApp(folder));
}

TEST_F(SecondInstance, KeepsTheCallOfAThirdStartThatCameWhileTheOtherEnded) {
    // Runs while the claim below waits: a third start hands over its call, then the running phone
    // takes the end request and releases the lock.
    const auto exit = SystemClock().Schedule(0ms, [this] {
        EXPECT_TRUE(ClaimInstance(clock, folder, "hanako").handedOver);
        DeleteEndApp(folder);
        running.reset();
    });
    EXPECT_TRUE(ClaimInstance(SystemClock(), folder, "").lock);
    EXPECT_EQ(ReadTalkAddress(folder), "hanako");
    EXPECT_FALSE(ReadEndApp(folder));
}

TEST_F(SecondInstance, TakesBackARequestThatTheOtherEndedWithoutReading) {
    const auto exit = SystemClock().Schedule(0ms, [this] { running.reset(); });
    EXPECT_TRUE(ClaimInstance(SystemClock(), folder, "").lock);
    EXPECT_FALSE(ReadEndApp(folder));
}

TEST(FirstInstance, IgnoresTheRequestsOfEarlierStartsToAnEarlierPhone) {
    const Path& folder = TestHome();
    WriteTalkAddress(folder, "hanako");
    WriteEndApp(folder);
    EXPECT_TRUE(ClaimInstance(SystemClock(), folder, "").lock);
    EXPECT_FALSE(ReadTalkAddress(folder) || ReadEndApp(folder));
}

TEST_F(SecondInstance, LeavesNoMarkerForAnotherProgram) {
    PutFile(folder / "INSTAPP", "MirvaleCare");
    for (const Text address : {"", "hanako"}) {
        const InstanceClaim claim = ClaimInstance(clock, folder, address);
        EXPECT_FALSE(claim.lock || claim.handedOver || ReadEndApp(folder) || ReadTalkAddress(folder));
    }
}

}  // namespace
}  // namespace mirvale::test
