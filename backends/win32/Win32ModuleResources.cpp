/*
 * Finds resources in a Windows module and rebuilds bitmaps and icons as complete files in memory.
 * ReadFile chooses the route by type: a bitmap goes from Raw to BitmapFileFromDib, an icon from
 * Raw to IconFileFromGroup, which calls back into Raw for its images, and other types are copied
 * as they stand. Raw hands out views into the module's memory, so the module must stay loaded
 * during a call, while ReadFile returns bytes of its own. The two rebuilding functions work on
 * bytes alone and check sizes before they read.
 */
#include "backends/win32/Win32ModuleResources.h"

#include <string>

#include "backends/win32/Win32Api.h"
#include "toolkit/core/NameCase.h"

namespace tk {

namespace {

// Little-endian read without a bounds check: the caller must know that at + 1 lies inside b. Bytes
// 28 00 give 40.
std::uint32_t U16(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8;
}

std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at)
{
    return U16(b, at) | U16(b, at + 2) << 16;
}

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// The low half goes first, so 1078 (0x436) is written as 36 04 00 00.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    PutU16(out, v & 0xFFFFu);
    PutU16(out, v >> 16);
}

constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t CoreHeaderSize = 12;
constexpr std::size_t InfoHeaderSize = 40;
constexpr std::uint32_t BitFields = 3;
constexpr std::size_t GroupHeaderSize = 6;
// Two bytes shorter than an icon file's entry: it ends in a 16-bit resource number where the file
// has a 32-bit offset.
constexpr std::size_t GroupEntrySize = 14;
constexpr std::size_t FileEntrySize = 16;

}  // namespace

TWin32ModuleResources::TWin32ModuleResources(void* module) : FModule(module) {}

// `name` and `type` may be numbers wrapped by MAKEINTRESOURCEA instead of text, so they must not
// be read as strings here. The span is not a copy and nothing has to be released.
std::optional<std::span<const std::uint8_t>> TWin32ModuleResources::Raw(const char* name,
                                                                        const char* type) const
{
    const auto module = static_cast<HMODULE>(FModule);
    HRSRC found = FindResourceA(module, name, type);
    if (!found)
        return std::nullopt;
    HGLOBAL loaded = LoadResource(module, found);
    const DWORD size = SizeofResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        return std::nullopt;
    return std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(data), size);
}

std::optional<std::vector<std::uint8_t>> TWin32ModuleResources::ReadFile(std::string_view name,
                                                                         std::string_view type) const
{
    // The copy supplies the terminating NUL that the Windows call needs. A NUL inside the name
    // would cut it short and could find a different resource, so such a name is refused.
    const std::string resourceName(name);
    if (resourceName.empty() || resourceName.find('\0') != std::string::npos)
        return std::nullopt;
    if (SameName(type, "BITMAP")) {
        const auto dib = Raw(resourceName.c_str(), MAKEINTRESOURCEA(2));  // RT_BITMAP
        return dib ? BitmapFileFromDib(*dib) : std::nullopt;
    }
    if (SameName(type, "ICON")) {
        const auto group = Raw(resourceName.c_str(), MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
        if (!group)
            return std::nullopt;
        return IconFileFromGroup(*group, [this](std::uint16_t id) {
            return Raw(MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(3));  // RT_ICON
        });
    }
    // Any other type is looked up by its name, as the sound player looks up "WAVE".
    const std::string typeName(type);
    if (typeName.empty() || typeName.find('\0') != std::string::npos)
        return std::nullopt;
    const auto bytes = Raw(resourceName.c_str(), typeName.c_str());
    if (!bytes)
        return std::nullopt;
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

std::optional<std::vector<std::uint8_t>>
TWin32ModuleResources::BitmapFileFromDib(std::span<const std::uint8_t> dib)
{
    if (dib.size() < CoreHeaderSize)
        return std::nullopt;
    const std::uint32_t headerSize = U32(dib, 0);
    std::uint64_t colours = 0;
    std::uint64_t entrySize = 4;
    std::uint64_t masks = 0;
    if (headerSize == CoreHeaderSize) {
        const std::uint32_t bitCount = U16(dib, 10);
        // Only depths up to 8 bits imply a colour table, which also keeps the shift in range;
        // entries after this old header are 3 bytes, not 4.
        colours = bitCount <= 8 ? (1u << bitCount) : 0;
        entrySize = 3;
    } else if (headerSize >= InfoHeaderSize && headerSize <= dib.size()) {
        const std::uint32_t bitCount = U16(dib, 14);
        const std::uint32_t compression = U32(dib, 16);
        const std::uint32_t used = U32(dib, 32);
        // A stated colour count wins at any depth; zero means the full table for the depth, such
        // as 256 entries at 8 bits.
        colours = used != 0 ? used : (bitCount <= 8 ? (1u << bitCount) : 0);
        // Only the 40-byte header is followed by separate masks; longer headers hold them.
        if (compression == BitFields && headerSize == InfoHeaderSize)
            masks = 12;
    } else {
        return std::nullopt;
    }
    // Summed in 64 bits, since a malformed header can state a colour count whose table size
    // overflows 32.
    const std::uint64_t pixelsAt = headerSize + masks + colours * entrySize;
    const std::uint64_t fileSize = FileHeaderSize + std::uint64_t(dib.size());
    if (pixelsAt > dib.size() || fileSize > 0xFFFFFFFFu)
        return std::nullopt;
    std::vector<std::uint8_t> file;
    file.reserve(static_cast<std::size_t>(fileSize));
    file.push_back('B');
    file.push_back('M');
    PutU32(file, static_cast<std::uint32_t>(fileSize));
    PutU32(file, 0);
    // The offset counts from the start of the file: a 40-byte header with 256 colours gives 40 +
    // 1024 = 1064 in the resource and 1078 here.
    PutU32(file, static_cast<std::uint32_t>(FileHeaderSize + pixelsAt));
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

std::optional<std::vector<std::uint8_t>>
TWin32ModuleResources::IconFileFromGroup(std::span<const std::uint8_t> group, const TImageLookup& image)
{
    // The first word is reserved as zero and the second must be 1, for icons; a cursor group has 2
    // there.
    if (group.size() < GroupHeaderSize || U16(group, 0) != 0 || U16(group, 2) != 1)
        return std::nullopt;
    const std::size_t count = U16(group, 4);
    if (count == 0 || group.size() < GroupHeaderSize + count * GroupEntrySize)
        return std::nullopt;
    std::vector<std::span<const std::uint8_t>> images;
    // Images are looked up and added up before anything is written, so a missing one yields no
    // partial file, and the 32-bit offsets below cannot overflow once the total has passed its
    // check.
    std::uint64_t total = GroupHeaderSize + count * FileEntrySize;
    for (std::size_t i = 0; i < count; ++i) {
        const auto found =
            image(static_cast<std::uint16_t>(U16(group, GroupHeaderSize + i * GroupEntrySize + 12)));
        if (!found)
            return std::nullopt;
        images.push_back(*found);
        total += found->size();
    }
    if (total > 0xFFFFFFFFu)
        return std::nullopt;
    std::vector<std::uint8_t> file;
    file.reserve(static_cast<std::size_t>(total));
    PutU16(file, 0);
    PutU16(file, 1);
    PutU16(file, static_cast<std::uint32_t>(count));
    // Image data starts behind the whole directory: with two images the first lies at 6 + 2 * 16 =
    // 38, and the second follows at 38 plus the first one's size.
    std::uint32_t offset = static_cast<std::uint32_t>(GroupHeaderSize + count * FileEntrySize);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = GroupHeaderSize + i * GroupEntrySize;
        // Width, height, colour count, reserved, planes and bit count are as the group has them;
        // the size is the image's own, and the number becomes the image's place in the file.
        file.insert(file.end(), group.begin() + std::ptrdiff_t(at), group.begin() + std::ptrdiff_t(at + 8));
        PutU32(file, static_cast<std::uint32_t>(images[i].size()));
        PutU32(file, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const auto& bytes : images)
        file.insert(file.end(), bytes.begin(), bytes.end());
    return file;
}

}  // namespace tk
