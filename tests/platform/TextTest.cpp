/*
 * Pins the byte form of text and fields: conversion to and from code page 932, cuts that respect
 * character borders, and a writer whose fields a reader must take back in the same order.
 */
#include <gmock/gmock.h>

#include "platform/Bytes.h"
#include "platform/Text.h"

namespace mirvale::test {
namespace {

TEST(CodePage932, ConvertsBothWaysAndMarksWhatItCannot) {
    // The second byte of 表 and ソ is 0x5C, the code of a backslash, so code that scans the
    // converted bytes for one would hit inside a character.
    EXPECT_EQ(ToCp932("表ソ\\~ｱ①"), "\x95\x5C\x83\x5C\\~\xB1\x87\x40");
    EXPECT_EQ(FromCp932("\x95\x5C\x83\x5C\\~\xB1\x87\x40"), "表ソ\\~ｱ①");
    EXPECT_EQ(ToCp932("a😀あ\xFF"), "a?\x82\xA0?");
    EXPECT_EQ(FromCp932("\x82\xA0\x82"), "あ?");
}

TEST(CodePage932, CutsBetweenCharacters) {
    EXPECT_EQ(CutToCp932Size("aあｱい", 4), "aあｱ");
    EXPECT_EQ(CutToCp932Size("aあｱい", 5), "aあｱ");
    EXPECT_EQ(CutToCp932Size("aあｱい", 6), "aあｱい");
    EXPECT_EQ(ToCp932("あ", 1), "");
}

TEST(Bytes, WriterLaysOutFieldsThatReaderTakesBack) {
    CByteWriter writer;
    // The embedded zero ends the string, so x is dropped. The fixed field keeps a closing zero: of
    // three two-byte characters only two fit in 6 bytes.
    writer.U16(0xC502).I32(-2).String(std::string("表\0x", 5)).FixedString("あいう", 6);
    EXPECT_THAT(CByteWriter(writer).Release(),
                testing::ElementsAre(0x02, 0xC5, 0xFE, 0xFF, 0xFF, 0xFF, 0x95, 0x5C, 0, 0x82, 0xA0, 0x82, 0xA2, 0, 0));

    CByteReader reader(writer.View());
    EXPECT_EQ(reader.U16(), 0xC502);
    EXPECT_EQ(reader.I32(), -2);
    EXPECT_EQ(reader.String(), "表");
    EXPECT_EQ(reader.FixedString(6), "あい");
    EXPECT_TRUE(reader.Ok());
}

TEST(Bytes, ReaderGivesNothingOnceAFieldIsCutOff) {
    CByteReader reader(AsBytes("no end"));
    EXPECT_EQ(reader.String(), "");
    EXPECT_EQ(reader.U8(), 0);
    EXPECT_FALSE(reader.Ok());
}

}  // namespace
}  // namespace mirvale::test
