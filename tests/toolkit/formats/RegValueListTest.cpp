// The values.reg reader and writer: the exact text of a save, the round trip, and what a damaged
// text reads as.

#include "toolkit/formats/RegValueList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using tk::TRegDataType;
using tk::TRegEntry;
using tk::TRegValue;
using tk::TRegValueList;

// Gives the four bytes of v, lowest first, as integer values hold them: 106 becomes 6a 00 00 00.
// The shifts make this independent of the machine's byte order.
std::vector<std::uint8_t> Dword(std::uint32_t v)
{
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

TRegEntry Int(std::string name, std::uint32_t v)
{
    return TRegEntry{std::move(name), TRegValue{TRegDataType::rdInteger, Dword(v)}};
}

TRegEntry Bin(std::string name, std::vector<std::uint8_t> bytes)
{
    return TRegEntry{std::move(name), TRegValue{TRegDataType::rdBinary, std::move(bytes)}};
}

// Ends with the newline of the key line, so a test can append value lines to it directly.
const std::string Head =
    "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Lumko\\Tempa]\n";

TEST(RegValueList, FormatsASaveAtTempo60ByteForByte)
{
    TRegValueList values;
    // 60 is exact in both float and double. As a double it is 0x404E000000000000, so on a
    // little-endian machine the copied bytes are six zeros, then 4e and 40, as the expected hex
    // line has them.
    const double frequency = 60.0f;
    std::uint8_t bytes[8];
    std::memcpy(bytes, &frequency, 8);
    ASSERT_TRUE(values.Set("Frequency", TRegDataType::rdBinary, bytes));
    // Left is negative to pin down how signed numbers are saved: -297 is stored as its 32-bit
    // two's complement, 0xFFFFFED7, and written as fffffed7.
    const std::pair<const char*, std::int32_t> ints[] = {{"Top", 106},        {"Left", -297}, {"Height", 460},
                                                         {"Width", 134},      {"Beat", 1},    {"RunTempa", 1},
                                                         {"SoundOfImpact", 0}};
    for (const auto& [name, v] : ints)
        ASSERT_TRUE(values.Set(name, TRegDataType::rdInteger, Dword(static_cast<std::uint32_t>(v))));

    // The values come out in the order they were first set, with lower-case digits and each dword
    // padded to eight of them. The caller passes the key without its root, which Format puts in
    // front.
    EXPECT_EQ(values.Format("Software\\Lumko\\Tempa"), Head + "\"Frequency\"=hex:00,00,00,00,00,00,4e,40\n"
                                                              "\"Top\"=dword:0000006a\n"
                                                              "\"Left\"=dword:fffffed7\n"
                                                              "\"Height\"=dword:000001cc\n"
                                                              "\"Width\"=dword:00000086\n"
                                                              "\"Beat\"=dword:00000001\n"
                                                              "\"RunTempa\"=dword:00000001\n"
                                                              "\"SoundOfImpact\"=dword:00000000\n");
}

TEST(RegValueList, RewrittenValueKeepsItsPlaceAndNameMatchesWithoutCase)
{
    TRegValueList values;
    values.Set("Top", TRegDataType::rdInteger, Dword(1));
    values.Set("Left", TRegDataType::rdInteger, Dword(2));
    // Matches the existing Top without regard to case, so the type and data are replaced in place.
    // The entry keeps its first spelling, as the comparison with Bin("Top", {9}) shows.
    values.Set("TOP", TRegDataType::rdBinary, std::vector<std::uint8_t>{9});

    ASSERT_EQ(values.GetCount(), 2u);
    EXPECT_EQ(values.GetEntries()[0], Bin("Top", {9}));
    EXPECT_EQ(values.GetEntries()[1], Int("Left", 2));
    ASSERT_NE(values.Find("left"), nullptr);
    EXPECT_EQ(values.Find("left")->Data, Dword(2));
    // A beginning of a stored name is no match; the whole name has to agree.
    EXPECT_EQ(values.Find("Lef"), nullptr);
}

TEST(RegValueList, RefusesUnusableNamesAndIntegersOfOtherSizes)
{
    // A refused Set returns false and stores nothing, which the count at the end confirms.
    TRegValueList values;
    EXPECT_FALSE(values.Set("a\nb", TRegDataType::rdBinary, {}));
    // The explicit length keeps the null character inside the name; built from the plain literal,
    // the string would be just "a" and a valid name.
    EXPECT_FALSE(values.Set(std::string("a\0b", 3), TRegDataType::rdBinary, {}));
    // The byte 0xFF never occurs in UTF-8, so this name is not valid text.
    EXPECT_FALSE(values.Set("\xff", TRegDataType::rdBinary, {}));
    EXPECT_FALSE(values.Set(std::string(tk::MaxValueNameLength + 1, 'x'), TRegDataType::rdBinary, {}));
    // An integer takes exactly four bytes, so both three and five are refused rather than padded
    // or cut.
    EXPECT_FALSE(values.Set("Top", TRegDataType::rdInteger, std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_FALSE(values.Set("Top", TRegDataType::rdInteger, std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(values.GetCount(), 0u);
}

TEST(RegValueList, ReadsBackWhatItWritesForAwkwardNamesAndSizes)
{
    TRegValueList values;
    // The empty name stands for the key's default value, which a registry text writes as @ instead
    // of a quoted name.
    values.Set("", TRegDataType::rdBinary, std::vector<std::uint8_t>{0xAB});
    // Quotes and backslashes must be escaped on writing and restored on reading. The backslash at
    // the end matters most: left as it is, it would escape the closing quote.
    values.Set("quote \" and \\ back\\", TRegDataType::rdInteger, Dword(0xFFFFFFFF));
    values.Set("empty", TRegDataType::rdBinary, {});
    values.Set("Tempo \xc3\xa9", TRegDataType::rdBinary, std::vector<std::uint8_t>(100, 0x5A));
    // The brackets are part of a quoted name, so the line must not be taken for the start of
    // another key.
    values.Set("[not a section]", TRegDataType::rdInteger, Dword(0));

    const std::string text = values.Format("Software\\Lumko\\Tempa");
    EXPECT_EQ(TRegValueList::Parse(text), values);
}

// One text and the entries that must be read from it, in order. Label is printed when the case
// fails.
struct DamagedCase {
    const char* Label;
    std::string Text;
    std::vector<TRegEntry> Expected;
};

class RegValueListDamaged : public testing::TestWithParam<DamagedCase> {};

// Parse raises no error for bad text. It leaves out a line it cannot read in full and goes on with
// the next: after a dword of seven digits, Left on the following line is still read.
TEST_P(RegValueListDamaged, ReadsOnlyTheWholeLines)
{
    const TRegValueList values = TRegValueList::Parse(GetParam().Text);
    EXPECT_EQ(values.GetEntries(), GetParam().Expected) << GetParam().Label;
}

// The length of 17 is needed because the bytes begin with a null; without it the string would be
// empty and the case would test nothing.
const std::string Garbage("\x00\x01\xfe\xff=hex:\"\"\"[[[\n\x00", 17);

// A value counts only when it is complete: eight digits for a dword, two for each hex byte and no
// comma left hanging, so a save cut off in its last line loses that value instead of giving a
// wrong one. Values count only under the key line, and those of a second key are left out. A
// backslash at the end of a line joins the next one, so 01,02 and 03,04 make one value of four
// bytes. Where TOP=3 follows Top=1 and Left=2, the result is Top=3, then Left=2.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegValueListDamaged,
    testing::Values(
        DamagedCase{"empty", "", {}}, DamagedCase{"garbage", Garbage, {}},
        DamagedCase{
            "garbage after a good line", Head + "\"Top\"=dword:0000006a\n" + Garbage, {Int("Top", 0x6a)}},
        DamagedCase{"header only, cut before the key line", "Windows Registry Editor Version 5.00\n\n", {}},
        DamagedCase{"value lines without a key line", "\"Top\"=dword:0000006a\n", {}},
        DamagedCase{
            "dword cut short", Head + "\"Top\"=dword:0000006\n\"Left\"=dword:00000001\n", {Int("Left", 1)}},
        DamagedCase{"dword too long", Head + "\"Top\"=dword:0000006a0\n", {}},
        DamagedCase{"dword with a non-digit", Head + "\"Top\"=dword:0000006g\n", {}},
        DamagedCase{"last line cut inside a byte", Head + "\"Frequency\"=hex:00,00,00,00,00,00,4e,4", {}},
        DamagedCase{"last line cut after a comma", Head + "\"Frequency\"=hex:00,00,00,00,00,00,4e,", {}},
        DamagedCase{"last line cut before the value", Head + "\"Frequency\"=he", {}},
        DamagedCase{"name never closed", Head + "\"Frequency=hex:00\n", {}},
        DamagedCase{"unknown escape in a name", Head + "\"a\\nb\"=hex:00\n", {}},
        DamagedCase{"string value is another type", Head + "\"Top\"=\"106\"\n", {}},
        DamagedCase{"hex(b) value is another type", Head + "\"Top\"=hex(b):00,00,00,00,00,00,00,00\n", {}},
        DamagedCase{"spaces inside a value", Head + "\"Top\"= dword:0000006a\n\"B\"=hex:00, 01\n", {}},
        DamagedCase{
            "non-UTF-8 name", Head + "\"Fr\xe9quence\"=hex:01\n\"Top\"=dword:00000001\n", {Int("Top", 1)}},
        DamagedCase{"binary of 7 and 9 bytes stays binary",
                    Head + "\"A\"=hex:00,00,00,00,00,00,4e\n\"B\"=hex:00,00,00,00,00,00,4e,40,00\n",
                    {Bin("A", {0, 0, 0, 0, 0, 0, 0x4e}), Bin("B", {0, 0, 0, 0, 0, 0, 0x4e, 0x40, 0})}},
        DamagedCase{"CR LF, byte order mark, upper case digits",
                    "\xef\xbb\xbfWindows Registry Editor Version "
                    "5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Lumko\\Tempa]"
                    "\r\n\"Top\"=DWORD:0000006A\r\n\"F\"=hex:4E,40\r\n",
                    {Int("Top", 0x6a), Bin("F", {0x4e, 0x40})}},
        DamagedCase{"wrapped hex value", Head + "\"F\"=hex:01,02,\\\n  03,04\n", {Bin("F", {1, 2, 3, 4})}},
        DamagedCase{"wrap at the end of the text", Head + "\"F\"=hex:01,02,\\", {}},
        DamagedCase{
            "a second key's values are not this key's",
            Head +
                "\"Top\"=dword:00000001\n\n[HKEY_CURRENT_USER\\Software\\Other]\n\"Left\"=dword:00000002\n",
            {Int("Top", 1)}},
        DamagedCase{"a later duplicate replaces the value in the first place",
                    Head + "\"Top\"=dword:00000001\n\"Left\"=dword:00000002\n\"TOP\"=dword:00000003\n",
                    {Int("Top", 3), Int("Left", 2)}},
        DamagedCase{"comments and blank lines", Head + "; a note\n\n@=hex:07\n", {Bin("", {7})}}),
    [](const testing::TestParamInfo<DamagedCase>& testInfo) {
        // Test names allow only letters, digits and underscores, so the index is used here and the
        // label goes into the failure message.
        return "Case" + std::to_string(testInfo.index);
    });

TEST(RegValueList, TextOverTheLimitHoldsNoValues)
{
    std::string text = Head + "\"Top\"=dword:0000006a\n";
    const std::string filler = "; " + std::string(1000, 'x') + "\n";
    // Each filler is a comment line of 1003 bytes and adds no value. The loop stops with the first
    // one that crosses the limit.
    while (text.size() <= TRegValueList::MaxTextSize)
        text += filler;
    // Nothing is read from a text over the limit, not even the good line at its start.
    EXPECT_EQ(TRegValueList::Parse(text).GetCount(), 0u);
    // Cuts the text to exactly the limit, which is still accepted. The cut falls inside the last
    // filler line, so the Top line stays whole.
    text.resize(TRegValueList::MaxTextSize);
    EXPECT_EQ(TRegValueList::Parse(text).GetCount(), 1u);
}

TEST(RegValueList, ManyDistinctNamesReadInFullAtTheLimit)
{
    // Linear reading matters here: a text at the size limit holds about a hundred thousand names.
    std::string text = Head;
    int count = 0;
    // The 32 bytes of headroom exceed one line, which is 9 characters plus the digits of the
    // number, so the last line added is never cut and the text stays within the limit.
    while (text.size() + 32 < TRegValueList::MaxTextSize)
        text += "\"v" + std::to_string(count++) + "\"=hex:\n";
    const TRegValueList values = TRegValueList::Parse(text);
    EXPECT_EQ(values.GetCount(), static_cast<std::size_t>(count));
    // Looks up the last name added, with a capital V, so a match without case must also work in a
    // list of this size.
    EXPECT_NE(values.Find("V" + std::to_string(count - 1)), nullptr);
}

}  // namespace
