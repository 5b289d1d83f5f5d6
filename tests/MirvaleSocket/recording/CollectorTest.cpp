/*
 * Feeds made-up copies of a call to a CRecordCollector and checks which copy fills which step of
 * the recording. The fixture is itself the sink, so no thread, process or file takes part: Start
 * chooses the streams, Add and Talk hand in copies, and what comes back through Write is gathered
 * per segment and stream. Sound has a step every 100 ms, pictures every 200 ms.
 */
#include <gmock/gmock.h>

#include "MirvaleSocket/recording/RecordCollector.h"
#include "tests/support/ManualClock.h"

namespace mirvale::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr RecordStream VOICE = RECORD_STREAM_AUDIO_RECV;
constexpr RecordStream OWN_VOICE = RECORD_STREAM_AUDIO_SEND;
constexpr RecordStream FACE = RECORD_STREAM_IMAGE_RECV;

// Copies `from` to `to` milliseconds into the call, both included.
struct Stretch {
    int from;
    int to;
    int period = 100;
};

using Steps = std::vector<int>;
// Add stores a moment plus 1 and Write takes the 1 off again. Zeroed sound therefore reads as -1,
// while the copy made at moment 0 holds 1 and cannot be mistaken for silence.
constexpr int SILENCE = -1;

Steps Copies(Stretch stretch) {
    Steps steps;
    for (int time = stretch.from; time <= stretch.to; time += stretch.period) steps.push_back(time);
    return steps;
}

Steps Repeat(int count, int step) {
    // Round brackets matter here: braces would make a list of the two numbers instead of `count`
    // equal steps.
    return Steps(count, step);
}

Steps operator+(Steps a, const Steps& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each copy holds the moment of the call at which it was made, so a segment shows which copy took which step.
class Collector : public testing::Test, public CSegmentSink {
protected:
    bool IsReady() const override { return true; }
    void OpenSegment(const RecordSegment&) override { written.emplace_back(); }
    void Write(RecordStream stream, ByteView data) override {
        written.back()[stream].push_back(CByteReader(data).I32() - 1);
    }
    void CloseSegment(const RecordSegment& segment) override { closed.push_back(segment.name); }

    void Start(std::initializer_list<RecordStream> streams) {
        T_RECORD_REQUEST request{clock.WallTime()};
        for (const RecordStream stream : streams) request.streams[stream] = true;
        collector.Start(request);
    }

    // The peer's clock wraps round two seconds into the call.
    void Add(RecordStream stream, int moment) {
        // As an unsigned number, -2000 lies 2000 below the wrap, so the peer's copy of moment 2000
        // has time 0. Our own copies count from the manual clock, so equal moments have unrelated
        // times on the two sides.
        const std::uint32_t start = IsReceived(stream) ? -2000 : clock.Now().count();
        collector.Add({{.stream = stream, .time = start + moment}, CByteWriter().I32(moment + 1).Release()});
    }

    void Talk(std::initializer_list<RecordStream> streams, Stretch stretch) {
        for (const int moment : Copies(stretch)) {
            for (const RecordStream stream : streams) {
                if (IsSound(stream) || moment % 200 == 0) Add(stream, moment);
            }
        }
    }

    CManualClock clock;
    std::vector<PerStream<Steps>> written;
    std::vector<std::string> closed;
    std::vector<RecordStatus> statuses;
    // Declared last, so that the collector is made after the lists it reports into and destroyed
    // before them.
    CRecordCollector collector{*this, [this](RecordStatus status, auto) { statuses.push_back(status); }};
};

TEST_F(Collector, PutsCopiesOnTheGrid) {
    const Steps voice = Copies({0, 3000});
    const Steps face = Copies({0, 3000, 200});
    // After the copy at 3000, sound is next due at 3100. 3169 is 69 ms late and still takes that
    // step, 3170 leaves it silent and takes the next, and 3030, 70 ms early, is dropped. For
    // pictures, due at 3200, the limit is 140 ms. The burst starts 290 ms late but gets no
    // silence, because the copies behind it fill the steps up to 3400. Missing sound becomes
    // silence, at most 600 steps of it, while missing pictures are filled with the one that
    // follows the gap.
    const struct {
        const char* story;
        RecordStream stream;
        Steps copies;
        std::vector<Steps> segments;
    } rules[] = {
        {"too short", VOICE, Copies({0, 2800}), {}},
        {"just long enough", VOICE, Copies({0, 2900}), {Copies({0, 2900})}},
        {"too few pictures", FACE, Copies({0, 2600, 200}), {}},
        {"late within the tolerance", VOICE, voice + Steps{3169}, {voice + Steps{3169}}},
        {"late by the tolerance", VOICE, voice + Steps{3170}, {voice + Steps{SILENCE, 3170}}},
        {"early by the tolerance", VOICE, voice + Steps{3030}, {voice}},
        {"a picture late within the tolerance", FACE, face + Steps{3339}, {face + Steps{3339}}},
        {"a picture early by the tolerance", FACE, face + Steps{3060}, {face}},
        {"a burst that evens out",
         VOICE,
         voice + Steps{3390, 3395, 3399, 3400},
         {voice + Steps{3390, 3395, 3399, 3400}}},
        {"a gap in the sound",
         VOICE,
         voice + Copies({8000, 9000}),
         {voice + Repeat(49, SILENCE) + Copies({8000, 9000})}},
        {"a gap in the pictures", FACE, face + Steps{4000}, {face + Repeat(5, 4000)}},
        {"a gap of 100 s", VOICE, voice + Steps{103'000}, {voice + Repeat(600, SILENCE) + Steps{103'000}}},
        {"ten minutes of sound", VOICE, Copies({0, 603'000}), {Copies({0, 599'900}), Copies({600'000, 603'000})}},
        {"ten minutes of pictures",
         FACE,
         Copies({0, 603'000, 200}),
         {Copies({0, 599'800, 200}), Copies({600'000, 603'000, 200})}},
    };
    for (const auto& [story, stream, copies, segments] : rules) {
        SCOPED_TRACE(story);
        written.clear();
        statuses.clear();
        Start({stream});
        for (const int moment : copies) Add(stream, moment);
        collector.Stop();

        std::vector<Steps> found;
        for (const PerStream<Steps>& segment : written) found.push_back(segment[stream]);
        EXPECT_EQ(found, segments);
        // The brackets give a count and a value: one TOO_SHORT if no segment is expected,
        // otherwise an empty list.
        EXPECT_EQ(statuses, std::vector(segments.empty() ? 1 : 0, RECORD_STATUS_TOO_SHORT));
    }
}

TEST_F(Collector, AFasterCameraDoesNotRunAhead) {
    Start({FACE});
    for (const int moment : Copies({0, 10'000, 66})) Add(FACE, moment);
    collector.Stop();
    const Steps& steps = written.at(0)[FACE];
    // 152 pictures come in, one every 66 ms, but 10 seconds have room for about 51.
    EXPECT_NEAR(steps.size(), 51, 1);
    for (int step = 0; step < std::ssize(steps); ++step) EXPECT_NEAR(steps[step], step * 200, 200);
}

TEST_F(Collector, LaysBothSidesNextToEachOtherThoughTheirClocksDiffer) {
    Start({VOICE, OWN_VOICE, FACE});
    Talk({VOICE, FACE}, {0, 900});
    Talk({VOICE, OWN_VOICE, RECORD_STREAM_IMAGE_SEND, FACE}, {1000, 1000});
    Talk({VOICE, FACE, OWN_VOICE}, {1200, 5000});
    collector.Stop();
    // Nothing from before 1000 is kept, since our own voice has its first copy there. No sound was
    // made at 1100, hence the silence in both voices.
    const Steps voice = Steps{1000, SILENCE} + Copies({1200, 5000});
    EXPECT_THAT(written, ElementsAre(ElementsAre(voice, voice, Copies({1000, 5000, 200}), IsEmpty())));
}

TEST_F(Collector, ASegmentEndLosesNothingThatWasWaiting) {
    collector.SetRecordingTime(1);
    Start({OWN_VOICE, FACE});
    Talk({OWN_VOICE}, {0, 1100});
    Talk({FACE, OWN_VOICE}, {1200, 70'000});
    collector.Stop();

    ASSERT_EQ(written.size(), 2);
    EXPECT_THAT(closed, ElementsAre(testing::MatchesRegex("Mirvale_202311[0-9]{8}"), closed[0] + "-1"));
    EXPECT_EQ(written[0][OWN_VOICE] + written[1][OWN_VOICE], Copies({0, 70'000}));
    // The pictures begin 1200 ms after the sound, and the steps before that are filled with
    // repeats. The written pictures can therefore be more than those handed in, while the sound
    // must match exactly.
    EXPECT_THAT(written[0][FACE] + written[1][FACE], testing::IsSupersetOf(Copies({1200, 70'000, 200})));
}

TEST_F(Collector, KeepsOnlyAMinuteWhileOneStreamDeliversNothing) {
    Start({OWN_VOICE, FACE});
    Talk({OWN_VOICE}, {0, 3'599'900});
    EXPECT_THAT(written, IsEmpty());
    Talk({OWN_VOICE, FACE}, {3'600'000, 3'602'800});
    collector.Stop();
    ASSERT_EQ(written.size(), 1);
    // From 3,542,900 to 3,602,800 there are 600 blocks, one minute. The 15 pictures handed in are
    // stretched by repeats to the 300 steps of that minute.
    EXPECT_EQ(written[0][OWN_VOICE], Copies({3'542'900, 3'602'800}));
    EXPECT_NEAR(written[0][FACE].size(), 300, 1);
}

TEST_F(Collector, AStartWhileRecordingBeginsAfresh) {
    Start({VOICE});
    Talk({VOICE}, {0, 3400});
    Start({VOICE});
    Talk({VOICE}, {3500, 4000});
    Start({VOICE});
    Talk({VOICE}, {4100, 7500});
    // Each Start ends the recording before it: the first and third have 35 blocks and are closed,
    // the second has 6 and is too short. This one chooses no stream, so it also leaves the
    // collector stopped, and the copies after it are ignored.
    Start({});
    Talk({VOICE}, {7600, 12'000});
    ASSERT_EQ(closed.size(), 2);
    EXPECT_EQ(written[0][VOICE], Copies({0, 3400}));
    EXPECT_EQ(written[1][VOICE], Copies({4100, 7500}));
    EXPECT_THAT(statuses, ElementsAre(RECORD_STATUS_TOO_SHORT, RECORD_STATUS_NO_STREAM));
}

}  // namespace
}  // namespace mirvale::test
