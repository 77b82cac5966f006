// The registry accessor over the store held in memory: opening keys, the checked reads, and the
// failures that must be a false result or an Exception.

#include "toolkit/settings/Registry.h"

#include "toolkit/core/Exception.h"
#include "toolkit/core/StringList.h"
#include "toolkit/settings/MemorySettingsStore.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using tk::TRegDataType;
using tk::TRegistry;

// FRegistry is built on FStore, so FStore has to be declared first: members are constructed in
// declaration order and destroyed in reverse. Tests reach past the registry into FStore, with full
// paths, to check or disturb what lies under it.
class RegistryTest : public testing::Test {
protected:
    tk::TMemorySettingsStore FStore;
    TRegistry FRegistry{FStore};
};

TEST_F(RegistryTest, OpensWithAndWithoutCreating)
{
    EXPECT_FALSE(FRegistry.OpenKey("Software\\Lumko\\Tempa", false));
    EXPECT_FALSE(FRegistry.GetHasCurrentKey());
    // The refused open must not leave the parent key behind either.
    EXPECT_FALSE(FStore.KeyExists("Software\\Lumko"));

    ASSERT_TRUE(FRegistry.OpenKey("Software\\Lumko\\Tempa", true));
    EXPECT_TRUE(FStore.KeyExists("Software\\Lumko"));
    EXPECT_EQ(FRegistry.GetCurrentPath(), "Software\\Lumko\\Tempa");

    FRegistry.CloseKey();
    EXPECT_TRUE(FRegistry.KeyExists("Software\\Lumko\\Tempa"))
        << "relative paths start at the root while closed";
    EXPECT_TRUE(FRegistry.OpenKey("Software\\Lumko\\Tempa", false));
}

TEST_F(RegistryTest, RelativePathsFollowTheOpenKeyAndBackslashMeansTheRoot)
{
    ASSERT_TRUE(FRegistry.OpenKey("Software\\Lumko", true));
    ASSERT_TRUE(FRegistry.OpenKey("Tempa", true));
    EXPECT_EQ(FRegistry.GetCurrentPath(), "Software\\Lumko\\Tempa");
    EXPECT_TRUE(FStore.KeyExists("Software\\Lumko\\Tempa"));
    // Tempa is open, so the plain name is looked up beneath it, as Software\Lumko\Tempa\Software,
    // while the leading backslash starts at the root.
    EXPECT_FALSE(FRegistry.KeyExists("Software"));
    EXPECT_TRUE(FRegistry.KeyExists("\\Software"));

    EXPECT_FALSE(FRegistry.OpenKey("Missing", false));
    EXPECT_EQ(FRegistry.GetCurrentPath(), "Software\\Lumko\\Tempa") << "a failed open keeps the open key";
}

TEST_F(RegistryTest, IntegersAndBinaryDataReadBackAsWritten)
{
    ASSERT_TRUE(FRegistry.OpenKey("Software\\Lumko\\Tempa", true));
    // Zero, both signs and both ends of the 32-bit range. The order matters: the last value,
    // 0x80000000, is the one whose stored bytes 00 00 00 80 are checked after the loop.
    for (std::int32_t v : {0, 1, -297, 0x7FFFFFFF, static_cast<std::int32_t>(0x80000000u)}) {
        FRegistry.WriteInteger("Left", v);
        // Written as "Left" and read as "left": value names compare without case.
        EXPECT_EQ(FRegistry.ReadInteger("left"), v);
    }
    EXPECT_EQ(FStore.ReadValue("Software\\Lumko\\Tempa", "Left")->Data,
              (std::vector<std::uint8_t>{0, 0, 0, 0x80}))
        << "REG_DWORD is little-endian";

    const double frequency = 491.80328369140625;
    FRegistry.WriteBinaryData("Frequency", &frequency, sizeof frequency);
    double back = 0;
    EXPECT_EQ(FRegistry.ReadBinaryData("Frequency", &back, sizeof back), 8);
    // Exact comparison is right here, since the double travels as its eight raw bytes and is never
    // converted to text.
    EXPECT_EQ(back, frequency);
    EXPECT_TRUE(FRegistry.ValueExists("FREQUENCY"));
    EXPECT_FALSE(FRegistry.ValueExists("Missing"));
}

TEST_F(RegistryTest, ReadsRaiseForMissingValuesOtherTypesAndOtherSizes)
{
    ASSERT_TRUE(FRegistry.OpenKey("Software\\Lumko\\Tempa", true));
    // Seven and nine lie on either side of the eight bytes asked for below. Four bytes are stored
    // under both types, so that Bin4 has an integer's size and fails ReadInteger on its type
    // alone.
    const std::vector<std::uint8_t> seven(7, 0), nine(9, 0), four(4, 0);
    ASSERT_TRUE(FStore.WriteValue("Software\\Lumko\\Tempa", "Seven", TRegDataType::rdBinary, seven));
    ASSERT_TRUE(FStore.WriteValue("Software\\Lumko\\Tempa", "Nine", TRegDataType::rdBinary, nine));
    ASSERT_TRUE(FStore.WriteValue("Software\\Lumko\\Tempa", "Dword", TRegDataType::rdInteger, four));
    ASSERT_TRUE(FStore.WriteValue("Software\\Lumko\\Tempa", "Bin4", TRegDataType::rdBinary, four));

    std::uint8_t buffer[16];
    // The stored bytes are all zero, so a fill of 0xCC makes a copy into the first byte show.
    std::memset(buffer, 0xCC, sizeof buffer);
    for (const char* name : {"Seven", "Nine", "Dword", "Missing"})
        EXPECT_THROW(FRegistry.ReadBinaryData(name, buffer, 8), tk::Exception) << name;
    EXPECT_EQ(buffer[0], 0xCC) << "a refused read leaves the buffer alone";
    for (const char* name : {"Bin4", "Seven", "Missing"})
        EXPECT_THROW(FRegistry.ReadInteger(name), tk::Exception) << name;
    EXPECT_THROW(FRegistry.ReadBinaryData("Seven", buffer, -1), tk::Exception);
    // Seven is the value's true size, which leaves the null buffer as the only reason to refuse.
    EXPECT_THROW(FRegistry.ReadBinaryData("Seven", nullptr, 7), tk::Exception);
}

TEST_F(RegistryTest, WritesRaiseWhenNoKeyIsOpenOrTheStoreRefuses)
{
    EXPECT_THROW(FRegistry.WriteInteger("Top", 1), tk::Exception);
    EXPECT_THROW(FRegistry.ReadInteger("Top"), tk::Exception);

    ASSERT_TRUE(FRegistry.OpenKey("Software\\Lumko\\Tempa", true));
    FRegistry.WriteInteger("Top", 1);
    // The store turns read-only while the key stays open, so the refusal comes from the write
    // itself and not from opening.
    FStore.SetReadOnly(true);
    EXPECT_THROW(FRegistry.WriteInteger("Top", 2), tk::Exception);
    EXPECT_THROW(FRegistry.WriteBinaryData("Frequency", "12345678", 8), tk::Exception);
    FStore.SetReadOnly(false);
    // Still 1: the refused write of 2 did not reach the stored value.
    EXPECT_EQ(FRegistry.ReadInteger("Top"), 1);

    // Deleted through the store, behind the registry's back, so the registry still has the path
    // open when it writes.
    ASSERT_TRUE(FStore.DeleteKey("Software\\Lumko\\Tempa"));
    EXPECT_THROW(FRegistry.WriteInteger("Top", 3), tk::Exception) << "the open key was deleted";
}

TEST_F(RegistryTest, KeyRefusingFullAccessIsAbsentAlsoToTheExistenceTest)
{
    ASSERT_TRUE(FStore.CreateKey("Software\\Lumko\\Tempa"));
    ASSERT_TRUE(FStore.SetAccessDenied("Software\\Lumko\\Tempa", true));
    EXPECT_FALSE(FRegistry.KeyExists("Software\\Lumko\\Tempa"));
    EXPECT_FALSE(FRegistry.OpenKey("Software\\Lumko\\Tempa", false));
    // Asking for creation does not get round the refusal: the key is there but cannot be opened,
    // so the result is false.
    EXPECT_FALSE(FRegistry.OpenKey("Software\\Lumko\\Tempa", true));
    EXPECT_FALSE(FRegistry.DeleteKey("Software\\Lumko\\Tempa"));
}

// The order of calls with which the program forgets its settings: delete its key, then the
// maker's key when no other program's key is left in it.
void Forget(TRegistry& registry)
{
    // A program key that is absent or refuses access ends the work here, and the maker's key is
    // not looked at.
    if (!registry.KeyExists("Software\\Lumko\\Tempa"))
        return;
    registry.DeleteKey("Software\\Lumko\\Tempa");
    if (!registry.OpenKey("Software\\Lumko", false))
        return;
    tk::TStringList names;
    registry.GetKeyNames(names);
    // Closing comes before the delete because a path without a leading backslash follows the open
    // key; with Software\Lumko open it would mean Software\Lumko\Software\Lumko.
    registry.CloseKey();
    // Only sub-keys count; values held directly in the maker's key do not keep it.
    if (names.GetCount() == 0)
        registry.DeleteKey("Software\\Lumko");
}

TEST_F(RegistryTest, ForgettingRemovesTheMakerKeyOnlyWhenEmpty)
{
    ASSERT_TRUE(FRegistry.OpenKey("Software\\Lumko\\Tempa", true));
    FRegistry.WriteInteger("Beat", 1);
    FRegistry.CloseKey();
    // Creating Deep also creates Other, so the listing in Forget holds one name and the maker's
    // key stays.
    ASSERT_TRUE(FStore.CreateKey("Software\\Lumko\\Other\\Deep"));

    Forget(FRegistry);
    EXPECT_FALSE(FStore.KeyExists("Software\\Lumko\\Tempa"));
    EXPECT_TRUE(FStore.KeyExists("Software\\Lumko\\Other\\Deep"));

    // Other goes together with Deep. That leaves the recreated Tempa as the only sub-key, so the
    // second Forget finds an empty list and removes Lumko, but not Software above it.
    ASSERT_TRUE(FStore.DeleteKey("Software\\Lumko\\Other"));
    ASSERT_TRUE(FStore.CreateKey("Software\\Lumko\\Tempa"));
    Forget(FRegistry);
    EXPECT_FALSE(FStore.KeyExists("Software\\Lumko"));
    EXPECT_TRUE(FStore.KeyExists("Software"));
}

TEST_F(RegistryTest, FailedListingRaisesRatherThanLookingEmpty)
{
    tk::TStringList names;
    // The old entry shows that the list is emptied even when the call raises.
    names.Add("stale");
    EXPECT_THROW(FRegistry.GetKeyNames(names), tk::Exception) << "no key open";
    EXPECT_EQ(names.GetCount(), 0);

    ASSERT_TRUE(FRegistry.OpenKey("Software\\Lumko", true));
    ASSERT_TRUE(FStore.CreateKey("Software\\Lumko\\Other"));
    // Access is withdrawn after the key was opened. Were the failure silent, the empty list would
    // look to Forget like a key with nothing left in it, and it would go on to delete it.
    ASSERT_TRUE(FStore.SetAccessDenied("Software\\Lumko", true));
    EXPECT_THROW(FRegistry.GetKeyNames(names), tk::Exception);

    ASSERT_TRUE(FStore.SetAccessDenied("Software\\Lumko", false));
    FRegistry.GetKeyNames(names);
    ASSERT_EQ(names.GetCount(), 1);
    EXPECT_EQ(names.GetString(0), "Other");
    EXPECT_EQ(names.IndexOf("OTHER"), 0);
    EXPECT_EQ(names.IndexOf("Tempa"), -1);
    // With one name in the list only index 0 is valid; one past the end and -1, which IndexOf
    // returns for an unknown name, both raise.
    EXPECT_THROW(names.GetString(1), tk::Exception);
    EXPECT_THROW(names.GetString(-1), tk::Exception);
}

}  // namespace
