#include <gmock/gmock.h>

#include "MirvaleSocket/signalling/ControlRecord.h"
#include "tests/MirvaleSocket/signalling/Wire.h"

namespace mirvale::test {
namespace {

using testing::ElementsAre;
using Status = CRecordCutter::Status;

TEST(RecordReader, ReadsEveryFieldType) {
    const Bytes body = Wire("<95 5C>|<07>|<22 00>|<FF FF FF FF>|<02 00 00 00>|a||<02 00 00 00>|<00 01>|x|y|");
    CRecordReader reader(body);
    EXPECT_EQ(reader.String(), "表");
    EXPECT_EQ(reader.Byte(), 7);
    EXPECT_EQ(reader.U16(), 34);
    EXPECT_EQ(reader.I32(), -1);
    EXPECT_THAT(reader.List(), ElementsAre("a", ""));
    EXPECT_THAT(reader.Blob(), ElementsAre(0, 1));
    EXPECT_THAT(CRecordReader(reader).RawBytes(), ElementsAre('x', 0, 'y'));
    EXPECT_THAT(reader.Items(), ElementsAre("x", "y"));
    EXPECT_TRUE(reader.Ok() && reader.AtEnd());
}

// Some senders leave out the 0 byte behind a number that ends the body.
TEST(RecordReader, NumberThatEndsTheBodyNeedsNoZeroByte) {
    struct Case {
        Text text;
        std::uint32_t (*read)(CRecordReader&);
        std::uint32_t value;
    };
    const Case cases[] = {
        {"a|<07>", [](CRecordReader& r) -> std::uint32_t { return r.Byte(); }, 0x07},
        {"a|<22 01>", [](CRecordReader& r) -> std::uint32_t { return r.U16(); }, 0x0122},
        {"a|<07 00 00 01>", [](CRecordReader& r) { return r.U32(); }, 0x01000007},
    };
    for (const Case& number : cases) {
        const Bytes body = Wire(number.text);
        CRecordReader reader(body);
        EXPECT_EQ(reader.String(), "a");
        EXPECT_EQ(number.read(reader), number.value) << number.text;
        EXPECT_TRUE(reader.Ok() && reader.AtEnd()) << number.text;
    }
}

TEST(RecordReader, FieldsThatRunPastTheBodyGiveNothing) {
    const std::pair<Text, bool (*)(CRecordReader&)> cases[] = {
        {"abc", [](CRecordReader& r) { return r.String().empty(); }},
        {"<01 02 03>", [](CRecordReader& r) { return r.U32() == 0; }},
        {"<FF FF FF FF>|a|", [](CRecordReader& r) { return r.List().empty(); }},
        {"<FF FF FF FF>|a|", [](CRecordReader& r) { return r.Blob().empty(); }},
        {"a|b", [](CRecordReader& r) { return r.Items().empty(); }},
        {"", [](CRecordReader& r) { return r.RawBytes().empty(); }},
    };
    for (const auto& [text, givesNothing] : cases) {
        const Bytes body = Wire(text);
        CRecordReader reader(body);
        EXPECT_TRUE(givesNothing(reader)) << text;
        EXPECT_FALSE(reader.Ok()) << text;
    }
}

TEST(RecordCutter, FindsTheSameRecordsWhereverTheStreamIsSplit) {
    const std::vector<Bytes> records = {Record("<05 10 00 00 01>", "me|you|"), Record("<06 11>", ""),
                                        Record("<15 12>", "<02 C5>|")};
    const Bytes stream = Joined(records);
    for (std::size_t piece = 1; piece <= stream.size(); ++piece) {
        CRecordCutter cutter;
        std::vector<Bytes> found;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            cutter.Append(ByteView(stream).subspan(at, std::min(piece, stream.size() - at)));
            for (auto cut = cutter.Next(); cut.status == Status::Record; cut = cutter.Next()) {
                found.emplace_back(cut.record.begin(), cut.record.end());
            }
        }
        EXPECT_EQ(found, records) << piece << " bytes at a time";
        EXPECT_EQ(cutter.Held(), 0U);
    }
}

TEST(CommandTable, GivesEachCommandItsOwnFixedMessage) {
    // Runs of commands whose messages follow one another: the first code, its message, and how many there are.
    constexpr int RUNS[][3] = {{0x01, 313, 2},  {0x06, 341, 2}, {0x08, 310, 3}, {0x10, 315, 7}, {0x18, 322, 2},
                               {0x1A, 375, 2},  {0x1C, 344, 3}, {0x20, 324, 8}, {0x2A, 332, 2}, {0x30, 334, 7},
                               {0x40, 347, 16}, {0x50, 302, 2}, {0x5A, 404, 2}, {0x60, 304, 2}, {0x63, 306, 1},
                               {0x70, 377, 3},  {0x80, 363, 4}, {0x90, 370, 5}, {0xA0, 307, 3}, {0xB2, 368, 2},
                               {0xF0, 380, 2}};
    std::optional<int> expected[256];
    for (const auto& [code, message, count] : RUNS) {
        for (int i = 0; i < count; ++i) expected[code + i] = WM_USER + message + i;
    }
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(std::optional<int>(MessageOfCommand(code)), expected[code]) << code;
}

}  // namespace
}  // namespace mirvale::test
