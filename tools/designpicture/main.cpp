// The design-time picture's generator. "designpicture FILE" paints the picture that the pendulum
// control shows before its first frame of its own and writes it to FILE; "designpicture --check
// FILE" fails when FILE is no longer what the painter makes, so the build notices a painter that
// changed without the picture being made again.

#include <cstdio>
#include <cstring>
#include <string>

#include "assets/ProgramResources.h"
#include "backends/headless/Headless.h"
#include "toolkit/core/Application.h"
#include "toolkit/core/Exception.h"
#include "tools/assetgen/FileIo.h"
#include "tools/designpicture/FrameFile.h"
#include "tools/designpicture/PaintedFrame.h"

namespace {

using assetgen::ReadFile;
using assetgen::TBytes;
using assetgen::WriteFile;

TBytes MakePicture()
{
    // The picture is made with the classic button face, silver, so the base's face stays silver
    // whatever the machine that runs the generator uses.
    tk::UseResources(ProgramResources());
    headless::Reset();
    headless::Get().buttonFace = 0xC0C0C0;
    tk::TApplication application;
    application.Initialize();
    return designpicture::WriteFrameFile(designpicture::PaintedFrame(designpicture::DesignPicture));
}

}  // namespace

int main(int argc, char** argv)
{
    const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (!check && argc != 2) {
        std::fprintf(stderr, "usage: designpicture [--check] FILE\n");
        return 2;
    }
    const std::string path = argv[argc - 1];
    TBytes made;
    try {
        made = MakePicture();
    } catch (const tk::Exception& e) {
        std::fprintf(stderr, "designpicture: %s\n", e.Message().c_str());
        return 1;
    }
    if (check) {
        TBytes present;
        if (!ReadFile(path, present) || present != made) {
            std::fprintf(stderr, "designpicture: %s differs from what the painter makes\n", path.c_str());
            return 1;
        }
        return 0;
    }
    if (!WriteFile(path, made)) {
        std::fprintf(stderr, "designpicture: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
