/*
 * Checks three small helpers by their results alone: option letters parsed into flags, menu lines
 * sorted by a chosen key, and text enciphered to hex.
 */
#include "MirvaleCommon/books/Extension.h"
#include "MirvaleCommon/books/HeapSort.h"
#include "MirvaleCommon/books/MedBlowfish.h"
#include "tests/MirvaleCommon/books/Images.h"

namespace mirvale::test {
namespace {

TEST(Options, AreExactlyThoseOfTheLastLetters) {
    CExtension options;
    options.Parse("MR3Ox");
    EXPECT_EQ(options, (CExtension{.m_bOptionM = true, .m_bOption3 = true, .m_bOptionR = true, .m_bOptionO = true}));
    options.Parse("WCEHTAS");
    EXPECT_EQ(options, (CExtension{false, true, true, true, true, true, false, true, true, false, false}));
    // Small letters set nothing, and the flags of the previous call are cleared.
    options.Parse("rs");
    EXPECT_EQ(options, CExtension());
}

std::string Sorted(std::vector<T_SORT_MENU> menu, SortKey key, bool ascending) {
    CHeapSort::MenuSort(menu, key, ascending);
    std::string names;
    for (const T_SORT_MENU& line : menu) names += line.szName;
    return names;
}

TEST(MenuSort, OrdersByEachKeyInBothDirections) {
    // Unicode has the two kanji the other way round.
    const std::vector<T_SORT_MENU> menu{{"一", 1, 7}, {"z", UINT32_MAX, -5}, {"亜", 0, 0}};
    // Names go by their CP932 bytes: 亜 is 88 9F and 一 is 88 EA.
    EXPECT_EQ(Sorted(menu, SORT_KEY_NAME, true), "z亜一");
    EXPECT_EQ(Sorted(menu, SORT_KEY_UNSIGNED, true), "亜一z");
    EXPECT_EQ(Sorted(menu, SORT_KEY_SIGNED, true), "z亜一");
    EXPECT_EQ(Sorted(menu, SORT_KEY_SIGNED, false), "一亜z");
    EXPECT_EQ(Sorted({}, SORT_KEY_NAME, true), "");
    // Heap sort isn't stable: b, d and g share key 1 but come out as g, b, d. The expected text
    // fixes that order, so another sorting algorithm would fail here.
    EXPECT_EQ(Sorted({{"a", 2}, {"b", 1}, {"c", 2}, {"d", 1}, {"e", 3}, {"f", 2}, {"g", 1}}, SORT_KEY_UNSIGNED, true),
              "gbdcfae");
}

TEST(StringCipher, GivesTheHexOfWholeBlocksAndRefusesALongText) {
    // Worked out with another Blowfish library.
    const std::pair<Text, Text> cases[] = {{"a", "9465E45DEE1B93E6"},
                                           {"12345678", "D50C1D9B6CF1B5F0"},
                                           {"123456789", "D50C1D9B6CF1B5F039130DD3527430CF"},
                                           {AWKWARD, "0BEADD467BA5D5BB"},
                                           {"", ""}};
    std::string hex;
    for (const auto& [text, expected] : cases) {
        EXPECT_TRUE(CMedBlowfish::EncordString(text, hex));
        EXPECT_EQ(hex, expected) << text;
    }
    // 255 bytes in CP932 are padded to 32 blocks, that is 256 bytes or 512 hex digits. One byte
    // more is refused, and the old result is cleared.
    EXPECT_TRUE(CMedBlowfish::EncordString(Repeat("表", 127) + "x", hex));
    EXPECT_EQ(hex.size(), 512);
    EXPECT_FALSE(CMedBlowfish::EncordString(Repeat("表", 128), hex));
    EXPECT_EQ(hex, "");
}

}  // namespace
}  // namespace mirvale::test
