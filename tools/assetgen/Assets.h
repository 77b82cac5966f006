#pragma once
// The program's assets as the generator makes them, each as the complete bytes of its file.

#include <string>
#include <vector>

#include "tools/assetgen/Bytes.h"

namespace assetgen {

TBytes MakeShkala();     // the tempo scale strip, 65 x 550, one bit per pixel
TBytes MakePodstavka();  // the base, 113 x 46, four bits per pixel
TBytes MakeKlic5();      // the click, a 304-byte RIFF WAVE file
TBytes MakeKlic5A();     // the accented click of a bar's first beat, as long and in the same format
TBytes MakeMainIcon();   // the icon, one 32 x 32 image with 32 bits per pixel and its mask
TBytes MakeGlyphSound();
TBytes MakeGlyphBlic();
TBytes MakeGlyphSave();
TBytes MakeGlyphHelp();

struct TAssetFile {
    std::string FileName;
    TBytes (*Make)();
};

// Every file in assets/ that the generator is responsible for.
std::vector<TAssetFile> AssetFiles();

}  // namespace assetgen
