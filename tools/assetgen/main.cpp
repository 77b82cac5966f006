// The asset generator. "assetgen DIR" writes every asset file into DIR; "assetgen --check DIR"
// compares the files in DIR with what the generator makes and fails when any differs, so the
// build can tell whether the committed assets are still the generator's. "assetgen --icons DIR
// NAME" writes the icon theme's PNG files as DIR/<size>x<size>/apps/NAME.png; the build makes
// them for installation, so they are not committed.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "tools/assetgen/Assets.h"
#include "tools/assetgen/FileIo.h"
#include "tools/assetgen/ThemeIcons.h"

using assetgen::ReadFile;
using assetgen::WriteFile;

namespace {

int WriteThemeIcons(const std::string& dir, const std::string& name)
{
    int failures = 0;
    for (const assetgen::TThemeIcon& icon : assetgen::ThemeIcons()) {
        const std::string size = std::to_string(icon.Size);
        const std::filesystem::path folder = std::filesystem::path(dir) / (size + "x" + size) / "apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const std::string path = (folder / (name + ".png")).string();
        if (error || !WriteFile(path, icon.Png)) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--icons") == 0)
        return WriteThemeIcons(argv[2], argv[3]);
    const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (!check && argc != 2) {
        std::fprintf(stderr, "usage: assetgen [--check] DIR\n       assetgen --icons DIR NAME\n");
        return 2;
    }
    const std::string dir = argv[argc - 1];
    int failures = 0;
    for (const assetgen::TAssetFile& file : assetgen::AssetFiles()) {
        const std::string path = dir + "/" + file.FileName;
        const assetgen::TBytes made = file.Make();
        if (check) {
            assetgen::TBytes present;
            if (!ReadFile(path, present) || present != made) {
                std::fprintf(stderr, "assetgen: %s differs from what the generator makes\n", path.c_str());
                ++failures;
            }
        } else if (!WriteFile(path, made)) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
