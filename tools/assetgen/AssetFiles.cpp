/*
 * Pairs each asset's file name with the function that builds that file's bytes.
 */
#include "tools/assetgen/Assets.h"

namespace assetgen {

std::vector<TAssetFile> AssetFiles()
{
    // Entries hold plain function pointers, so listing the files builds nothing until Make is
    // called.
    return {
        {"SHKALA.bmp", MakeShkala},
        {"PODSTAVKA.bmp", MakePodstavka},
        {"KLIC5.wav", MakeKlic5},
        {"MAINICON.ico", MakeMainIcon},
        {"GLYPH_SOUND.bmp", MakeGlyphSound},
        {"GLYPH_BLIC.bmp", MakeGlyphBlic},
        {"GLYPH_SAVE.bmp", MakeGlyphSave},
        {"GLYPH_HELP.bmp", MakeGlyphHelp},
        {"KLIC5A.wav", MakeKlic5A},
    };
}

}  // namespace assetgen
