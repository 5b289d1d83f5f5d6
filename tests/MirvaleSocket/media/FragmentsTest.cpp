// Headers on the wire, and what becomes of fragments that the network loses, doubles and reorders.
#include <gmock/gmock.h>

#include "MirvaleSocket/media/ChatFragments.h"
#include "MirvaleSocket/media/FrameFragments.h"
#include "MirvaleSocket/media/MediaFraming.h"
#include "tests/MirvaleSocket/signalling/Wire.h"

namespace mirvale::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// size must not exceed the length of bytes, or the range would run past its end.
Bytes Start(const Bytes& bytes, std::size_t size) {
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)};
}

// One assembler takes the records in the order given, so whatever an unfinished message leaves
// behind in it meets the records that follow. An empty result means that no Add completed
// anything.
template <class Assembler>
std::vector<Bytes> Gather(const std::vector<Bytes>& records) {
    Assembler assembler;
    std::vector<Bytes> wholes;
    for (const Bytes& record : records) {
        const T_MEDIA_HEAD header = ReadMediaHead(record).value_or(T_MEDIA_HEAD{});
        EXPECT_TRUE(Assembler::IsPossible(header));
        // The header's own size says where the payload begins: 16 bytes in for a plain frame
        // header, 20 for an extended one.
        if (auto whole = assembler.Add(header, ByteView(record).subspan(header.Size()))) wholes.push_back(*whole);
    }
    return wholes;
}

// A frame as a paced sender puts it on the way: bursts of `burst` fragments, `pause` ms apart, the first one
// `firstBurst` long, as ours is one short when it changes the parity with it.
struct Frame {
    Frame(char filling, std::size_t size, std::uint32_t start, std::uint32_t pauseMs = 10,
          std::size_t firstBurstFragments = IMAGE_BURST_FRAGMENTS, std::size_t burstFragments = IMAGE_BURST_FRAGMENTS)
        : jpeg(size), time(start), pause(pauseMs), firstBurst(firstBurstFragments), burst(burstFragments) {
        // Fragments differ by their letter, so one put in the wrong place shows when frames are
        // compared: with 'a' the first 1024 bytes are 'a', the next 1024 'b', and so on.
        for (std::size_t i = 0; i < size; ++i) jpeg[i] = filling + i / IMAGE_FRAGMENT_SIZE;
    }

    // index counts from 1, as on the wire. Every fragment has the same channel and parity, so
    // frames of equal size differ just in their times and their bytes.
    Bytes operator[](std::size_t index) const {
        // Numbers the fragments as if the first burst were full. With firstBurst 5, fragment 5
        // gets later = burst and stays in sending 0, while fragment 6 gets burst + 1 and falls
        // into sending 1. Adding burst before subtracting keeps the unsigned value from dropping
        // below zero.
        const std::size_t later = index + burst - firstBurst;
        const auto sending = static_cast<std::uint32_t>((later - 1) / burst);
        // The sum is 32 bits wide and wraps as the sender's clock does: 0xFFFFFFFC plus a pause of
        // 10 gives 6.
        return BuildFrameFragment({.channel = 3, .parity = 1, .time = time + pause * sending}, jpeg, index);
    }
    std::vector<Bytes> All() const {
        std::vector<Bytes> fragments;
        for (std::size_t index = 1; index <= FragmentCount(jpeg.size()); ++index) fragments.push_back((*this)[index]);
        return fragments;
    }

    Bytes jpeg;
    std::uint32_t time;
    std::uint32_t pause;
    std::size_t firstBurst;
    std::size_t burst;
};

TEST(FrameFragments, TheExtendedHeaderBeginsWith256Fragments) {
    const Frame plain('a', 255 * 1024, 0x01020304);
    // After the four leading bytes come channel 3, count FF, index 1 and parity 1, one byte
    // apiece, then the time and the length 1024, both with the low byte first.
    EXPECT_EQ(Start(plain[1], 17), Wire("<04 C5 05 04 03 FF 01 01 04 03 02 01 00 04 00 00>a"));
    EXPECT_EQ(plain[255].size(), 16 + 1024);

    // One byte more than 255 full fragments makes a 256th, and that count no longer fits in one
    // byte. The header grows to 20 bytes for the whole frame, fragment 2 included, and the last
    // fragment carries a single byte.
    const Frame extended('a', 255 * 1024 + 1, 0x01020304);
    EXPECT_EQ(Start(extended[2], 21), Wire("<14 C5 05 04 03 00 00 01 02 00 01 00 04 03 02 01 00 04 00 00>b"));
    EXPECT_EQ(extended[256].size(), 20 + 1);
}

TEST(FrameFragments, OnlyWholeFramesOfOneSendingComeOut) {
    // The first runs across the wrap of the sender's clock.
    const Frame a('a', 7500, 0xFFFFFFFC), b('A', 7500, 196), soon('0', 7500, 30), small('x', 2500, 196);
    // 13000 bytes make 13 fragments, twelve full ones and one of 712 bytes, so these frames span
    // several bursts. The 7500 bytes above make 8 fragments, and the 2500 make 3.
    const Frame slow('s', 13000, 500, 151), stalled('t', 13000, 500, 5000), changed('c', 13000, 500, 10, 5);
    const Frame fours('4', 13000, 500, 10, 4, 4), eights('8', 13000, 500, 10, 8, 8), ones('1', 13000, 500, 10, 1, 1);
    // The expected mixture: the first headFragments * 1024 bytes come from head and the rest from
    // tail. Both frames must be of the same size, since the tail is written over a copy of the
    // head.
    const auto joined = [](const Frame& head, const Frame& tail, std::size_t headFragments) {
        Bytes frame = head.jpeg;
        const auto from = static_cast<std::ptrdiff_t>(headFragments * IMAGE_FRAGMENT_SIZE);
        std::copy(tail.jpeg.begin() + from, tail.jpeg.end(), frame.begin() + from);
        return frame;
    };
    // An empty frames list means that nothing may come out. In the case of the hole, b[2] has the
    // right count and parity but the time 196, later than that of a[3] to a[8], which come after
    // it by index. In the mixtures that are let through, the times never run backwards as the
    // index rises.
    const struct {
        const char* story;
        std::vector<Bytes> arrivals;
        std::vector<Bytes> frames;
    } cases[] = {
        {"in order", {a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]}, {a.jpeg}},
        {"reordered", {a[1], a[8], a[3], a[2], a[7], a[6], a[5], a[4]}, {a.jpeg}},
        {"doubled", {small[1], small[2], small[2], small[1], small[3], small[3]}, {small.jpeg}},
        {"one lost, then a whole frame", {a[1], a[2], a[4], small[1], small[2], small[3]}, {small.jpeg}},
        {"a straggler", {small[1], a[3], small[2], a[8], small[3]}, {small.jpeg}},
        {"bursts 151 ms apart", slow.All(), {slow.jpeg}},
        {"a stall of five seconds between bursts", stalled.All(), {stalled.jpeg}},
        {"a short first burst, as the parity changes", changed.All(), {changed.jpeg}},
        {"paced in fours", fours.All(), {fours.jpeg}},
        {"paced in eights", eights.All(), {eights.jpeg}},
        {"paced one a call", ones.All(), {ones.jpeg}},
        {"a hole that the next frame would fill", {a[1], a[3], a[4], a[5], a[6], a[7], a[8], b[2]}, {}},
        // Nothing tells these from a frame whose sender paused after three fragments or six, and that must not be lost.
        {"head and tail of two, after three",
         {a[1], a[2], a[3], soon[4], soon[5], soon[6], soon[7], soon[8]},
         {joined(a, soon, 3)}},
        {"head and tail of two, after six", {a[1], a[2], a[3], a[4], a[5], a[6], b[7], b[8]}, {joined(a, b, 6)}},
        {"head and tail of two sizes", {a[1], a[2], small[3], a[4], a[5], a[6], a[7], a[8]}, {}},
    };
    // Comparing inside EXPECT_TRUE makes a failure print the story instead of thousands of bytes.
    for (const auto& c : cases) EXPECT_TRUE(Gather<CFrameAssembler>(c.arrivals) == c.frames) << c.story;
}

TEST(FrameFragments, ImpossibleOnesAreKnownByTheirHeader) {
    // The count must be at least 1 and the index no greater than the count. A fragment before the
    // last has exactly 1024 bytes, the last one 1 to 1024. The frame as a whole is limited too,
    // which rules out the count 65535 and the last entry.
    const T_MEDIA_HEAD impossible[] = {
        {.count = 0, .index = 1, .length = 1024},     {.count = 3, .index = 4, .length = 1024},
        {.count = 3, .index = 2, .length = 1023},     {.count = 3, .index = 3, .length = 1025},
        {.count = 3, .index = 3, .length = 0},        {.count = 65535, .index = 1, .length = 1024},
        {.count = 8101, .index = 8101, .length = 18},
    };
    for (const T_MEDIA_HEAD& header : impossible) {
        EXPECT_FALSE(CFrameAssembler::IsPossible(header)) << header.index << " of " << header.count;
    }
    // 8100 full fragments and 17 bytes make 8294417 bytes, which still pass. The 18 bytes in the
    // list above are one too many.
    EXPECT_TRUE(CFrameAssembler::IsPossible({.count = 8101, .index = 8101, .length = 17}));
}

TEST(ChatFragments, TheFirstCarriesTheAddressesAndTheLastTheEnd) {
    const std::string piece(512, 'x');
    EXPECT_THAT(BuildChatFragments("me", "you", ""), IsEmpty());
    // The length 0x0208 is 520: 3 for "me|", 4 for "you|", 512 of text and 1 for the end. A text
    // of exactly 512 bytes therefore stays in one fragment, although the payload is longer than
    // that.
    EXPECT_THAT(BuildChatFragments("me", "you", piece),
                ElementsAre(Wire("<08 C5 05 02>|||<01 01>|||||<08 02>me|you|" + piece + "|")));
    // The character goes out as the two bytes 82 A0, its Shift_JIS form. The first length drops to
    // 519, as the end moves to the second fragment, whose 3 bytes are the character and the end.
    EXPECT_THAT(BuildChatFragments("me", "you", piece + "あ"),
                ElementsAre(Wire("<08 C5 05 02>|||<02 01>|||||<07 02>me|you|" + piece),
                            Wire("<08 C5 05 02>|||<02 02>|||||<03 00 82 A0>|")));
}

TEST(ChatFragments, ATextIsNeverScrambled) {
    const std::string text = std::string(512, 'a') + std::string(512, 'b') + "c";
    // Both texts make three fragments, of 512, 512 and 1 bytes here and of 512, 512 and 76 below,
    // so their counts cannot tell them apart. These vectors count from 0: a[0] is fragment 1.
    const std::vector<Bytes> a = BuildChatFragments("me", "you", text);
    const std::vector<Bytes> b = BuildChatFragments("me", "you", std::string(1100, 'z'));
    const Bytes whole = Wire("me|you|" + text + "|");

    EXPECT_THAT(Gather<CChatAssembler>({a[0], a[1], a[1], a[2], a[2]}), ElementsAre(whole));
    // Unlike a frame, a text must come in order: the late a[1] does not fill the gap. A repeat of
    // the fragment just taken does no harm, as the case above shows.
    EXPECT_THAT(Gather<CChatAssembler>({a[0], a[2], a[1]}), IsEmpty());
    EXPECT_THAT(Gather<CChatAssembler>({a[0], a[1], b[1], b[2]}), IsEmpty());
    // The stray a[1] and the a[2] after a gap spoil nothing, because the second a[0] begins the
    // text afresh.
    EXPECT_THAT(Gather<CChatAssembler>({a[1], a[0], a[2], a[0], a[1], a[2]}), ElementsAre(whole));
}

TEST(MediaFraming, FindsBothPictureHeadersInAStreamHoweverItIsSplit) {
    const std::vector<Bytes> payloads = {Wire("first"), {}, Wire("third")};
    const Bytes stream = Joined({BuildMediaRecord({.magic = MAGIC_IMAGE}, payloads[0]),
                                 BuildMediaRecord({.magic = MAGIC_IMAGE_EX}, payloads[1]),
                                 BuildMediaRecord({.magic = MAGIC_IMAGE_EX}, payloads[2])});
    // Steps from one byte up to the whole stream put a cut at every place, within headers too.
    // Each step needs a new framing, so that no bytes are carried over.
    for (std::size_t step = 1; step <= stream.size(); ++step) {
        CMediaFraming framing(MAGIC_IMAGE, 100);
        std::vector<Bytes> found;
        for (std::size_t at = 0; at < stream.size(); at += step) {
            framing.Append(ByteView(stream).subspan(at, std::min(step, stream.size() - at)));
            // One Append can complete several records, all three at the largest step, so Next is
            // asked until it has no more. The record with the empty payload must be reported as
            // well.
            for (auto cut = framing.Next(); cut.status == CMediaFraming::Status::Record; cut = framing.Next()) {
                found.emplace_back(cut.payload.begin(), cut.payload.end());
            }
        }
        EXPECT_EQ(found, payloads) << step;
    }
}

}  // namespace
}  // namespace mirvale::test
