// The asset generator. "assetgen DIR" writes every asset file into DIR; "assetgen --check DIR"
// compares the files in DIR with what the generator makes and fails when any differs, so the
// build can tell whether the committed assets are still the generator's.

#include <cstdio>
#include <cstring>
#include <string>

#include "tools/assetgen/Assets.h"
#include "tools/assetgen/FileIo.h"

using assetgen::ReadFile;
using assetgen::WriteFile;

int main(int argc, char** argv)
{
    const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (!check && argc != 2) {
        std::fprintf(stderr, "usage: assetgen [--check] DIR\n");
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
