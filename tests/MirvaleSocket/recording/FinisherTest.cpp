/*
 * Checks how long a CRecordFinisher waits for the video of a segment, using a manual clock and a
 * plain file as the video. Exactly 20 s bring no report, one millisecond more does.
 */
#include <gmock/gmock.h>

#include "MirvaleSocket/recording/RecordFinisher.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestHome.h"

namespace mirvale::test {
namespace {

using testing::ElementsAre;

TEST(Finisher, GivesUpOnAVideoThatDoesNotAppearButTakesOneThatIsLate) {
    CManualClock clock;
    std::vector<RecordStatus> statuses;
    CRecordFinisher finisher(clock, TestHome(), [&](RecordStatus status, auto) { statuses.push_back(status); });
    const RecordSegment segment{"a", TestHome(), TestHome(), {false, true, true, false}, {0, 1000, 500, 0}};

    for (const bool appears : {false, true}) {
        statuses.clear();
        finisher.Add(segment);
        finisher.OnRecordResponse();
        clock.Advance(20s);
        finisher.OnRecordResponse();
        EXPECT_THAT(statuses, ElementsAre());

        if (appears) PutFile(segment.VideoPath(), "video");
        clock.Advance(1ms);
        finisher.OnRecordResponse();
        EXPECT_THAT(statuses, ElementsAre(RECORD_STATUS_VIDEO_TIMEOUT));
        // The timeout is reported in both rounds, but only the segment without a video is dropped.
        // The late video keeps the finisher busy.
        EXPECT_EQ(finisher.IsIdle(), !appears);
    }
}

}  // namespace
}  // namespace mirvale::test
