// Which document help opens: the help file of the current folder when it is there, else the help
// shipped with the program, beside the executable or in the folder of the application's help
// file, else the help file's bare name; the help button and F1 ask the shell for it.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "tests/app/FormTempaFixture.h"

namespace fs = std::filesystem;

namespace {

enum class Opens { HelpFile, ProgramFolder, HelpFolder, BareName };

struct HelpCase {
    const char* name;
    bool helpFileInCurrentFolder;
    bool documentInProgramFolder;
    bool documentInHelpFolder;
    Opens opens;
};

constexpr HelpCase HelpTable[] = {
    {"the help file of the current folder comes first", true, true, true, Opens::HelpFile},
    {"the help file alone", true, false, false, Opens::HelpFile},
    {"the document beside the program", false, true, true, Opens::ProgramFolder},
    {"the document in the help file's folder", false, false, true, Opens::HelpFolder},
    {"nothing found: the bare name, as ever", false, false, false, Opens::BareName},
};

void Touch(const fs::path& p)
{
    std::ofstream(p) << "<html></html>\n";
}

}  // namespace

class HelpDocumentTest : public FormTempaTest {
protected:
    void SetUp() override
    {
        FormTempaTest::SetUp();
        std::random_device random;
        FRoot = fs::temp_directory_path() / ("metronome-help-" + std::to_string(random()));
        fs::create_directories(FRoot);
        FOldCurrent = fs::current_path();
        Create().Show();
    }

    void TearDown() override
    {
        FormTempaTest::TearDown();
        fs::current_path(FOldCurrent);
        std::error_code ignored;
        fs::remove_all(FRoot, ignored);
    }

    // Fresh folders for one case: the current folder, the program's and the help file's.
    void Arrange(const HelpCase& c, int index)
    {
        const fs::path base = FRoot / std::to_string(index);
        FCurrent = base / "current";
        FProgram = base / "program";
        FHelp = base / "help";
        for (const fs::path& p : {FCurrent, FProgram, FHelp})
            fs::create_directories(p);
        if (c.helpFileInCurrentFolder)
            Touch(FCurrent / HelpFileName);
        if (c.documentInProgramFolder)
            Touch(FProgram / HelpDocumentName);
        if (c.documentInHelpFolder)
            Touch(FHelp / HelpDocumentName);
        // A folder of the document's name is no document.
        if (!c.documentInProgramFolder)
            fs::create_directories(FProgram / HelpDocumentName);
        fs::current_path(FCurrent);
        headless::Get().programFolder = FProgram.string();
        app->HelpFile = (FHelp / HelpFileName).string();
    }

    std::string Expected(Opens o) const
    {
        switch (o) {
        case Opens::HelpFile:
        case Opens::BareName:
            return HelpFileName;
        case Opens::ProgramFolder:
            return (FProgram / HelpDocumentName).string();
        case Opens::HelpFolder:
            break;
        }
        return (FHelp / HelpDocumentName).string();
    }

    fs::path FRoot, FOldCurrent, FCurrent, FProgram, FHelp;
};

TEST_F(HelpDocumentTest, HelpButtonAndF1OpenTheFirstDocumentFound)
{
    TFormTempa& f = *FormTempa;
    int index = 0;
    for (const HelpCase& c : HelpTable) {
        SCOPED_TRACE(c.name);
        Arrange(c, index++);
        EXPECT_EQ(HelpDocument(), Expected(c.opens));

        headless::Get().shell.clear();
        ClickAtCentre(*f.SpeedButtonHelp);
        headless::KeyDown(tk::vkF1);
        headless::Pump();
        const auto& shell = headless::Get().shell;
        ASSERT_EQ(shell.size(), 2u);
        for (const headless::ShellRequest& r : shell) {
            EXPECT_EQ(r.operation, "open");
            EXPECT_EQ(r.file, Expected(c.opens));
            EXPECT_EQ(r.parameters, "");
            EXPECT_EQ(r.directory, "");
            EXPECT_EQ(r.showCommand, 1);
        }
    }
}

TEST_F(HelpDocumentTest, TheBuildPutsTheDocumentBesideTheProgram)
{
    // A run from the build folder finds the help as an installed program does.
    const fs::path built = fs::path(METRONOME_BINARY_DIR) / "app" / HelpDocumentName;
    const fs::path source = fs::path(METRONOME_SOURCE_DIR) / "docs" / "help" / HelpDocumentName;
    ASSERT_TRUE(fs::is_regular_file(built)) << built.string();
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(read(built), read(source));
    EXPECT_FALSE(read(source).empty());
}
