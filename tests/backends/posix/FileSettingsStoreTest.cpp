// The folder-tree settings store on real files in a fresh temporary configuration folder: the
// exact bytes of a save, permissions, atomic replacement, damaged and hostile files, and key
// paths that try to leave the root.

#include "backends/posix/FileSettingsStore.h"

#include "tests/backends/posix/TempConfigFolder.h"
#include "toolkit/core/Exception.h"
#include "toolkit/settings/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using tk::TRegDataType;

// Returns the raw bytes of a file. A file that cannot be opened gives an empty string, so a
// comparison with expected text fails on a missing file instead of throwing.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Puts bytes on disk without going through the store, so a test can plant content that the store
// itself would not write. The stream closes on return, so the bytes can be read back at once.
void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Gives the permission bits alone: the mask drops the file type, so a regular file's 0100600
// becomes 0600. lstat judges a link itself and not its target.
mode_t ModeOf(const fs::path& path)
{
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// Runs `check` as an ordinary user and returns its result: 0 when all was as expected, else the
// number of the step that was not. Permission bits do not stop the superuser, so under it the
// check runs in a child process that gives the folder to "nobody" and becomes that user.
int RunUnprivileged(const fs::path& folder, const std::function<int()>& check)
{
    // An ordinary user is already bound by permission bits, so the check can run in this process.
    if (::geteuid() != 0)
        return check();
    // Giving up root cannot be undone, so it happens in a child and the test process keeps its
    // rights for the clean-up.
    const pid_t child = ::fork();
    if (child == 0) {
        // 65534 is the customary number of "nobody" and serves as the group too. The contents
        // change owner first, while the child is still root; lchown changes a link and leaves its
        // target alone.
        const uid_t nobody = 65534;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (::lchown(entry.path().c_str(), nobody, nobody) != 0)
                ::_exit(100);
        // The group goes before the user, because after setuid the process may no longer change
        // its group. Leaving by _exit keeps the child from running the exit handlers and flushing
        // the output buffers it inherited from the test program.
        if (::lchown(folder.c_str(), nobody, nobody) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            ::_exit(101);
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The result travels as an exit status. The codes 100 to 102 lie above the step numbers, so a
    // failed set-up or a child killed by a signal is not mistaken for a failed step.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 102;
}

class FileSettingsStoreTest : public testing::Test {
protected:
    // The "Software" part of a key has no folder of its own: Software\Lumko\Tempa lies at
    // Lumko/Tempa below the root.
    void SetUp() override { FKey = FFolder.Path() / "Lumko" / "Tempa"; }

    // Must stay declared before FStore. Members are built in order, and the folder's constructor
    // sets XDG_CONFIG_HOME, which the default-built store relies on for its root.
    testing_registry::TempConfigFolder FFolder;
    // Rooted at $XDG_CONFIG_HOME, which the folder points at.
    tk::TFileSettingsStore FStore;
    fs::path FKey;
};

// Pins the file format byte for byte, then reads it back through a second registry object. A
// change in header, value order, number format or line ends fails here.
TEST_F(FileSettingsStoreTest, SaveAtTempo60IsTheseExactBytes)
{
    EXPECT_EQ(FStore.GetRoot(), FFolder.Path().string());
    tk::TRegistry registry(FStore);
    ASSERT_TRUE(registry.OpenKey("Software\\Lumko\\Tempa", true));
    // 60 is exact as a float, so widening it to double loses nothing. As a double it is
    // 0x404E000000000000, which is stored low byte first as 00,00,00,00,00,00,4e,40.
    const double frequency = 60.0f;
    registry.WriteBinaryData("Frequency", &frequency, sizeof frequency);
    registry.WriteInteger("Top", 106);
    registry.WriteInteger("Left", 445);
    registry.WriteInteger("Height", 460);
    registry.WriteInteger("Width", 134);
    registry.WriteInteger("Beat", 1);
    registry.WriteInteger("RunTempa", 1);
    registry.WriteInteger("SoundOfImpact", 1);

    // Values stand in the order in which they were first written, and integers are eight lowercase
    // hex digits: 106 is 0000006a and 445 is 000001bd.
    EXPECT_EQ(ReadFile(FKey / "values.reg"), "Windows Registry Editor Version 5.00\n"
                                             "\n"
                                             "[HKEY_CURRENT_USER\\Software\\Lumko\\Tempa]\n"
                                             "\"Frequency\"=hex:00,00,00,00,00,00,4e,40\n"
                                             "\"Top\"=dword:0000006a\n"
                                             "\"Left\"=dword:000001bd\n"
                                             "\"Height\"=dword:000001cc\n"
                                             "\"Width\"=dword:00000086\n"
                                             "\"Beat\"=dword:00000001\n"
                                             "\"RunTempa\"=dword:00000001\n"
                                             "\"SoundOfImpact\"=dword:00000001\n");
    EXPECT_EQ(fs::directory_entry(FKey / "values.reg.tmp").exists(), false);

    // Names are looked up in another case than they were written in, since value names must match
    // regardless of case.
    tk::TRegistry reader(FStore);
    ASSERT_TRUE(reader.OpenKey("Software\\Lumko\\Tempa", false));
    double back = 0;
    reader.ReadBinaryData("frequency", &back, 8);
    EXPECT_EQ(back, 60.0);
    EXPECT_EQ(reader.ReadInteger("LEFT"), 445);
}

TEST_F(FileSettingsStoreTest, FoldersAre0700AndFilesAre0600WhateverTheUmask)
{
    // With a mask of 0 the system removes no permission bits, so the modes found below are those
    // the store asked for.
    const mode_t oldMask = ::umask(0);
    // Neither "missing" nor "config" exists yet, so the store has to create its own root and the
    // parent of that root.
    tk::TFileSettingsStore store((FFolder.Path() / "missing" / "config").string());
    const bool created = store.CreateKey("Software\\Lumko\\Tempa") &&
                         store.WriteValue("Software\\Lumko\\Tempa", "Beat", TRegDataType::rdInteger,
                                          std::vector<std::uint8_t>{1, 0, 0, 0});
    ::umask(oldMask);
    // Checked only after the old mask is back: the mask belongs to the whole process, and a failed
    // ASSERT returns from the test at once.
    ASSERT_TRUE(created);
    EXPECT_EQ(ModeOf(FFolder.Path() / "missing"), 0700u);
    EXPECT_EQ(ModeOf(FFolder.Path() / "missing" / "config"), 0700u);
    EXPECT_EQ(ModeOf(FFolder.Path() / "missing" / "config" / "Lumko"), 0700u);
    EXPECT_EQ(ModeOf(FFolder.Path() / "missing" / "config" / "Lumko" / "Tempa"), 0700u);
    EXPECT_EQ(ModeOf(FFolder.Path() / "missing" / "config" / "Lumko" / "Tempa" / "values.reg"), 0600u);
}

TEST_F(FileSettingsStoreTest, EveryWriteReplacesTheFileWhole)
{
    ASSERT_TRUE(FStore.CreateKey("Software\\Lumko\\Tempa"));
    ASSERT_TRUE(FStore.WriteValue("Software\\Lumko\\Tempa", "Top", TRegDataType::rdInteger, {{1, 0, 0, 0}}));
    // Kept as the reference for what the old reader must still see after the next write.
    const std::string first = ReadFile(FKey / "values.reg");

    // A reader that opened the old file keeps reading the old file whole.
    const int oldReader = ::open((FKey / "values.reg").c_str(), O_RDONLY);
    ASSERT_GE(oldReader, 0);
    // A temporary file left by a writer that died is taken over, whatever it held.
    WriteFile(FKey / "values.reg.tmp", "half a file from a writer that died");
    ::chmod((FKey / "values.reg.tmp").c_str(), 0644);

    // Replacing the file by a rename gives the name a new file, while the open descriptor stays on
    // the old one. Writing in place would show the new bytes to the old reader.
    ASSERT_TRUE(FStore.WriteValue("Software\\Lumko\\Tempa", "Left", TRegDataType::rdInteger, {{2, 0, 0, 0}}));
    // Ten bytes more than the old file holds, so that a file that had grown would yield a longer
    // text and fail the comparison.
    std::string seen(first.size() + 10, '\0');
    const ssize_t got = ::read(oldReader, seen.data(), seen.size());
    ::close(oldReader);
    // A failed read returns -1, which is turned into a length of 0 and so compares unequal to the
    // old text.
    EXPECT_EQ(seen.substr(0, static_cast<std::size_t>(got < 0 ? 0 : got)), first);

    EXPECT_FALSE(fs::exists(FKey / "values.reg.tmp"));
    // The leftover temporary file was 0644, so this shows that its permissions do not pass to the
    // finished file.
    EXPECT_EQ(ModeOf(FKey / "values.reg"), 0600u);
    // Writing "Left" must carry over the "Top" saved before, although the file is replaced as a
    // whole.
    EXPECT_EQ(FStore.ReadValue("Software\\Lumko\\Tempa", "Top")->Data,
              (std::vector<std::uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(FStore.ReadValue("Software\\Lumko\\Tempa", "Left")->Data,
              (std::vector<std::uint8_t>{2, 0, 0, 0}));
}

struct DamagedFile {
    const char* Label;
    // A std::string and not a char pointer, because some cases contain zero bytes.
    std::string Text;
    bool TopReadable;  // whether "Top" = 106 survives as a REG_DWORD
};

// Joins the fixture's temporary folder and store with a parameter, so each damaged text gets a
// fresh folder.
class FileSettingsStoreDamaged : public FileSettingsStoreTest,
                                 public testing::WithParamInterface<DamagedFile> {};

const std::string Head =
    "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Lumko\\Tempa]\n";

// The "Top" line is well formed and 2,097,152 filler bytes follow it. The case still expects "Top"
// to be unreadable, so the size makes the whole file count as empty, not just its tail.
std::string HugeFile()
{
    std::string text = Head + "\"Top\"=dword:0000006a\n";
    text.append(2u << 20, 'x');
    return text;
}

// Damage must cost no more than the values it touches: the key still opens, a bad value throws on
// reading as a missing one does, and a later write works as usual.
TEST_P(FileSettingsStoreDamaged, ReadsAsMissingValuesAndTheNextSaveRepairsIt)
{
    ASSERT_TRUE(FStore.CreateKey("Software\\Lumko\\Tempa"));
    WriteFile(FKey / "values.reg", GetParam().Text);

    tk::TRegistry registry(FStore);
    ASSERT_TRUE(registry.OpenKey("Software\\Lumko\\Tempa", false));
    double frequency = 0;
    // Holds for every case in the table: "Frequency" is absent, cut short, of another type, or 7
    // or 9 bytes long instead of 8.
    EXPECT_THROW(registry.ReadBinaryData("Frequency", &frequency, 8), tk::Exception);
    if (GetParam().TopReadable)
        EXPECT_EQ(registry.ReadInteger("Top"), 106);
    else
        EXPECT_THROW(registry.ReadInteger("Top"), tk::Exception);

    // A value other than the 60 in the damaged texts, so reading it back proves that the new write
    // was stored.
    frequency = 120.0;
    registry.WriteBinaryData("Frequency", &frequency, 8);
    double back = 0;
    EXPECT_EQ(registry.ReadBinaryData("Frequency", &back, 8), 8);
    EXPECT_EQ(back, 120.0);
    // The header and key line must be whole again, also where the damaged file had neither.
    EXPECT_TRUE(ReadFile(FKey / "values.reg").starts_with(Head));
}

// Texts with zero bytes are given an explicit length, as a plain literal would end at the first
// zero. The literal after \x7f is split because the E of "ELF" would otherwise be read as a
// further hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileSettingsStoreDamaged,
    testing::Values(
        DamagedFile{"garbage",
                    std::string("\x7f"
                                "ELF\x00\x01\x02\xff\xfe[\"=\n\n\x00",
                                16),
                    false},
        DamagedFile{"cut inside the key line",
                    "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Soft", false},
        DamagedFile{"cut inside Frequency",
                    Head + "\"Top\"=dword:0000006a\n\"Frequency\"=hex:00,00,00,00,00,0", true},
        DamagedFile{"wrong types", Head + "\"Frequency\"=dword:0000003c\n\"Top\"=hex:6a,00,00,00\n", false},
        DamagedFile{"Frequency of 7 bytes",
                    Head + "\"Frequency\"=hex:00,00,00,00,00,00,4e\n\"Top\"=dword:0000006a\n", true},
        DamagedFile{"Frequency of 9 bytes",
                    Head + "\"Frequency\"=hex:00,00,00,00,00,00,4e,40,00\n\"Top\"=dword:0000006a\n", true},
        DamagedFile{"non-UTF-8 bytes",
                    Head + "\"Frequ\xe9ncy\"=hex:00,00,00,00,00,00,4e,40\n\"Top\"=dword:0000006a\n", true},
        DamagedFile{"UTF-16 text", std::string("\xff\xfeW\0i\0n\0\n\0", 10), false},
        DamagedFile{"over the size limit", HugeFile(), false}),
    [](const testing::TestParamInfo<DamagedFile>& testInfo) {
        // Test names may hold only letters, digits and underscores, so the index is used and not
        // the label with its spaces.
        return "Case" + std::to_string(testInfo.index);
    });

TEST_F(FileSettingsStoreTest, ValuesFileThatIsNoFileReadsAsNoValues)
{
    ASSERT_TRUE(FStore.CreateKey("Software\\Lumko\\Tempa"));
    ASSERT_TRUE(FStore.CreateKey("Software\\Lumko\\Pipe"));
    ASSERT_TRUE(FStore.CreateKey("Software\\Lumko\\Link"));
    const fs::path pipe = FFolder.Path() / "Lumko" / "Pipe" / "values.reg";
    // Opening a pipe for reading normally waits until a writer appears, and none ever does here.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path outside = FFolder.Path() / "outside.reg";
    // Holds a valid "Top", so a reader that followed the link would return a value and be caught.
    WriteFile(outside, Head + "\"Top\"=dword:0000006a\n");
    fs::create_symlink(outside, FFolder.Path() / "Lumko" / "Link" / "values.reg");

    // A pipe must not hang the reader; a link is not followed.
    EXPECT_FALSE(FStore.ReadValue("Software\\Lumko\\Pipe", "Top").has_value());
    EXPECT_FALSE(FStore.ReadValue("Software\\Lumko\\Link", "Top").has_value());

    // Writing replaces the link itself and never the file it points at.
    ASSERT_TRUE(FStore.WriteValue("Software\\Lumko\\Link", "Left", TRegDataType::rdInteger, {{2, 0, 0, 0}}));
    EXPECT_EQ(ReadFile(outside), Head + "\"Top\"=dword:0000006a\n");
    EXPECT_FALSE(fs::is_symlink(FFolder.Path() / "Lumko" / "Link" / "values.reg"));

    // A folder in the file's place cannot be replaced: the write fails and the folder stays.
    fs::create_directory(FKey / "values.reg");
    // Gives the folder some content, so that its removal or replacement would show.
    WriteFile(FKey / "values.reg" / "keep", "mine");
    EXPECT_FALSE(FStore.WriteValue("Software\\Lumko\\Tempa", "Top", TRegDataType::rdInteger, {{1, 0, 0, 0}}));
    EXPECT_EQ(ReadFile(FKey / "values.reg" / "keep"), "mine");
}

TEST_F(FileSettingsStoreTest, KeyPathsNeverLeaveTheRoot)
{
    // The root lies one level below the temporary folder, which leaves room for a sibling
    // "outside" that an escaping path could reach and the test can inspect.
    const fs::path root = FFolder.Path() / "config";
    fs::create_directories(root / "Lumko");
    fs::create_directories(FFolder.Path() / "outside");
    WriteFile(FFolder.Path() / "outside" / "values.reg", Head + "\"Top\"=dword:0000006a\n");
    tk::TFileSettingsStore store(root.string());

    // Covers parent steps, slashes inside a name, the store's own file names, and paths that do
    // not start at "Software". The last has an explicit length of 18 (16 characters, a zero byte
    // and "x"); without it the string would end as the acceptable Software\outside.
    const std::string paths[] = {"Software\\..\\outside",
                                 "Software\\..",
                                 "Software\\Lumko\\..\\..\\outside",
                                 "Software\\..\\..\\..\\tmp",
                                 "Software\\/tmp",
                                 "Software\\Lumko/../../outside",
                                 "Software\\Lumko\\values.reg",
                                 "Software\\values.reg.tmp",
                                 "Other\\outside",
                                 "Lumko",
                                 std::string("Software\\outside\0x", 18)};
    // Each operation is tried on each path, since a check missing from just one of them would be
    // enough to leave the root.
    for (const std::string& path : paths) {
        EXPECT_FALSE(store.KeyExists(path)) << path;
        EXPECT_FALSE(store.CreateKey(path)) << path;
        EXPECT_FALSE(store.ReadValue(path, "Top").has_value()) << path;
        EXPECT_FALSE(store.WriteValue(path, "Top", TRegDataType::rdInteger, {{1, 0, 0, 0}})) << path;
        EXPECT_FALSE(store.DeleteKey(path)) << path;
    }
    EXPECT_FALSE(store.DeleteKey("Software")) << "the whole configuration folder is not a key to delete";
    EXPECT_TRUE(fs::exists(root / "Lumko"));
    EXPECT_EQ(ReadFile(FFolder.Path() / "outside" / "values.reg"), Head + "\"Top\"=dword:0000006a\n");
    // Lists the parent folder to catch anything created beside the root, not just changes to the
    // planted file.
    std::vector<std::string> top;
    for (const auto& entry : fs::directory_iterator(FFolder.Path()))
        top.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before the comparison.
    std::sort(top.begin(), top.end());
    EXPECT_EQ(top, (std::vector<std::string>{"config", "outside"}));
    EXPECT_EQ(store.GetKeyNames("Software"), std::vector<std::string>{"Lumko"});
}

TEST_F(FileSettingsStoreTest, DeletionRemovesOnlyWhatTheStoreMade)
{
    ASSERT_TRUE(FStore.CreateKey("Software\\Lumko\\Tempa\\Sub"));
    ASSERT_TRUE(FStore.WriteValue("Software\\Lumko\\Tempa", "Top", TRegDataType::rdInteger, {{1, 0, 0, 0}}));
    // A file the store did not make keeps "Sub", and therefore the key above it, from being
    // removed.
    WriteFile(FKey / "Sub" / "notes.txt", "someone else's");
    const fs::path elsewhere = FFolder.Path() / "elsewhere";
    fs::create_directories(elsewhere / "deep");
    WriteFile(elsewhere / "deep" / "values.reg", "keep me");
    // The link leads to a folder holding a values.reg, a name the store does delete, so a deletion
    // that walked through links would destroy it.
    fs::create_directory_symlink(elsewhere, FKey / "linked");

    // False means that something was left behind, not that nothing happened: the key's own values
    // are gone by then.
    EXPECT_FALSE(FStore.DeleteKey("Software\\Lumko\\Tempa"));
    EXPECT_EQ(ReadFile(FKey / "Sub" / "notes.txt"), "someone else's");
    EXPECT_EQ(ReadFile(elsewhere / "deep" / "values.reg"), "keep me");
    EXPECT_FALSE(fs::exists(FKey / "values.reg")) << "the key's own values go";

    fs::remove(FKey / "Sub" / "notes.txt");
    // Removes the link alone; its target stays for the last check.
    fs::remove(FKey / "linked");
    // The second attempt must succeed although the first has already removed the key's values.reg.
    EXPECT_TRUE(FStore.DeleteKey("Software\\Lumko\\Tempa"));
    EXPECT_FALSE(fs::exists(FKey));
    EXPECT_TRUE(fs::exists(elsewhere / "deep" / "values.reg"));
}

TEST_F(FileSettingsStoreTest, KeyWithoutReadAndWriteAccessCountsAsAbsent)
{
    ASSERT_TRUE(FStore.CreateKey("Software\\Lumko\\Tempa\\Sub"));
    ASSERT_TRUE(FStore.WriteValue("Software\\Lumko\\Tempa", "Top", TRegDataType::rdInteger, {{1, 0, 0, 0}}));
    const std::string root = FFolder.Path().string();
    const fs::path lumko = FFolder.Path() / "Lumko";

    const int failedStep = RunUnprivileged(FFolder.Path(), [&] {
        // Built inside the check, so that under root it is created and used only after the child
        // has become "nobody".
        tk::TFileSettingsStore store(root);
        // Read and enter but not write; write and enter but not read; read and write but not enter.
        int step = 0;
        // Each mode lacks exactly one of the three owner permissions, and the returned step of 1,
        // 2 or 3 tells which mode was wrongly accepted.
        for (mode_t mode : {0500, 0300, 0600}) {
            ++step;
            ::chmod(FKey.c_str(), mode);
            if (store.KeyExists("Software\\Lumko\\Tempa") ||
                store.ReadValue("Software\\Lumko\\Tempa", "Top") ||
                store.CreateKey("Software\\Lumko\\Tempa") || store.DeleteKey("Software\\Lumko\\Tempa"))
                return step;
        }
        ::chmod(FKey.c_str(), 0700);
        // Only the key itself needs full access: a parent that can merely be entered is enough.
        ::chmod(lumko.c_str(), 0100);
        // Mode 0100 on the parent allows passing through it and nothing else, which is all that
        // reaching the key by its path takes.
        if (!store.KeyExists("Software\\Lumko\\Tempa") || !store.ReadValue("Software\\Lumko\\Tempa", "Top"))
            return 4;
        // The same parent asked for as a key itself fails, as it can be neither listed nor
        // written.
        if (store.KeyExists("Software\\Lumko") || store.GetKeyNames("Software\\Lumko"))
            return 5;
        ::chmod(lumko.c_str(), 0700);
        // A sub-key that refuses access is not deleted with its parent.
        ::chmod((FKey / "Sub").c_str(), 0);
        if (store.DeleteKey("Software\\Lumko\\Tempa"))
            return 6;
        ::chmod((FKey / "Sub").c_str(), 0700);
        // Access is restored first; otherwise "Sub" would count as absent even if it had survived.
        return store.KeyExists("Software\\Lumko\\Tempa\\Sub") ? 0 : 7;
    });
    EXPECT_EQ(failedStep, 0);
}

struct RootCase {
    const char* Label;
    const char* Config;  // XDG_CONFIG_HOME, or null for unset
    const char* Home;
    const char* Expected;
};

class ConfigRootTest : public testing::TestWithParam<RootCase> {};

TEST_P(ConfigRootTest, FollowsTheBaseDirectoryRules)
{
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied before the environment changes, because setenv may invalidate the pointers from
    // getenv. Afterwards the old pointers serve only to tell an unset variable from an empty one.
    const std::string savedConfig = oldConfig ? oldConfig : "", savedHome = oldHome ? oldHome : "";
    if (GetParam().Config)
        ::setenv("XDG_CONFIG_HOME", GetParam().Config, 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", GetParam().Home, 1);
    // The result is kept and compared only after both variables are restored, so the altered
    // environment lasts no longer than this call.
    const std::string root = tk::TFileSettingsStore::ConfigRoot();
    oldConfig ? ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
    oldHome ? ::setenv("HOME", savedHome.c_str(), 1) : ::unsetenv("HOME");
    EXPECT_EQ(root, GetParam().Expected) << GetParam().Label;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigRootTest,
    testing::Values(RootCase{"absolute", "/x/conf", "/home/u", "/x/conf"},
                    RootCase{"relative is ignored", "conf", "/home/u", "/home/u/.config"},
                    RootCase{"empty is ignored", "", "/home/u", "/home/u/.config"},
                    RootCase{"unset", nullptr, "/home/u", "/home/u/.config"}),
    [](const testing::TestParamInfo<RootCase>& testInfo) { return "Case" + std::to_string(testInfo.index); });

}  // namespace
