/*
 * Tests the order in which mailboxes, timers and a message thread hand over their work. The
 * mailbox tests append a letter per message and compare the string; the timer runs on a manual
 * clock, so its ticks can be counted exactly.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/MessageThread.h"
#include "tests/support/ManualClock.h"
#include "tests/support/Wait.h"

namespace mirvale::test {
namespace {

TEST(Mailbox, KeepsOneOrderAcrossOwnersAndDropsTheMessagesOfTheDead) {
    std::string order;
    CMailbox first;
    CMailbox second;
    auto doomed = std::make_unique<CMailbox>();
    // This message destroys the mailbox that '!' is posted to, so '!' must be dropped although it
    // is already waiting.
    first.Post([&] { order += 'a', doomed.reset(); });
    doomed->Post([&] { order += '!'; });
    // The join makes sure that 'b' is posted before 'c' is delivered.
    std::thread([&] { second.Post([&] { order += 'b'; }); }).join();
    first.Deliver([&] { order += 'c'; });
    ASSERT_TRUE(Eventually([&] { return order.size() >= 3; }));
    EXPECT_EQ(order, "abc");
}

TEST(Mailbox, GoesOnInsideAModalLoopButNotInsideABlockingWait) {
    std::string order;
    CMailbox mailbox;
    CTimer timer(SystemClock(), [&] { order += 't', timer.Stop(); });
    mailbox.Post([&] {
        // The tick is due during the sleep, which must let neither it nor 'm' through. The loop
        // inside Eventually then runs both, before '2'.
        timer.Start(1ms);
        SystemClock().Sleep(30ms);
        order += '1';
        EXPECT_TRUE(Eventually([&] { return order.size() == 3; }));
        order += '2';
    });
    mailbox.Post([&] { order += 'm'; });
    ASSERT_TRUE(Eventually([&] { return order.ends_with('2'); }));
    EXPECT_EQ(order, "1mt2");
}

TEST(Timer, RepeatsMergesMissedTicksAndMayBeDestroyedByItsTick) {
    CManualClock clock;
    int ticks = 0;
    std::unique_ptr<CTimer> timer = std::make_unique<CTimer>(clock, [&] {
        if (++ticks == 3602) timer.reset();
    });
    timer->Start(1s);
    clock.Advance(1h);
    EXPECT_EQ(ticks, 3600);
    // Advancing an hour gave all 3600 ticks, but the three that fall due during this sleep are
    // merged into one, number 3601.
    clock.Sleep(3s);
    clock.Advance(999ms);
    EXPECT_EQ(ticks, 3601);
    clock.Advance(1min);
    EXPECT_EQ(ticks, 3602);
}

TEST(MessageThread, DropsTheOldestWhenFullAndFinishesTheRestBeforeItStops) {
    CMessageThread<char> thread(2);
    // Posted before the thread starts, so the third message finds two waiting and pushes out 'a'.
    for (const char message : {'a', 'b', 'c'}) thread.Post(message);
    std::string taken;
    thread.Start([&] {
        while (const std::optional<char> message = thread.Take()) taken += *message;
    });
    thread.Stop();
    EXPECT_EQ(taken, "bc");
    EXPECT_FALSE(thread.Post('d'));
}

}  // namespace
}  // namespace mirvale::test
