// What every settings store does alike, checked on the store held in memory and on the folder
// tree, and the rules for key names that both share.

#include "toolkit/settings/SettingsStore.h"
#include "backends/posix/FileSettingsStore.h"
#include "tests/backends/posix/TempConfigFolder.h"
#include "toolkit/settings/MemorySettingsStore.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using tk::TRegDataType;
using tk::TRegValue;
using tk::TSettingsStore;

TEST(KeyPath, SplitsIntoNamesAndRefusesUnusableOnes)
{
    const auto names = tk::SplitKeyPath("Software\\Lumko\\Tempa");
    ASSERT_TRUE(names.has_value());
    EXPECT_EQ(*names, (std::vector<std::string_view>{"Software", "Lumko", "Tempa"}));
    // The empty path is valid and has no names, which differs from a refused path, where there is
    // no result at all.
    EXPECT_TRUE(tk::SplitKeyPath("")->empty());

    // A leading, trailing or doubled backslash would make an empty name. The others hold a dot
    // name, a slash, a control character, a UTF-8 lead byte without its continuation, or one byte
    // more than the 255 allowed. The explicit length 3 keeps the NUL inside the string, which
    // would otherwise end at "a".
    const std::string refused[] = {"\\Software",           "Software\\",     "Software\\\\Lumko",
                                   "Software\\..",         "Software\\.",    "Software\\a/b",
                                   std::string("a\0b", 3), "Software\\a\tb", "Software\\\xc3",
                                   std::string(256, 'k')};
    for (const std::string& path : refused)
        EXPECT_FALSE(tk::SplitKeyPath(path).has_value()) << path;
    EXPECT_TRUE(tk::SplitKeyPath(std::string(255, 'k')).has_value());
    // Only one and two dots are refused; three are an ordinary name, and so is one with a space
    // and a complete UTF-8 sequence.
    EXPECT_TRUE(tk::SplitKeyPath("Software\\...\\Tempo \xc3\xa9").has_value());
}

TEST(KeyPath, NamesCompareWithoutAsciiCaseOnly)
{
    EXPECT_TRUE(tk::SameName("SoundOfImpact", "soundofimpact"));
    // The same accented letter in small and capital form: outside ASCII, case is not folded, so
    // these are two names.
    EXPECT_FALSE(tk::SameName("\xc3\xa9", "\xc3\x89"));
    EXPECT_FALSE(tk::SameName("Top", "Top "));
    // By plain byte values "Banana" would come first, as 'B' is 0x42 and 'a' is 0x61; ignoring
    // case puts "apple" before it.
    EXPECT_TRUE(tk::NameLess("apple", "Banana"));
    EXPECT_FALSE(tk::NameLess("Banana", "apple"));
}

// Makes a fresh store of one kind for each test.
struct StoreMaker {
    // Becomes the ending of the generated test names, so it may hold only letters, digits and
    // underscores.
    const char* Label;
    // A plain function pointer, so the lambdas assigned to it cannot capture anything and get the
    // folder as an argument.
    std::unique_ptr<TSettingsStore> (*Make)(const std::filesystem::path& root);
};

// Each test gets its own folder and store. FFolder is declared first because FStore is made from
// its path, and it also outlives the store that may keep files there.
class SettingsStoreContract : public testing::TestWithParam<StoreMaker> {
protected:
    testing_registry::TempConfigFolder FFolder;
    std::unique_ptr<TSettingsStore> FStore = GetParam().Make(FFolder.Path());
};

// Eight bytes: a good binary value, but too long for an integer, which takes four. The tests use
// it for both purposes.
const std::vector<std::uint8_t> Sixty = {0, 0, 0, 0, 0, 0, 0x4e, 0x40};

TEST_P(SettingsStoreContract, CreatesKeysWithTheirParents)
{
    TSettingsStore& store = *FStore;
    EXPECT_FALSE(store.KeyExists("Software\\Lumko\\Tempa"));
    EXPECT_FALSE(store.KeyExists("Software\\Lumko"));
    ASSERT_TRUE(store.CreateKey("Software\\Lumko\\Tempa"));
    EXPECT_TRUE(store.KeyExists("Software\\Lumko\\Tempa"));
    EXPECT_TRUE(store.KeyExists("Software\\Lumko"));
    EXPECT_TRUE(store.CreateKey("Software\\Lumko\\Tempa")) << "an existing key opens";
    EXPECT_EQ(store.GetKeyNames("Software\\Lumko"), std::vector<std::string>{"Tempa"});
    // A key without sub-keys gives an empty list, while an absent key gives no list at all, so
    // callers can tell the two apart.
    EXPECT_EQ(store.GetKeyNames("Software\\Lumko\\Tempa"), std::vector<std::string>{});
    EXPECT_FALSE(store.GetKeyNames("Software\\Nobody").has_value());
}

TEST_P(SettingsStoreContract, WritesAndReadsValuesWithTheirTypes)
{
    TSettingsStore& store = *FStore;
    EXPECT_FALSE(store.WriteValue("Software\\Lumko\\Tempa", "Top", TRegDataType::rdInteger, Sixty))
        << "no key yet";
    ASSERT_TRUE(store.CreateKey("Software\\Lumko\\Tempa"));
    ASSERT_TRUE(store.WriteValue("Software\\Lumko\\Tempa", "Frequency", TRegDataType::rdBinary, Sixty));
    ASSERT_TRUE(store.WriteValue("Software\\Lumko\\Tempa", "Top", TRegDataType::rdInteger,
                                 std::vector<std::uint8_t>{0x6a, 0, 0, 0}));
    // The name is fine and the size is wrong; in the next line the size is fine and the name holds
    // a control character. Either is enough for a refusal.
    EXPECT_FALSE(store.WriteValue("Software\\Lumko\\Tempa", "Left", TRegDataType::rdInteger, Sixty));
    EXPECT_FALSE(store.WriteValue("Software\\Lumko\\Tempa", "a\nb", TRegDataType::rdBinary, Sixty));

    EXPECT_EQ(store.ReadValue("Software\\Lumko\\Tempa", "FREQUENCY"),
              (TRegValue{TRegDataType::rdBinary, Sixty}));
    EXPECT_EQ(store.ReadValue("Software\\Lumko\\Tempa", "Top"),
              (TRegValue{TRegDataType::rdInteger, {0x6a, 0, 0, 0}}));
    // The refused write must not leave an empty or partial value behind.
    EXPECT_FALSE(store.ReadValue("Software\\Lumko\\Tempa", "Left").has_value());
    // A value belongs to its own key only: the parent does not show the Top written in Tempa.
    EXPECT_FALSE(store.ReadValue("Software\\Lumko", "Top").has_value());
}

TEST_P(SettingsStoreContract, DeletesAKeyWithItsValuesAndSubKeysOnly)
{
    TSettingsStore& store = *FStore;
    ASSERT_TRUE(store.CreateKey("Software\\Lumko\\Tempa\\Deep\\Deeper"));
    ASSERT_TRUE(store.CreateKey("Software\\Lumko\\Other"));
    ASSERT_TRUE(store.WriteValue("Software\\Lumko\\Tempa", "F", TRegDataType::rdBinary, Sixty));
    ASSERT_TRUE(store.WriteValue("Software\\Lumko\\Tempa\\Deep", "F", TRegDataType::rdBinary, Sixty));
    // The sibling has a value of the same name, so a delete that reached too far would show.
    ASSERT_TRUE(store.WriteValue("Software\\Lumko\\Other", "F", TRegDataType::rdBinary, Sixty));

    EXPECT_TRUE(store.DeleteKey("Software\\Lumko\\Tempa"));
    EXPECT_FALSE(store.KeyExists("Software\\Lumko\\Tempa"));
    EXPECT_FALSE(store.KeyExists("Software\\Lumko\\Tempa\\Deep"));
    EXPECT_EQ(store.GetKeyNames("Software\\Lumko"), std::vector<std::string>{"Other"});
    EXPECT_TRUE(store.ReadValue("Software\\Lumko\\Other", "F").has_value());
    EXPECT_FALSE(store.DeleteKey("Software\\Lumko\\Tempa")) << "already gone";

    // Recreating the key under its old name would bring back any value that the delete had left in
    // place.
    ASSERT_TRUE(store.CreateKey("Software\\Lumko\\Tempa"));
    EXPECT_FALSE(store.ReadValue("Software\\Lumko\\Tempa", "F").has_value()) << "a new key starts empty";
}

TEST_P(SettingsStoreContract, ListsSubKeysSortedWithoutCase)
{
    TSettingsStore& store = *FStore;
    for (const char* name : {"beta", "Alpha", "gamma", "Delta"})
        ASSERT_TRUE(store.CreateKey(std::string("Software\\Lumko\\") + name));
    // A value in the listed key must not turn up among its sub-keys.
    ASSERT_TRUE(store.WriteValue("Software\\Lumko", "v", TRegDataType::rdBinary, Sixty));
    // Sorting by bytes would put Delta before beta, since capitals precede small letters there.
    EXPECT_EQ(store.GetKeyNames("Software\\Lumko"),
              (std::vector<std::string>{"Alpha", "beta", "Delta", "gamma"}));
}

TEST_P(SettingsStoreContract, UnusableKeyPathsAreAbsentAndCannotBeMade)
{
    TSettingsStore& store = *FStore;
    // In a store that keeps its keys as folders, names such as ".." would lead out of the tree.
    // The length 12 counts the eight letters of Software, the backslash, 'a', the NUL and 'b';
    // without it the path would end before the NUL and be valid.
    const std::string paths[] = {
        "Software\\..",      "Software\\..\\..\\escape",        "Software\\a/b",      "Software\\\\Lumko",
        "Software\\Lumko\\", std::string("Software\\a\0b", 12), "Software\\.\\Lumko", "\\Software\\Lumko"};
    for (const std::string& path : paths) {
        EXPECT_FALSE(store.CreateKey(path)) << path;
        EXPECT_FALSE(store.KeyExists(path)) << path;
        EXPECT_FALSE(store.DeleteKey(path)) << path;
        EXPECT_FALSE(store.WriteValue(path, "v", TRegDataType::rdBinary, Sixty)) << path;
    }
}

// Runs every contract test once per store. A further kind of store needs only another StoreMaker
// here, with a label of its own, since test names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Stores, SettingsStoreContract,
    testing::Values(StoreMaker{"Memory",
                               [](const std::filesystem::path&) -> std::unique_ptr<TSettingsStore> {
                                   // The return type is spelled out because make_unique gives a
                                   // pointer to the derived class, and a lambda returning that
                                   // would not convert to the type of Make.
                                   return std::make_unique<tk::TMemorySettingsStore>();
                               }},
                    StoreMaker{"Files",
                               [](const std::filesystem::path& root) -> std::unique_ptr<TSettingsStore> {
                                   return std::make_unique<tk::TFileSettingsStore>(
                                       (root / "config").string());
                               }}),
    [](const testing::TestParamInfo<StoreMaker>& testInfo) { return std::string(testInfo.param.Label); });

TEST(MemorySettingsStore, KeyThatRefusesAccessCountsAsAbsent)
{
    tk::TMemorySettingsStore store;
    ASSERT_TRUE(store.CreateKey("Software\\Lumko\\Tempa"));
    // Denial makes the key absent to direct calls, including CreateKey, though it still exists and
    // its parent goes on listing it.
    ASSERT_TRUE(store.SetAccessDenied("Software\\Lumko\\Tempa", true));
    EXPECT_FALSE(store.KeyExists("Software\\Lumko\\Tempa"));
    EXPECT_FALSE(store.CreateKey("Software\\Lumko\\Tempa"));
    EXPECT_FALSE(store.DeleteKey("Software\\Lumko\\Tempa"));
    EXPECT_FALSE(store.WriteValue("Software\\Lumko\\Tempa", "v", TRegDataType::rdBinary, Sixty));
    EXPECT_EQ(store.GetKeyNames("Software\\Lumko"), std::vector<std::string>{"Tempa"}) << "still listed";
    EXPECT_TRUE(store.KeyExists("software\\LUMKO")) << "key names compare without case";
}

TEST(MemorySettingsStore, ReadOnlyStoreChangesNothing)
{
    tk::TMemorySettingsStore store;
    ASSERT_TRUE(store.CreateKey("Software\\Lumko"));
    // Set after the key is made, as creating a new one is among the things refused from here on.
    store.SetReadOnly(true);
    EXPECT_TRUE(store.CreateKey("Software\\Lumko")) << "an existing key still opens";
    EXPECT_FALSE(store.CreateKey("Software\\Lumko\\Tempa"));
    EXPECT_FALSE(store.WriteValue("Software\\Lumko", "v", TRegDataType::rdBinary, Sixty));
    EXPECT_FALSE(store.DeleteKey("Software\\Lumko"));
    EXPECT_TRUE(store.KeyExists("Software\\Lumko"));
    // Counting the values shows that the refused write left nothing, beyond its having returned
    // false.
    EXPECT_EQ(store.GetValues("Software\\Lumko")->GetCount(), 0u);
}

}  // namespace
