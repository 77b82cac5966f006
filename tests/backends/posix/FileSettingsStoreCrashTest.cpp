// The folder-tree store under writers that die and writers that race: a writer killed at any
// moment leaves the values of before or after its last write, never anything else, and two
// programs saving at once lose none of each other's values.

#include "backends/posix/FileSettingsStore.h"

#include "tests/backends/posix/TempConfigFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using tk::TRegDataType;
using tk::TRegValueList;

constexpr const char* Key = "Software\\Lumko\\Tempa";

// Write number `i` of the sequence: it sets one of eight values to i, a REG_DWORD for the even
// ones and eight bytes of binary data for the odd ones, as the program's own values are.
void ApplyWrite(TRegValueList& values, std::uint32_t i)
{
    const std::uint32_t slot = i % 8;
    const std::string name = "V" + std::to_string(slot);
    if (slot % 2 == 0) {
        const std::uint8_t data[4] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8),
                                      static_cast<std::uint8_t>(i >> 16), static_cast<std::uint8_t>(i >> 24)};
        values.Set(name, TRegDataType::rdInteger, data);
    } else {
        const double number = i;
        std::uint8_t data[8];
        std::memcpy(data, &number, 8);
        values.Set(name, TRegDataType::rdBinary, data);
    }
}

bool StoreWrite(tk::TFileSettingsStore& store, std::uint32_t i)
{
    TRegValueList one;
    ApplyWrite(one, i);
    const tk::TRegEntry& entry = one.GetEntries().front();
    return store.WriteValue(Key, entry.Name, entry.Value.Type, entry.Value.Data);
}

// The number of the last write that the values show: the largest number in them.
std::uint32_t LastWrite(const TRegValueList& values)
{
    std::uint32_t last = 0;
    for (const tk::TRegEntry& entry : values.GetEntries()) {
        std::uint32_t number = 0;
        if (entry.Value.Type == TRegDataType::rdInteger && entry.Value.Data.size() == 4) {
            std::memcpy(&number, entry.Value.Data.data(), 4);
        } else if (entry.Value.Data.size() == 8) {
            double d = 0;
            std::memcpy(&d, entry.Value.Data.data(), 8);
            number = d >= 0 && d < 4e9 ? static_cast<std::uint32_t>(d) : 0;
        }
        last = std::max(last, number);
    }
    return last;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class FileSettingsStoreCrashTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FStore.CreateKey(Key)); }

    TRegValueList ReadBack() const { return TRegValueList::Parse(ReadFile(FFile)); }

    testing_registry::TempConfigFolder FFolder;
    tk::TFileSettingsStore FStore{FFolder.Path().string()};
    fs::path FFile = FFolder.Path() / "Lumko" / "Tempa" / "values.reg";
};

TEST_F(FileSettingsStoreCrashTest, WriterKilledAtRandomMomentsLeavesTheOldOrTheNewValues)
{
    constexpr int Rounds = 250;
    std::mt19937 random(20240611);
    // Microseconds between the writer's first finished write and the kill: the first write of
    // each round is awaited so that the kills fall among the writes, not into the fork.
    std::uniform_int_distribution<int> pause(0, 20000);

    TRegValueList expected;  // the values after every write up to `done`
    std::uint32_t done = 0;
    int killedMidWrite = 0;
    for (int round = 0; round < Rounds; ++round) {
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            tk::TFileSettingsStore store(FFolder.Path().string());
            for (std::uint32_t i = done + 1;; ++i) {
                if (!StoreWrite(store, i))
                    ::_exit(1);
                if (i == done + 1 && ::write(started[1], "!", 1) != 1)
                    ::_exit(1);
            }
        }
        ::close(started[1]);
        char ready = 0;
        const ssize_t heard = ::read(started[0], &ready, 1);
        ::close(started[0]);
        if (heard == 1)
            ::usleep(static_cast<useconds_t>(pause(random)));
        ::kill(writer, SIGKILL);
        int status = 0;
        ::waitpid(writer, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;
        if (fs::exists(FFile.parent_path() / "values.reg.tmp"))
            ++killedMidWrite;

        const TRegValueList values = ReadBack();
        const std::uint32_t last = LastWrite(values);
        ASSERT_GT(last, done) << "round " << round << ": the awaited write is not in the file";
        for (std::uint32_t i = done + 1; i <= last; ++i)
            ApplyWrite(expected, i);
        done = last;
        ASSERT_EQ(values, expected) << "round " << round << ": the file is not the state after write "
                                    << last;
    }
    std::cout << "[ figures  ] " << Rounds << " writers killed, " << done << " writes in all, "
              << killedMidWrite << " killed between writing the temporary file and renaming it\n";
}

// A writer process that saves a whole set of values whenever it is told to over a pipe. It is
// killed when the test is done with it, also when the test fails half-way.
class Writer {
public:
    explicit Writer(const fs::path& root)
    {
        int command[2], done[2];
        if (::pipe(command) != 0 || ::pipe(done) != 0)
            return;
        FPid = ::fork();
        if (FPid == 0) {
            ::close(command[1]);
            ::close(done[0]);
            tk::TFileSettingsStore store(root.string());
            std::uint32_t set = 0;
            while (::read(command[0], &set, sizeof set) == sizeof set) {
                bool ok = true;
                for (std::uint32_t k = 0; k < 8; ++k)
                    ok = StoreWrite(store, set * 8 + k) && ok;
                const char reply = ok ? 1 : 0;
                if (::write(done[1], &reply, 1) != 1)
                    break;
            }
            ::_exit(0);
        }
        ::close(command[0]);
        ::close(done[1]);
        FCommand = command[1];
        FDone = done[0];
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    ~Writer()
    {
        ::close(FCommand);
        ::close(FDone);
        if (FPid > 0) {
            ::kill(FPid, SIGKILL);
            ::waitpid(FPid, nullptr, 0);
        }
    }
    bool IsRunning() const { return FPid > 0; }
    // Has the writer save set number `set`; true when all its writes succeeded.
    bool Save(std::uint32_t set) const
    {
        char reply = 0;
        return ::write(FCommand, &set, sizeof set) == static_cast<ssize_t>(sizeof set) &&
               ::read(FDone, &reply, 1) == 1 && reply == 1;
    }

private:
    pid_t FPid = -1;
    int FCommand = -1;
    int FDone = -1;
};

TEST_F(FileSettingsStoreCrashTest, TwoWritersSavingInTurnLeaveTheLastWritersValues)
{
    const Writer first(FFolder.Path());
    const Writer second(FFolder.Path());
    ASSERT_TRUE(first.IsRunning() && second.IsRunning());
    for (std::uint32_t set = 1; set <= 40; ++set) {
        ASSERT_TRUE((set % 2 == 1 ? first : second).Save(set)) << "a write failed in set " << set;

        TRegValueList expected;
        for (std::uint32_t k = 0; k < 8; ++k)
            ApplyWrite(expected, set * 8 + k);
        const TRegValueList values = ReadBack();
        ASSERT_EQ(values.GetCount(), 8u);
        for (std::uint32_t k = 0; k < 8; ++k)
            ASSERT_EQ(*values.Find("V" + std::to_string(k)), *expected.Find("V" + std::to_string(k))) << set;
    }
}

TEST_F(FileSettingsStoreCrashTest, TwoWritersAtOnceLoseNoneOfEachOthersValues)
{
    constexpr int Writes = 150;
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = ::fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            tk::TFileSettingsStore store(FFolder.Path().string());
            bool ok = true;
            for (int i = 1; i <= Writes; ++i) {
                const std::string name = std::string(w == 0 ? "A" : "B") + std::to_string(i % 10);
                const std::uint8_t data[4] = {static_cast<std::uint8_t>(i), 0, 0, 0};
                ok = store.WriteValue(Key, name, TRegDataType::rdInteger, data) && ok;
            }
            ::_exit(ok ? 0 : 1);
        }
    }
    for (pid_t writer : writers) {
        int status = 0;
        ::waitpid(writer, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const TRegValueList values = ReadBack();
    EXPECT_EQ(values.GetCount(), 20u);
    for (const char* side : {"A", "B"}) {
        for (int slot = 0; slot < 10; ++slot) {
            const tk::TRegValue* value = values.Find(side + std::to_string(slot));
            ASSERT_NE(value, nullptr) << side << slot;
            const int last = Writes - ((Writes - slot) % 10);
            EXPECT_EQ(value->Data[0], static_cast<std::uint8_t>(last)) << side << slot;
        }
    }
}

}  // namespace
