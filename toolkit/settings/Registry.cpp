/*
 * Turns calls on one open key into calls on the settings store with full paths. ResolvePath makes
 * the path for the key operations, while the value operations use FCurrentPath directly and need
 * FKeyOpen. ReadChecked and WriteChecked turn a refusal by the store into an Exception, and the
 * typed methods on top of them only convert between bytes and numbers or buffers.
 */
#include "toolkit/settings/Registry.h"

#include "toolkit/core/Exception.h"

#include <cstring>
#include <optional>

namespace tk {

namespace {

std::string Quoted(std::string_view name)
{
    return "'" + std::string(name) + "'";
}

}  // namespace

// With "A\\B" open, "C" becomes "A\\B\\C", "\\C" becomes "C", and an empty key means the open key
// itself. The root has an empty path, so names below it are returned without a separator; a
// leading backslash would make an empty first name, which SplitKeyPath rejects.
std::string TRegistry::ResolvePath(std::string_view key) const
{
    if (key.starts_with('\\'))
        return std::string(key.substr(1));
    if (!FKeyOpen || FCurrentPath.empty())
        return std::string(key);
    if (key.empty())
        return FCurrentPath;
    return FCurrentPath + "\\" + std::string(key);
}

bool TRegistry::KeyExists(std::string_view key) const
{
    return FStore.KeyExists(ResolvePath(key));
}

bool TRegistry::OpenKey(std::string_view key, bool canCreate)
{
    // Resolved into a string of its own before CloseKey clears FCurrentPath, on which a relative
    // key depends.
    std::string path = ResolvePath(key);
    const bool opened = canCreate ? FStore.CreateKey(path) : FStore.KeyExists(path);
    if (!opened)
        return false;
    CloseKey();
    FCurrentPath = std::move(path);
    // The flag is needed beside the path because the open root has an empty path too.
    FKeyOpen = true;
    return true;
}

void TRegistry::CloseKey()
{
    FCurrentPath.clear();
    FKeyOpen = false;
}

bool TRegistry::DeleteKey(std::string_view key)
{
    return FStore.DeleteKey(ResolvePath(key));
}

void TRegistry::GetKeyNames(TStringList& strings) const
{
    // Cleared before the checks, so the list is empty, not stale, when this raises.
    strings.Clear();
    if (!FKeyOpen)
        throw Exception("No registry key is open to list");
    const std::optional<std::vector<std::string>> names = FStore.GetKeyNames(FCurrentPath);
    if (!names)
        throw Exception("Failed to list the sub-keys of " + Quoted(FCurrentPath));
    for (const std::string& name : *names)
        strings.Add(name);
}

bool TRegistry::ValueExists(std::string_view name) const
{
    return FKeyOpen && FStore.ReadValue(FCurrentPath, name).has_value();
}

TRegValue TRegistry::ReadChecked(std::string_view name, TRegDataType type, std::size_t size) const
{
    std::optional<TRegValue> value;
    if (FKeyOpen)
        value = FStore.ReadValue(FCurrentPath, name);
    if (!value)
        throw Exception("Failed to get data for " + Quoted(name));
    // A wrong size raises the same message as a wrong type, so callers may index or copy `size`
    // bytes without a further check.
    if (value->Type != type || value->Data.size() != size)
        throw Exception("Invalid data type for " + Quoted(name));
    return std::move(*value);
}

void TRegistry::WriteChecked(std::string_view name, TRegDataType type, std::span<const std::uint8_t> data)
{
    if (!FKeyOpen || !FStore.WriteValue(FCurrentPath, name, type, data))
        throw Exception("Failed to set data for " + Quoted(name));
}

void TRegistry::WriteInteger(std::string_view name, std::int32_t value)
{
    // Shifting the unsigned form gives the same byte order on any host: -2 is 0xFFFFFFFE and is
    // stored as FE FF FF FF.
    const auto bits = static_cast<std::uint32_t>(value);
    const std::uint8_t data[4] = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                  static_cast<std::uint8_t>(bits >> 16),
                                  static_cast<std::uint8_t>(bits >> 24)};
    WriteChecked(name, TRegDataType::rdInteger, data);
}

std::int32_t TRegistry::ReadInteger(std::string_view name) const
{
    const TRegValue value = ReadChecked(name, TRegDataType::rdInteger, 4);
    std::uint32_t bits = 0;
    // Starts at the highest byte, which is stored last: 2C 01 00 00 gives 0x012C, that is 300.
    for (int i = 3; i >= 0; --i)
        bits = (bits << 8) | value.Data[static_cast<std::size_t>(i)];
    return static_cast<std::int32_t>(bits);
}

void TRegistry::WriteBinaryData(std::string_view name, const void* buffer, std::int32_t bufSize)
{
    // A null buffer is accepted with size 0, which writes an empty value.
    if (bufSize < 0 || (buffer == nullptr && bufSize > 0))
        throw Exception("Invalid buffer for " + Quoted(name));
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    WriteChecked(name, TRegDataType::rdBinary,
                 std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(bufSize)));
}

std::int32_t TRegistry::ReadBinaryData(std::string_view name, void* buffer, std::int32_t bufSize) const
{
    if (bufSize < 0 || (buffer == nullptr && bufSize > 0))
        throw Exception("Invalid buffer for " + Quoted(name));
    const TRegValue value = ReadChecked(name, TRegDataType::rdBinary, static_cast<std::size_t>(bufSize));
    // Skipped for an empty value, since memcpy must not get a null pointer even for zero bytes.
    // ReadChecked has already made the data exactly bufSize long.
    if (bufSize > 0)
        std::memcpy(buffer, value.Data.data(), value.Data.size());
    return bufSize;
}

}  // namespace tk
