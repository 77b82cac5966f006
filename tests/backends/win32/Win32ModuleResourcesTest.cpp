// The Windows program's resources: rebuilt into the files that the readers take, byte for byte
// the asset files that the .rc file compiles in, and refused cleanly when malformed.
#ifdef _WIN32

#include "backends/win32/Win32ModuleResources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "assets/ProgramResources.h"
#include "backends/win32/Win32Api.h"
#include "toolkit/resources/Resources.h"

namespace {

using tk::TWin32ModuleResources;
using Bytes = std::vector<std::uint8_t>;

// The asset files as the other builds embed them: the reference for every comparison here.
Bytes Asset(const char* name, const char* type)
{
    // An asset that is not found comes back empty instead of failing here, so the tests that slice
    // or index the bytes first assert a minimum size.
    const auto found = tk::FindResource(name, type);
    return found ? Bytes(found->begin(), found->end()) : Bytes{};
}

// Reads two bytes, low byte first, as bitmap and icon files store their numbers. Nothing checks
// the range: at + 1 must lie inside b.
std::uint32_t U16(const Bytes& b, std::size_t at)
{
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8;
}

// Joins two 16-bit halves, the low one first: the bytes 3E 00 00 00 give 62. at + 3 must lie
// inside b.
std::uint32_t U32(const Bytes& b, std::size_t at)
{
    return U16(b, at) | U16(b, at + 2) << 16;
}

TEST(Win32ModuleResources, BitmapFilesAreRebuiltFromTheirResourceForm)
{
    for (const char* name :
         {"SHKALA", "PODSTAVKA", "GLYPH_SOUND", "GLYPH_BLIC", "GLYPH_SAVE", "GLYPH_HELP"}) {
        const Bytes file = Asset(name, "BITMAP");
        // Must stop the test, since subspan(14) on a shorter file would be undefined.
        ASSERT_GT(file.size(), 14u) << name;
        // A bitmap resource is the file without its 14-byte header.
        const auto rebuilt = TWin32ModuleResources::BitmapFileFromDib(std::span(file).subspan(14));
        ASSERT_TRUE(rebuilt.has_value()) << name;
        // Comparing whole files also checks the 14 bytes that were made anew, among them the file
        // size and the offset of the pixels.
        EXPECT_EQ(*rebuilt, file) << name;
    }
}

// Takes the icon file apart into the group and the numbered images that a module stores, then
// expects the rebuilding to give the same file back.
TEST(Win32ModuleResources, IconFileIsRebuiltFromItsGroupAndImages)
{
    const Bytes file = Asset("MAINICON", "ICON");
    // 22 bytes are the 6-byte header and one 16-byte directory entry, so the reads of the count
    // and of the first entry stay inside the file.
    ASSERT_GE(file.size(), 22u);
    const std::size_t count = U16(file, 4);
    ASSERT_EQ(count, 1u);
    // The group keeps each directory entry without its offset, and a resource number instead.
    Bytes group(file.begin(), file.begin() + 6);
    std::map<std::uint16_t, Bytes> images;
    for (std::size_t i = 0; i < count; ++i) {
        // A file entry has 16 bytes, of which the last four are the image's offset. The group
        // takes the first 12 and a two-byte number, so its entries have 14 bytes and this group
        // has 6 + 14 = 20.
        const std::size_t at = 6 + i * 16;
        group.insert(group.end(), file.begin() + std::ptrdiff_t(at), file.begin() + std::ptrdiff_t(at + 12));
        // Numbers from 7 on differ from the positions in the group: a rebuild that asked for image
        // 0 would find nothing.
        const auto id = std::uint16_t(7 + i);
        group.push_back(std::uint8_t(id));
        group.push_back(std::uint8_t(id >> 8));
        // The entry's size and offset fields, at bytes 8 and 12, cut the image's own bytes out of
        // the file.
        const std::size_t size = U32(file, at + 8), offset = U32(file, at + 12);
        images[id] =
            Bytes(file.begin() + std::ptrdiff_t(offset), file.begin() + std::ptrdiff_t(offset + size));
    }
    // Stands in for the module's numbered images. The spans point into the map, so images must
    // outlive their use.
    const auto lookup = [&](std::uint16_t id) -> std::optional<std::span<const std::uint8_t>> {
        const auto it = images.find(id);
        if (it == images.end())
            return std::nullopt;
        return std::span<const std::uint8_t>(it->second);
    };
    EXPECT_EQ(TWin32ModuleResources::IconFileFromGroup(group, lookup), file);

    // One image that cannot be found refuses the whole icon; no partial file is returned.
    EXPECT_FALSE(TWin32ModuleResources::IconFileFromGroup(
                     group, [](std::uint16_t) { return std::optional<std::span<const std::uint8_t>>(); })
                     .has_value())
        << "an image that the module lacks";
    // Byte 4 is the low byte of the image count, so the group now announces no images.
    Bytes noImages = group;
    noImages[4] = 0;
    EXPECT_FALSE(TWin32ModuleResources::IconFileFromGroup(noImages, lookup).has_value());
    // 19 bytes instead of 20: the count still announces one image, but its number lacks the high
    // byte.
    Bytes cut(group.begin(), group.end() - 1);
    EXPECT_FALSE(TWin32ModuleResources::IconFileFromGroup(cut, lookup).has_value());
    // Byte 2 is the low byte of the type: 1 for icons, 2 for cursors.
    Bytes cursor = group;
    cursor[2] = 2;
    EXPECT_FALSE(TWin32ModuleResources::IconFileFromGroup(cursor, lookup).has_value()) << "a cursor group";
}

// One 32-bit value written over a good bitmap, and what must come of it. SIZE_MAX in At leaves the
// bitmap as it is.
struct TDibCase {
    const char* Label;
    std::size_t At;  // where in a 1-bit 2 x 2 bitmap with two colours the spoiling goes
    std::uint32_t Value;
    bool Accepted;
    std::uint32_t PixelsAt;  // the file header's offset of the pixels when accepted
};

class Win32DibCase : public testing::TestWithParam<TDibCase> {};

TEST_P(Win32DibCase, HeaderPointsAtThePixelsOrTheBitmapIsRefused)
{
    // A 40-byte header, room for three masks, two colours, two rows of four bytes.
    Bytes dib(40 + 12 + 8 + 8, 0);
    // Writes four bytes, low byte first. At an offset of 32 it replaces the count of colours used,
    // at 16 the compression, at 0 the header's own size.
    const auto set32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            dib[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    };
    // Header size, width and height, then one plane and one bit per pixel. The zeros left
    // elsewhere mean no compression and, as the count of colours used, the full table of two.
    set32(0, 40);
    set32(4, 2);
    set32(8, 2);
    dib[12] = 1;
    dib[14] = 1;
    const TDibCase& c = GetParam();
    if (c.At != SIZE_MAX)
        set32(c.At, c.Value);
    const auto file = TWin32ModuleResources::BitmapFileFromDib(dib);
    ASSERT_EQ(file.has_value(), c.Accepted);
    if (!c.Accepted)
        return;
    // 68 bytes of bitmap and 14 of file header make 82, which the header's size field must also
    // say.
    ASSERT_EQ(file->size(), dib.size() + 14);
    EXPECT_EQ((*file)[0], 'B');
    EXPECT_EQ((*file)[1], 'M');
    EXPECT_EQ(U32(*file, 2), file->size());
    EXPECT_EQ(U32(*file, 10), c.PixelsAt);
}

// Plain has its pixels at 14 + 40 + 2 * 4 = 62, and one used colour moves them to 58. Compression
// 3 puts three masks of four bytes before the colours: 74. Eight colours would need 40 + 32 = 72
// of the 68 bytes. The huge count must not wrap: in 32 bits, four times 0xFFFFFFFF plus 40 comes
// to 36, which would seem to fit.
INSTANTIATE_TEST_SUITE_P(Cases, Win32DibCase,
                         testing::Values(TDibCase{"Plain", SIZE_MAX, 0, true, 14 + 40 + 8},
                                         TDibCase{"ColoursUsedGiven", 32, 1, true, 14 + 40 + 4},
                                         TDibCase{"ColourTableBeyondTheData", 32, 8, false, 0},
                                         TDibCase{"HugeColourCount", 32, 0xFFFFFFFFu, false, 0},
                                         TDibCase{"MasksAfterTheHeader", 16, 3, true, 14 + 40 + 12 + 8},
                                         TDibCase{"HeaderLongerThanTheData", 0, 4000, false, 0},
                                         TDibCase{"UnknownHeaderSize", 0, 20, false, 0}),
                         [](const testing::TestParamInfo<TDibCase>& testInfo) {
                             return std::string(testInfo.param.Label);
                         });

TEST(Win32ModuleResources, ShortBitmapsAreRefused)
{
    // No bytes at all, only the room of the header size field, and one byte less than the 12 of
    // the smallest bitmap header.
    for (std::size_t size : {0u, 4u, 11u}) {
        const Bytes dib(size, 40);
        EXPECT_FALSE(TWin32ModuleResources::BitmapFileFromDib(dib).has_value()) << size;
    }
}

// The built program itself, loaded as data: what it carries must be the asset files exactly.
class Win32ProgramResources : public testing::Test {
protected:
    void SetUp() override
    {
        const std::filesystem::path exe =
            std::filesystem::path(METRONOME_BINARY_DIR) / "app" / "metronome.exe";
        // As a data file the program is mapped for its resources only; none of its code runs.
        FModule = LoadLibraryExW(exe.wstring().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(FModule, nullptr) << "the program is built beside the tests: " << exe.string();
    }
    void TearDown() override
    {
        // TearDown also runs when the ASSERT in SetUp has failed, and the handle is then null.
        if (FModule)
            FreeLibrary(FModule);
    }
    HMODULE FModule = nullptr;
};

TEST_F(Win32ProgramResources, CarriesEveryAssetByteForByte)
{
    const TWin32ModuleResources module(FModule);
    // With an empty table the loop below would compare nothing and still pass.
    ASSERT_FALSE(ProgramResources().empty());
    for (const tk::TResourceEntry& e : ProgramResources()) {
        const auto file = module.ReadFile(e.Name, e.Type);
        ASSERT_TRUE(file.has_value()) << e.Name << " of type " << e.Type;
        EXPECT_EQ(*file, Bytes(e.Data, e.Data + e.Size)) << e.Name;
    }
    // The name does exist as a WAVE, as the last check here shows, so only the type can make this
    // lookup fail.
    EXPECT_FALSE(module.ReadFile("KLIC5", "BITMAP").has_value()) << "names are found with their type";
    EXPECT_FALSE(module.ReadFile("NOSUCH", "WAVE").has_value());
    EXPECT_FALSE(module.ReadFile("", "WAVE").has_value());
    EXPECT_TRUE(module.ReadFile("klic5", "wave").has_value()) << "names and types compare without case";
}

TEST_F(Win32ProgramResources, VersionRecordIsOnePointZeroInRussian)
{
    HRSRC found = FindResourceW(FModule, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16));  // RT_VERSION
    ASSERT_NE(found, nullptr);
    // The pointer leads into the loaded module: it needs no freeing and holds until FreeLibrary.
    const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(FModule, found)));
    const DWORD size = SizeofResource(FModule, found);
    ASSERT_NE(data, nullptr);
    // VerQueryValue wants a writable copy of the record.
    Bytes record(data, data + size);
    // The resize may move the bytes, so it has to come before the queries, whose results point
    // into record.
    record.resize(record.size() * 2 + 64);

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(record.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // The high word is the major number and the low word the minor one: 0x00010000 is 1.0.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(record.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &length));
    // The length is in bytes: exactly one pair of a 16-bit language and a 16-bit code page.
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0x0419) << "Russian";
    // 1251 is 0x04E3; with the language 0x0419 it forms the block name 041904E3 in the paths
    // below.
    EXPECT_EQ(translation[1], 1251);
    for (const wchar_t* field :
         {L"\\StringFileInfo\\041904E3\\FileVersion", L"\\StringFileInfo\\041904E3\\ProductVersion"}) {
        wchar_t* text = nullptr;
        ASSERT_TRUE(VerQueryValueW(record.data(), field, reinterpret_cast<void**>(&text), &length));
        EXPECT_EQ(std::wstring(text), L"1.0");
    }
}

}  // namespace

#endif  // _WIN32
