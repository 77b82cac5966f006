// The settings store over the real registry (under Wine in the cross build): the layout that the
// program's settings rules fix, checked through the registry's own calls, and the cases in which
// a key or a value must count as absent.
#ifdef _WIN32

#include "backends/win32/Win32RegistryStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/win32/Win32Api.h"
#include "backends/win32/Win32Text.h"
#include "toolkit/settings/Registry.h"

namespace {

using tk::TRegDataType;
using tk::TRegValue;
using tk::TWin32RegistryStore;
using Bytes = std::vector<std::uint8_t>;

// The double 60.0 as it lies in memory, low byte first: 0x404E000000000000. Being eight bytes
// long, it also serves as data of the wrong length for an integer.
const Bytes Sixty = {0, 0, 0, 0, 0, 0, 0x4e, 0x40};

// Each test works below a key of its own under HKEY_CURRENT_USER and removes it afterwards.
class Win32RegistryStoreTest : public testing::Test {
protected:
    // The process number and the test's name keep runs side by side out of each other's keys.
    // Deleting first clears what an interrupted run with the same number may have left.
    Win32RegistryStoreTest()
        : FBase("Software\\MetronomeTests\\" + std::to_string(GetCurrentProcessId()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name()),
          FStore(FBase)
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, Wide(FBase).c_str());
        // FStore lies below FBase, so the base itself is made through a store without a root of
        // its own. EXPECT is used because ASSERT returns from its function, which a constructor
        // does not allow.
        EXPECT_TRUE(TWin32RegistryStore().CreateKey(FBase));
    }
    ~Win32RegistryStoreTest() override
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, Wide(FBase).c_str());
        // RegDeleteKeyW refuses a key that still has subkeys, so the shared parent goes only with
        // the last test key below it; the failure before that is ignored on purpose.
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\MetronomeTests");
    }

    // The result is dereferenced without a check, so s must be text that Widen can convert.
    static std::wstring Wide(const std::string& s) { return *tk::TWin32Text::Widen(s); }

    // A value as the registry itself holds it: its type and bytes.
    std::pair<DWORD, Bytes> RawValue(const std::string& key, const std::string& name) const
    {
        DWORD type = 0;
        // Room for 64 bytes. A longer value makes the call fail and is then reported like a
        // missing one, as REG_NONE without data.
        DWORD size = 64;
        Bytes data(size);
        const LONG r = RegGetValueW(HKEY_CURRENT_USER, Wide(FBase + "\\" + key).c_str(), Wide(name).c_str(),
                                    RRF_RT_ANY | RRF_NOEXPAND, &type, data.data(), &size);
        if (r != ERROR_SUCCESS)
            return {REG_NONE, {}};
        // The call has set size to the bytes it really wrote, so the rest of the buffer is cut
        // off.
        data.resize(size);
        return {type, data};
    }

    // Writes past the store, making the key if needed, so that a test can plant types and lengths
    // that the store itself would not write. An ASSERT that fails here leaves only this helper;
    // the test goes on.
    void SetRaw(const std::string& key, const std::string& name, DWORD type, const Bytes& data)
    {
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Wide(FBase + "\\" + key).c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &k, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(k, Wide(name).c_str(), 0, type, data.data(), DWORD(data.size())),
                  ERROR_SUCCESS);
        RegCloseKey(k);
    }

    // Must stay declared before FStore: members are built in this order, and FStore is built from
    // FBase.
    std::string FBase;
    TWin32RegistryStore FStore;
};

TEST_F(Win32RegistryStoreTest, SaveAtTempo60IsThisRegistryLayout)
{
    // The program's save, through the registry accessor it uses, onto the real registry.
    tk::TRegistry reg(FStore);
    // true asks for the key to be made, with its parents. The path is relative to FStore's root,
    // so it lands below the test's key and not in the user's own settings.
    ASSERT_TRUE(reg.OpenKey("Software\\Lumko\\Tempa", true));
    const double frequency = 60.0;
    reg.WriteBinaryData("Frequency", &frequency, sizeof(frequency));
    reg.WriteInteger("Top", 106);
    reg.WriteInteger("Left", -3);
    reg.WriteInteger("Beat", 1);
    reg.CloseKey();

    EXPECT_EQ(RawValue("Software\\Lumko\\Tempa", "Frequency"), (std::pair<DWORD, Bytes>{REG_BINARY, Sixty}));
    EXPECT_EQ(RawValue("Software\\Lumko\\Tempa", "Top"),
              (std::pair<DWORD, Bytes>{REG_DWORD, {106, 0, 0, 0}}));
    // -3 is stored in two's complement as 0xFFFFFFFD, low byte first.
    EXPECT_EQ(RawValue("Software\\Lumko\\Tempa", "Left"),
              (std::pair<DWORD, Bytes>{REG_DWORD, {0xfd, 0xff, 0xff, 0xff}}));
    EXPECT_EQ(RawValue("Software\\Lumko\\Tempa", "Beat"), (std::pair<DWORD, Bytes>{REG_DWORD, {1, 0, 0, 0}}));
    // Only direct subkeys are listed: Lumko, but not Tempa below it.
    EXPECT_EQ(FStore.GetKeyNames("Software"), std::vector<std::string>{"Lumko"});
}

TEST_F(Win32RegistryStoreTest, KeysAreMadeWithTheirParentsListedSortedAndDeletedWholeTrees)
{
    // The last name makes three levels in one call. The names are given out of order and in mixed
    // case, so that the list below shows the sorting: by character codes, Tempa would come before
    // beta.
    for (const char* name : {"beta", "Alpha", "gamma", "Tempa\\Deep\\Deeper"})
        ASSERT_TRUE(FStore.CreateKey(std::string("Software\\Lumko\\") + name)) << name;
    // With a value in it, the deep key shows that deletion also takes keys that are not empty.
    ASSERT_TRUE(FStore.WriteValue("Software\\Lumko\\Tempa\\Deep", "F", TRegDataType::rdBinary, Sixty));
    EXPECT_TRUE(FStore.KeyExists("SOFTWARE\\lumko\\TEMPA")) << "key names compare without case";
    EXPECT_EQ(FStore.GetKeyNames("Software\\Lumko"),
              (std::vector<std::string>{"Alpha", "beta", "gamma", "Tempa"}));

    EXPECT_TRUE(FStore.DeleteKey("Software\\Lumko\\Tempa"));
    EXPECT_FALSE(FStore.KeyExists("Software\\Lumko\\Tempa"));
    EXPECT_FALSE(FStore.KeyExists("Software\\Lumko\\Tempa\\Deep"));
    EXPECT_FALSE(FStore.DeleteKey("Software\\Lumko\\Tempa")) << "already gone";
    EXPECT_EQ(FStore.GetKeyNames("Software\\Lumko"), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    // A missing key gives no list at all, which differs from the empty list of a key without
    // subkeys.
    EXPECT_FALSE(FStore.GetKeyNames("Software\\Nobody").has_value());
    EXPECT_FALSE(FStore.DeleteKey("")) << "the store's own root is never deleted";
    EXPECT_TRUE(FStore.KeyExists(""));
}

TEST_F(Win32RegistryStoreTest, ValuesReadBackWithTheirTypesAndOtherTypesReadAsMissing)
{
    ASSERT_TRUE(FStore.CreateKey("K"));
    // Writing does not make the key; CreateKey has to come first.
    EXPECT_FALSE(FStore.WriteValue("Missing", "v", TRegDataType::rdBinary, Sixty)) << "no such key";
    EXPECT_FALSE(FStore.WriteValue("K", "Top", TRegDataType::rdInteger, Sixty)) << "an integer is four bytes";
    // A control character in a value's name refuses the write.
    EXPECT_FALSE(FStore.WriteValue("K", "a\nb", TRegDataType::rdBinary, Sixty));
    ASSERT_TRUE(FStore.WriteValue("K", "", TRegDataType::rdBinary, Bytes{})) << "the default value, empty";
    ASSERT_TRUE(FStore.WriteValue("K", "Top", TRegDataType::rdInteger, Bytes{0x6a, 0, 0, 0}));
    // The second write changes the type as well as the data, so the next read must find a binary
    // value and not the integer.
    ASSERT_TRUE(FStore.WriteValue("K", "TOP", TRegDataType::rdBinary, Sixty)) << "same name, replaced";

    EXPECT_EQ(FStore.ReadValue("K", "top"), (TRegValue{TRegDataType::rdBinary, Sixty}));
    // An empty value is present with no bytes, unlike the missing one in the next check.
    EXPECT_EQ(FStore.ReadValue("K", ""), (TRegValue{TRegDataType::rdBinary, {}}));
    EXPECT_FALSE(FStore.ReadValue("K", "Left").has_value());

    // Values that another program left in the key, of types the settings never use.
    SetRaw("K", "Text", REG_SZ, Bytes{'6', 0, '0', 0, 0, 0});
    // Eight bytes, just as long as a stored frequency: it is the type that makes the value count
    // as missing.
    SetRaw("K", "Wide", REG_QWORD, Sixty);
    // The registry does not compare a REG_DWORD's length with its type, so two bytes can be
    // stored.
    SetRaw("K", "ShortDword", REG_DWORD, Bytes{1, 2});
    EXPECT_FALSE(FStore.ReadValue("K", "Text").has_value());
    EXPECT_FALSE(FStore.ReadValue("K", "Wide").has_value());
    EXPECT_EQ(FStore.ReadValue("K", "ShortDword"), (TRegValue{TRegDataType::rdInteger, {1, 2}}))
        << "the size check is the reader's, which then refuses it";
}

TEST_F(Win32RegistryStoreTest, UnusableNamesNameNothingAndMakeNothing)
{
    // In turn: a parent step, a slash, an empty part in the middle, at the end and at the start, a
    // zero character, and bytes that are not UTF-8. The explicit length 9 keeps the text after the
    // zero character in the string.
    const std::string paths[] = {"Software\\..",      "Software\\a/b",     "Software\\\\Lumko",
                                 "Software\\Lumko\\", "\\Software\\Lumko", std::string("Soft\0ware", 9),
                                 "Bad\xff\xfeUtf8"};
    for (const std::string& path : paths) {
        EXPECT_FALSE(FStore.CreateKey(path)) << path;
        EXPECT_FALSE(FStore.KeyExists(path)) << path;
        EXPECT_FALSE(FStore.DeleteKey(path)) << path;
        EXPECT_FALSE(FStore.WriteValue(path, "v", TRegDataType::rdBinary, Sixty)) << path;
    }
    ASSERT_TRUE(FStore.CreateKey("K"));
    EXPECT_FALSE(FStore.WriteValue("K", std::string("a\0b", 3), TRegDataType::rdBinary, Sixty));
    // 0xC3 opens a two-byte sequence, but 0x28 cannot continue one.
    EXPECT_FALSE(FStore.WriteValue("K", "\xc3\x28", TRegDataType::rdBinary, Sixty));
    // K was made after the loop. A refused path that had first made its good leading part would
    // have left Software here as well.
    EXPECT_EQ(FStore.GetKeyNames(""), std::vector<std::string>{"K"}) << "nothing else was made";

    // A store whose root is unusable refuses good names too, and even its root does not exist.
    TWin32RegistryStore broken("Software\\..\\Escape");
    EXPECT_FALSE(broken.CreateKey("K"));
    EXPECT_FALSE(broken.KeyExists(""));
}

TEST_F(Win32RegistryStoreTest, NamesBeyondAsciiTravelUnchanged)
{
    // "Темп" and "Частота" in UTF-8: the store must not pass them through a narrower code page.
    const std::string key = "\xd0\xa2\xd0\xb5\xd0\xbc\xd0\xbf";
    const std::string value = "\xd0\xa7\xd0\xb0\xd1\x81\xd1\x82\xd0\xbe\xd1\x82\xd0\xb0";
    ASSERT_TRUE(FStore.CreateKey(key));
    ASSERT_TRUE(FStore.WriteValue(key, value, TRegDataType::rdBinary, Sixty));
    EXPECT_EQ(FStore.GetKeyNames(""), std::vector<std::string>{key});
    EXPECT_EQ(FStore.ReadValue(key, value), (TRegValue{TRegDataType::rdBinary, Sixty}));
    // RawValue asks the registry with UTF-16 names of its own. A store that garbled names the same
    // way in writing and reading would pass the checks above but not this one.
    EXPECT_EQ(RawValue(key, value).second, Sixty);
}

TEST_F(Win32RegistryStoreTest, KeyRefusingFullAccessCountsAsAbsent)
{
    ASSERT_TRUE(FStore.CreateKey("Locked"));
    ASSERT_TRUE(FStore.WriteValue("Locked", "v", TRegDataType::rdBinary, Sixty));
    // A security descriptor whose list grants everyone reading only.
    HKEY k = nullptr;
    // Opened before the list is replaced, as full access includes the right to change it.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, Wide(FBase + "\\Locked").c_str(), 0, KEY_ALL_ACCESS, &k),
              ERROR_SUCCESS);
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    ASSERT_TRUE(AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone));
    // An ACL has to be aligned, which a plain byte array does not promise. The descriptor only
    // points to this buffer, so it must live until RegSetKeySecurity has returned.
    alignas(8) std::uint8_t aclBuffer[256];
    auto* acl = reinterpret_cast<ACL*>(aclBuffer);
    ASSERT_TRUE(InitializeAcl(acl, sizeof(aclBuffer), ACL_REVISION));
    // The entry takes a copy of the SID, so everyone can be freed once the list is set.
    ASSERT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, KEY_READ, everyone));
    SECURITY_DESCRIPTOR sd;
    ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
    ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE));
    ASSERT_EQ(RegSetKeySecurity(k, DACL_SECURITY_INFORMATION, &sd), ERROR_SUCCESS);
    RegCloseKey(k);
    FreeSid(everyone);

    // Shows that the key is still there, so that the refusals below come from its access rights.
    HKEY readOnly = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, Wide(FBase + "\\Locked").c_str(), 0, KEY_READ, &readOnly),
              ERROR_SUCCESS)
        << "the key is there for reading";
    RegCloseKey(readOnly);
    EXPECT_FALSE(FStore.KeyExists("Locked"));
    // Reading is granted, yet the value counts as missing: the store treats a key without full
    // access as absent in every call made here.
    EXPECT_FALSE(FStore.ReadValue("Locked", "v").has_value());
    EXPECT_FALSE(FStore.WriteValue("Locked", "v", TRegDataType::rdBinary, Sixty));
    EXPECT_FALSE(FStore.GetKeyNames("Locked").has_value());
    EXPECT_FALSE(FStore.CreateKey("Locked")) << "opening it for full access fails";
}

}  // namespace

#endif  // _WIN32
