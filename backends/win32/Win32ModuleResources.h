#pragma once
// The resources compiled into a Windows module, handed out in the file formats that the toolkit's
// readers take. Windows keeps a bitmap resource without the 14-byte file header of a bitmap file,
// and an icon as a group directory plus one resource per image; both are put back together here
// into complete files, byte for byte what the .rc file was compiled from. A "WAVE" resource is a
// complete file already.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tk {

class TWin32ModuleResources {
public:
    // `module` is the module's handle (an HMODULE): the program's own, or a file loaded as data.
    explicit TWin32ModuleResources(void* module);

    // The resource `name` of `type` ("BITMAP", "WAVE", "ICON") as a file; nothing when the
    // module has no such resource or it is malformed.
    std::optional<std::vector<std::uint8_t>> ReadFile(std::string_view name, std::string_view type) const;

    // A bitmap file made from a device-independent bitmap as a bitmap resource holds it: the
    // file header is put in front, pointing at the pixels behind the information header, the
    // colour masks and the colour table. Nothing when the bitmap is malformed.
    static std::optional<std::vector<std::uint8_t>> BitmapFileFromDib(std::span<const std::uint8_t> dib);

    // An icon file made from an icon group resource and its images, which `image` finds by
    // their resource numbers. Nothing when the group is malformed or an image is missing.
    using TImageLookup = std::function<std::optional<std::span<const std::uint8_t>>(std::uint16_t id)>;
    static std::optional<std::vector<std::uint8_t>> IconFileFromGroup(std::span<const std::uint8_t> group,
                                                                      const TImageLookup& image);

private:
    // The bytes of a resource as the module holds them; `type` is a name or a resource number.
    std::optional<std::span<const std::uint8_t>> Raw(const char* name, const char* type) const;

    void* FModule;
};

}  // namespace tk
