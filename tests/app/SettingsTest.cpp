// The remembered settings on the in-memory registry: what the save toggle writes and removes,
// what a start restores from a complete, partial, damaged or refusing key, and what two runs
// one after the other leave behind.

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/FormTempaFixture.h"
#include "toolkit/settings/Registry.h"

namespace {

constexpr const char* Key = "Software\\Lumko\\Tempa";
constexpr const char* Maker = "Software\\Lumko";

std::vector<std::uint8_t> DoubleBytes(double v)
{
    std::vector<std::uint8_t> b(sizeof v);
    std::memcpy(b.data(), &v, sizeof v);
    return b;
}

void PutDword(const char* name, std::int32_t v)
{
    ASSERT_TRUE(FormTempaTest::Store().WriteValue(Key, name, tk::TRegDataType::rdInteger, DwordBytes(v)));
}

void PutBinary(const char* name, const std::vector<std::uint8_t>& bytes)
{
    ASSERT_TRUE(FormTempaTest::Store().WriteValue(Key, name, tk::TRegDataType::rdBinary, bytes));
}

// A complete key as the program would have written it, at tempo 120 with the swing off and the
// window moved and enlarged; every value differs from the layout's default.
struct Stored {
    double frequency = 120.0;
    std::int32_t top = 50, left = 70, height = 500, width = 200;
    std::int32_t beat = 0, runTempa = 0, soundOfImpact = 0;
};

void PutAll(const Stored& s, const std::string& skip = "")
{
    ASSERT_TRUE(FormTempaTest::Store().CreateKey(Key));
    if (skip != "Frequency")
        PutBinary("Frequency", DoubleBytes(s.frequency));
    const std::pair<const char*, std::int32_t> dwords[] = {{"Top", s.top},
                                                           {"Left", s.left},
                                                           {"Height", s.height},
                                                           {"Width", s.width},
                                                           {"Beat", s.beat},
                                                           {"RunTempa", s.runTempa},
                                                           {"SoundOfImpact", s.soundOfImpact}};
    for (const auto& [name, v] : dwords)
        if (skip != name)
            PutDword(name, v);
}

}  // namespace

class SettingsTest : public FormTempaTest {
protected:
    void SetUp() override
    {
        FormTempaTest::SetUp();
        // Painting frames ahead of need plays no part here: a clock that runs on at every
        // reading ends each painting slice after its first frame.
        headless::Get().advancePerRead = 100;
    }

public:
    // What the window shows of the restored settings.
    struct Seen {
        float tempo;
        bool beat, swing, sound, swingDown, soundDown, saveDown;
        std::string start;
        std::int32_t left, top, width, height;
        bool operator==(const Seen&) const = default;
    };

protected:
    static Seen Look(const TFormTempa& f)
    {
        return Seen{f.Tempa->GetFrequency(),
                    f.Tempa->GetBeat(),
                    f.Tempa->GetRunTempa(),
                    f.Tempa->GetSoundOfImpact(),
                    f.SpeedBlic->GetDown(),
                    f.SpeedButtonSound->GetDown(),
                    f.SpeedButtonSave->GetDown(),
                    f.SpeedButtonStart->GetCaption(),
                    f.GetLeft(),
                    f.GetTop(),
                    f.GetWidth(),
                    f.GetHeight()};
    }

    // The layout's state with the save toggle pressed: a key that restores nothing.
    static constexpr Seen Layout{60.0f, true, true, true, true, true, true, "Stop", 297, 106, 134, 460};

    static std::vector<std::string> StoredNames()
    {
        std::vector<std::string> names;
        if (const tk::TRegValueList* values = Store().GetValues(Key))
            for (const tk::TRegEntry& e : values->GetEntries())
                names.push_back(e.Name);
        return names;
    }
};

std::ostream& operator<<(std::ostream& os, const SettingsTest::Seen& s)
{
    return os << "tempo " << s.tempo << " beat " << s.beat << " swing " << s.swing << " sound " << s.sound
              << " downs " << s.swingDown << s.soundDown << s.saveDown << " \"" << s.start << "\" bounds "
              << s.left << "," << s.top << "," << s.width << "," << s.height;
}

TEST_F(SettingsTest, WithoutAKeyTheWindowIsCentredAndNothingIsWrittenAtTheEnd)
{
    TFormTempa& f = Create();
    EXPECT_EQ(f.GetLeft(), 445);
    EXPECT_EQ(f.GetTop(), 106);
    EXPECT_FALSE(f.SpeedButtonSave->GetDown());
    EXPECT_FALSE(f.RememberSettings());
    // Changes during the run are not remembered either.
    f.Tempa->SetFrequency(100.0f);
    f.SetBounds(10, 10, 300, 500);
    EndRun();
    EXPECT_FALSE(Store().KeyExists(Maker));
    EXPECT_EQ(Store().GetKeyNames("Software").value_or(std::vector<std::string>{}).size(), 0u);
}

TEST_F(SettingsTest, PressingSaveWritesTheEightValuesThenTheBeatsABarAndTheVolumeWithTheirTypesAndBytes)
{
    TFormTempa& f = Create();
    f.Show();
    ClickAtCentre(*f.SpeedButtonSave);
    EXPECT_TRUE(f.SpeedButtonSave->GetDown());
    EXPECT_TRUE(f.RememberSettings());

    const std::vector<std::string> order = {"Frequency",   "Top",   "Left",     "Height",
                                            "Width",       "Beat",  "RunTempa", "SoundOfImpact",
                                            "BeatsPerBar", "Volume"};
    EXPECT_EQ(StoredNames(), order);
    struct Expected {
        const char* name;
        tk::TRegDataType type;
        std::vector<std::uint8_t> bytes;
    };
    const Expected expected[] = {
        {"Frequency", tk::TRegDataType::rdBinary, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x4E, 0x40}},
        {"Top", tk::TRegDataType::rdInteger, {0x6A, 0, 0, 0}},
        {"Left", tk::TRegDataType::rdInteger, {0xBD, 0x01, 0, 0}},
        {"Height", tk::TRegDataType::rdInteger, {0xCC, 0x01, 0, 0}},
        {"Width", tk::TRegDataType::rdInteger, {0x86, 0, 0, 0}},
        {"Beat", tk::TRegDataType::rdInteger, {1, 0, 0, 0}},
        {"RunTempa", tk::TRegDataType::rdInteger, {1, 0, 0, 0}},
        {"SoundOfImpact", tk::TRegDataType::rdInteger, {1, 0, 0, 0}},
        {"BeatsPerBar", tk::TRegDataType::rdInteger, {1, 0, 0, 0}},
        {"Volume", tk::TRegDataType::rdInteger, {100, 0, 0, 0}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const tk::TRegValue* v = StoredValue(e.name);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->Type, e.type);
        EXPECT_EQ(v->Data, e.bytes);
    }
}

TEST_F(SettingsTest, ReleasingSaveRemovesTheKeyAndTheMakerKeyOnlyWhenNothingElseIsInIt)
{
    struct Case {
        const char* name;
        bool sibling;
    };
    for (const Case c : {Case{"alone", false}, Case{"with a sibling", true}}) {
        SCOPED_TRACE(c.name);
        if (c.sibling) {
            ASSERT_TRUE(Store().CreateKey("Software\\Lumko\\Other"));
            ASSERT_TRUE(Store().WriteValue("Software\\Lumko\\Other", "Kept", tk::TRegDataType::rdInteger,
                                           DwordBytes(7)));
        }
        TFormTempa& f = Create();
        f.Show();
        ClickAtCentre(*f.SpeedButtonSave);
        ASSERT_TRUE(Store().KeyExists(Key));
        ClickAtCentre(*f.SpeedButtonSave);
        EXPECT_FALSE(f.SpeedButtonSave->GetDown());
        EXPECT_FALSE(f.RememberSettings());
        EXPECT_FALSE(Store().KeyExists(Key));
        EXPECT_EQ(Store().KeyExists(Maker), c.sibling);
        if (c.sibling) {
            const tk::TRegValueList* other = Store().GetValues("Software\\Lumko\\Other");
            ASSERT_NE(other, nullptr);
            EXPECT_NE(other->Find("Kept"), nullptr);
        }
        // Released at the end: nothing comes back.
        EndRun();
        EXPECT_FALSE(Store().KeyExists(Key));
        NewApplication();
    }
}

TEST_F(SettingsTest, AKeyWithoutValuesPressesSaveRestoresNothingAndIsFilledAtTheEnd)
{
    ASSERT_TRUE(Store().CreateKey(Key));
    TFormTempa& f = Create();
    EXPECT_EQ(Look(f), Layout);
    EXPECT_TRUE(f.RememberSettings());
    EndRun();
    EXPECT_EQ(StoredNames().size(), 10u);  // the eight, the beats a bar and the volume
    EXPECT_EQ(StoredValue("Left")->Data, DwordBytes(297));
    EXPECT_EQ(StoredValue("Frequency")->Data, DoubleBytes(60.0));
}

TEST_F(SettingsTest, ACompleteKeyRestoresEverythingAndTheTitles)
{
    PutAll(Stored{});
    TFormTempa& f = Create();
    EXPECT_EQ(Look(f), (Seen{120.0f, false, false, false, false, false, true, "Start", 70, 50, 200, 500}));
    EXPECT_EQ(f.GetCaption(), "120/min");
    EXPECT_EQ(app->GetTitle(), "Metronome 120/min");
}

// Reading stops at the first value that is missing, in the order Frequency, RunTempa,
// SoundOfImpact, Beat, Top, Left, Height, Width; each bound is its own change of the window.
TEST_F(SettingsTest, ReadingStopsAtTheFirstMissingValueAndKeepsWhatCameBefore)
{
    const Seen all{120.0f, false, false, false, false, false, true, "Start", 70, 50, 200, 500};
    struct Case {
        const char* missing;
        Seen seen;
    };
    const Case cases[] = {
        {"Frequency", Layout},
        {"RunTempa", {120.0f, true, true, true, true, true, true, "Stop", 297, 106, 134, 460}},
        {"SoundOfImpact", {120.0f, true, false, true, false, true, true, "Stop", 297, 106, 134, 460}},
        // Tempo, swing and sound restored, the beat runs in the state + - - that only the
        // settings reach.
        {"Beat", {120.0f, true, false, false, false, false, true, "Stop", 297, 106, 134, 460}},
        {"Top", {120.0f, false, false, false, false, false, true, "Start", 297, 106, 134, 460}},
        {"Left", {120.0f, false, false, false, false, false, true, "Start", 297, 50, 134, 460}},
        {"Height", {120.0f, false, false, false, false, false, true, "Start", 70, 50, 134, 460}},
        {"Width", {120.0f, false, false, false, false, false, true, "Start", 70, 50, 134, 500}},
        {"", all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("missing ") + c.missing);
        PutAll(Stored{}, c.missing);
        TFormTempa& f = Create();
        EXPECT_EQ(Look(f), c.seen);
        EXPECT_EQ(f.GetCaption(), std::to_string(static_cast<int>(c.seen.tempo)) + "/min");
        // The next start must find the key as this one found it, not as it leaves it.
        EndRun();
        ASSERT_TRUE(Store().DeleteKey(Key));
        NewApplication();
    }
}

TEST_F(SettingsTest, FrequencyOfAnotherTypeOrSizeCountsAsMissing)
{
    struct Case {
        const char* name;
        tk::TRegDataType type;
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<std::uint8_t> eight = DoubleBytes(120.0);
    const Case cases[] = {
        {"dword", tk::TRegDataType::rdInteger, DwordBytes(120)},
        {"7 bytes", tk::TRegDataType::rdBinary, {eight.begin(), eight.end() - 1}},
        {"9 bytes", tk::TRegDataType::rdBinary,
         [&] {
             auto b = eight;
             b.push_back(0);
             return b;
         }()},
        {"4-byte float", tk::TRegDataType::rdBinary,
         [] {
             std::vector<std::uint8_t> b(4);
             const float v = 120.0f;
             std::memcpy(b.data(), &v, 4);
             return b;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutAll(Stored{});
        ASSERT_TRUE(Store().WriteValue(Key, "Frequency", c.type, c.bytes));
        TFormTempa& f = Create();
        EXPECT_EQ(Look(f), Layout);
        EndRun();
        ASSERT_TRUE(Store().DeleteKey(Key));
        NewApplication();
    }
}

TEST_F(SettingsTest, AFlagIsTrueForEveryValueButZero)
{
    for (const std::int32_t v : {0, 1, 2, -1, 256, std::numeric_limits<std::int32_t>::min()}) {
        SCOPED_TRACE(v);
        Stored s;
        s.beat = s.runTempa = s.soundOfImpact = v;
        PutAll(s);
        TFormTempa& f = Create();
        const bool on = v != 0;
        EXPECT_EQ(f.Tempa->GetBeat(), on);
        EXPECT_EQ(f.Tempa->GetRunTempa(), on);
        EXPECT_EQ(f.Tempa->GetSoundOfImpact(), on);
        EXPECT_EQ(f.SpeedButtonStart->GetCaption(), on ? "Stop" : "Start");
        // What is written back is 0 or 1.
        EndRun();
        EXPECT_EQ(StoredValue("Beat")->Data, DwordBytes(on ? 1 : 0));
        NewApplication();
    }
}

// Stored bounds are applied while the window's title bar can still be grabbed on some display:
// the middle row of the title bar (23 rows in the classic frame) lies on a display for 40
// pixels at least. Otherwise the window is placed as a first start places it, centred on the
// primary display at top 106. A size larger than the largest display is cut to it.
TEST_F(SettingsTest, StoredBoundsKeepTheTitleBarOnADisplayAndTheSizeWithinTheLargest)
{
    constexpr std::int32_t Big = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t Small = std::numeric_limits<std::int32_t>::min();
    const std::vector<backend::Rect> one{{0, 0, 1280, 1024}};
    // A second, larger display to the right of the primary one.
    const std::vector<backend::Rect> two{{0, 0, 1280, 1024}, {1280, -200, 1920, 1080}};
    struct Case {
        const char* name;
        std::vector<backend::Rect> displays;
        std::int32_t top, left, height, width;
        std::int32_t seenTop, seenLeft, seenHeight, seenWidth;
    };
    const Case cases[] = {
        {"on screen", one, 10, 20, 600, 300, 10, 20, 600, 300},
        {"off every screen", one, 4000, 5000, 460, 134, 106, 573, 460, 134},
        {"far left", one, 100, -3000, 460, 134, 106, 573, 460, 134},
        // 40 pixels of the title bar on the display are enough; 39 are not.
        {"40 pixels at the left edge", one, 100, -94, 460, 134, 100, -94, 460, 134},
        {"39 pixels at the left edge", one, 100, -95, 460, 134, 106, 573, 460, 134},
        {"40 pixels at the right edge", one, 100, 1240, 460, 134, 100, 1240, 460, 134},
        {"39 pixels at the right edge", one, 100, 1241, 460, 134, 106, 573, 460, 134},
        // The middle row of the title bar (row 11) on the display, or just above it.
        {"title bar half above the top", one, -11, 20, 460, 134, -11, 20, 460, 134},
        {"title bar above the top", one, -12, 20, 460, 134, 106, 573, 460, 134},
        {"title bar at the bottom", one, 1012, 20, 460, 134, 1012, 20, 460, 134},
        {"title bar below the bottom", one, 1013, 20, 460, 134, 106, 573, 460, 134},
        {"on the second display", two, -150, 2000, 460, 134, -150, 2000, 460, 134},
        {"above the second display", two, -250, 2000, 460, 134, 106, 573, 460, 134},
        // Larger than every display: cut to the widest and the tallest, then placed.
        {"larger than every display", two, 0, 0, 3000, 4000, 0, 0, 1080, 1920},
        {"larger than the one display", one, 0, 0, 3000, 4000, 0, 0, 1024, 1280},
        // The window's own minimum width acts after the width is applied.
        {"narrower than the minimum", one, 106, 297, 460, 50, 106, 297, 460, 134},
        // Sizes below zero are no size at all; the minimum width still holds.
        {"negative sizes", one, 106, 297, -5, -5, 106, 297, 0, 134},
        {"most negative", one, Small, Small, Small, Small, 106, 573, 0, 134},
        {"largest", one, Big, Big, Big, Big, 106, 0, 1024, 1280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::Get().displays = c.displays;
        headless::Get().screenWidth = c.displays[0].width;
        Stored s;
        s.top = c.top;
        s.left = c.left;
        s.height = c.height;
        s.width = c.width;
        PutAll(s);
        TFormTempa& f = Create();
        EXPECT_EQ(f.GetTop(), c.seenTop);
        EXPECT_EQ(f.GetLeft(), c.seenLeft);
        EXPECT_EQ(f.GetHeight(), c.seenHeight);
        EXPECT_EQ(f.GetWidth(), c.seenWidth);
        // The rest of the key was restored, and the window can be shown and painted.
        EXPECT_FLOAT_EQ(f.Tempa->GetFrequency(), 120.0f);
        EXPECT_NO_THROW({
            f.Show();
            headless::Pump();
        });
        EXPECT_EQ(f.Surface().GetWidth(), f.ClientWidth());
        EXPECT_EQ(f.Surface().GetHeight(), f.ClientHeight());
        EXPECT_EQ(f.PanelButtons->GetTop() + 22, f.ClientHeight());
        // What the window writes back at the end starts the next run the same way.
        EndRun();
        EXPECT_EQ(StoredValue("Width")->Data, DwordBytes(c.seenWidth));
        EXPECT_EQ(StoredValue("Left")->Data, DwordBytes(c.seenLeft));
        NewApplication();
        TFormTempa& again = Create();
        EXPECT_EQ(again.GetWidth(), c.seenWidth);
        EXPECT_EQ(again.GetLeft(), c.seenLeft);
        EXPECT_EQ(again.GetTop(), c.seenTop);
        EndRun();
        ASSERT_TRUE(Store().DeleteKey(Key));
        NewApplication();
    }
}

TEST_F(SettingsTest, BadStoredTempoGivesAPositiveFiniteIntervalAndTheRestIsRestored)
{
    struct Case {
        const char* name;
        double frequency;
        std::uint32_t interval;
    };
    const Case cases[] = {
        // No positive tempo: the beat keeps the layout's interval.
        {"zero", 0.0, 1000},
        {"negative", -60.0, 1000},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), 1000},
        {"minus infinity", -std::numeric_limits<double>::infinity(), 1000},
        {"most negative", -std::numeric_limits<double>::max(), 1000},
        // Above 500 counts as 500, also beyond the range of a float.
        {"infinity", std::numeric_limits<double>::infinity(), 120},
        {"1e30", 1e30, 120},
        {"1e300", 1e300, 120},
        // Below 1 counts as 1, the slowest beat the weight can be set to.
        {"below one", 0.5, 60000},
        {"float denormal", 1e-40, 60000},
        {"double denormal", std::numeric_limits<double>::denorm_min(), 60000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stored s;
        s.frequency = c.frequency;
        s.left = 33;
        PutAll(s);
        TFormTempa& f = Create();
        EXPECT_EQ(f.Tempa->TimerStrike()->GetInterval(), c.interval);
        const float tempo = f.Tempa->GetFrequency();
        EXPECT_TRUE(std::isfinite(tempo) && tempo > 0.0f) << tempo;
        EXPECT_FLOAT_EQ(tempo, static_cast<float>(60000.0L / c.interval));
        EXPECT_EQ(f.GetLeft(), 33);
        EXPECT_EQ(f.GetCaption(), std::to_string(static_cast<long long>(tempo)) + "/min");
        EndRun();
        ASSERT_TRUE(Store().DeleteKey(Key));
        NewApplication();
    }
}

TEST_F(SettingsTest, ARestoredTempoIsTheSavedTempo)
{
    TFormTempa& f = Create();
    f.Show();
    f.Tempa->SetFrequency(491.80328f);
    ASSERT_EQ(f.Tempa->TimerStrike()->GetInterval(), 122u);
    ClickAtCentre(*f.SpeedButtonSave);
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        TFormTempa& g = Restart();
        EXPECT_EQ(g.Tempa->TimerStrike()->GetInterval(), 122u);
        EXPECT_EQ(g.GetCaption(), "491/min");
        EXPECT_EQ(app->GetTitle(), "Metronome 491/min");
    }
}

// The tempo goes through the bytes that the window writes and reads: the control's tempo
// widened to a double, stored, read back and narrowed to a float. Setting the tempo from the
// bytes recomputes the interval from scratch, so an interval one shorter would show.
TEST_F(SettingsTest, EveryBeatIntervalSurvivesTheStoredTempo)
{
    TTempaBazVer& tempa = *Create().Tempa;
    ASSERT_TRUE(Store().CreateKey(Key));
    tk::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Key, false));
    std::vector<std::uint32_t> changed;
    for (std::uint32_t interval = 120; interval <= 60000; ++interval) {
        tempa.SetFrequency(static_cast<float>(60000.0L / interval));
        ASSERT_EQ(tempa.TimerStrike()->GetInterval(), interval);
        const float saved = tempa.GetFrequency();
        const double written = saved;
        reg.WriteBinaryData("Frequency", &written, sizeof written);
        double read = 0;
        reg.ReadBinaryData("Frequency", &read, sizeof read);
        tempa.SetFrequency(static_cast<float>(read));
        if (tempa.TimerStrike()->GetInterval() != interval || tempa.GetFrequency() != saved)
            changed.push_back(interval);
    }
    EXPECT_TRUE(changed.empty()) << changed.size() << " intervals changed, the first " << changed.front();
}

TEST_F(SettingsTest, AStoreThatRefusesChangesShowsNothingAndKeepsWhatItHas)
{
    PutAll(Stored{});
    Store().SetReadOnly(true);
    TFormTempa& f = Create();
    f.Show();
    // Reading still works.
    EXPECT_FLOAT_EQ(f.Tempa->GetFrequency(), 120.0f);
    EXPECT_TRUE(f.SpeedButtonSave->GetDown());
    f.Tempa->SetFrequency(200.0f);
    // Releasing cannot delete, pressing again cannot write; the toggle follows the clicks.
    ClickAtCentre(*f.SpeedButtonSave);
    EXPECT_FALSE(f.SpeedButtonSave->GetDown());
    EXPECT_TRUE(Store().KeyExists(Key));
    ClickAtCentre(*f.SpeedButtonSave);
    EXPECT_TRUE(f.SpeedButtonSave->GetDown());
    EXPECT_NO_THROW(EndRun());
    EXPECT_EQ(StoredValue("Frequency")->Data, DoubleBytes(120.0));

    // Without a key, pressing save creates nothing.
    Store().SetReadOnly(false);
    ASSERT_TRUE(Store().DeleteKey(Maker));
    Store().SetReadOnly(true);
    NewApplication();
    TFormTempa& g = Create();
    g.Show();
    ClickAtCentre(*g.SpeedButtonSave);
    EXPECT_TRUE(g.RememberSettings());
    EXPECT_NO_THROW(EndRun());
    EXPECT_FALSE(Store().KeyExists(Maker));
    EXPECT_TRUE(headless::Get().messages.empty());
}

TEST_F(SettingsTest, AKeyThatRefusesAccessCountsAsAbsent)
{
    PutAll(Stored{});
    ASSERT_TRUE(Store().SetAccessDenied(Key, true));
    TFormTempa& f = Create();
    f.Show();
    EXPECT_EQ(f.GetLeft(), 445);
    EXPECT_FALSE(f.SpeedButtonSave->GetDown());
    EXPECT_FLOAT_EQ(f.Tempa->GetFrequency(), 60.0f);
    // Pressing save cannot open the key; releasing finds no key to delete.
    ClickAtCentre(*f.SpeedButtonSave);
    ClickAtCentre(*f.SpeedButtonSave);
    ClickAtCentre(*f.SpeedButtonSave);
    EXPECT_NO_THROW(EndRun());
    ASSERT_NE(Store().GetValues(Key), nullptr);
    EXPECT_EQ(Store().GetValues(Key)->Find("Frequency")->Data, DoubleBytes(120.0));
    EXPECT_TRUE(headless::Get().messages.empty());
}

TEST_F(SettingsTest, TwoRunsOneAfterTheOtherLeaveTheLastWritersValues)
{
    TFormTempa& first = Create();
    first.Show();
    ClickAtCentre(*first.SpeedButtonSave);
    first.Tempa->SetFrequency(100.0f);
    first.SetBounds(10, 20, 200, 500);

    TFormTempa& second = Restart();
    EXPECT_FLOAT_EQ(second.Tempa->GetFrequency(), 100.0f);
    EXPECT_EQ(second.GetLeft(), 10);
    second.Tempa->SetFrequency(250.0f);
    second.SetBounds(30, 40, 300, 600);
    second.Show();
    ClickAtCentre(*second.SpeedButtonStart);

    EndRun();
    EXPECT_EQ(StoredValue("Frequency")->Data, DoubleBytes(250.0));
    EXPECT_EQ(StoredValue("Left")->Data, DwordBytes(30));
    EXPECT_EQ(StoredValue("Top")->Data, DwordBytes(40));
    EXPECT_EQ(StoredValue("Beat")->Data, DwordBytes(0));
}

TEST_F(SettingsTest, TheBeatsABarAndTheVolumeAreRememberedWithTheRest)
{
    TFormTempa& first = Create();
    first.Show();
    ClickAtCentre(*first.SpeedButtonSave);
    first.Tempa->SetBeatsPerBar(7);
    first.Tempa->SetVolume(30);
    EndRun();
    EXPECT_EQ(StoredValue("BeatsPerBar")->Data, DwordBytes(7));
    EXPECT_EQ(StoredValue("Volume")->Data, DwordBytes(30));

    NewApplication();
    TFormTempa& second = Create();
    EXPECT_EQ(second.Tempa->GetBeatsPerBar(), 7);
    EXPECT_EQ(second.Tempa->GetVolume(), 30);
    const backend::ClickTrack& track = headless::Get().tracks.back().track;
    EXPECT_EQ(track.beatsPerBar, 7u);
    EXPECT_EQ(track.volume, 30u);
}

// A key written before the two values existed restores everything it holds, and the two
// defaults: one beat a bar (no accent) at full volume. Values out of range are clamped; one of
// another type, or missing, leaves its default; neither stops the other from being read.
TEST_F(SettingsTest, TheBeatsABarAndTheVolumeReadAsDefaultsFromOldKeysAndAreClamped)
{
    struct TCase {
        const char* Name;
        std::optional<std::int32_t> Beats, Volume;  // stored as DWORDs; nothing: not stored
        bool BinaryBeats;                           // the beats a bar stored as binary instead
        std::int32_t SeenBeats, SeenVolume;
    };
    const TCase cases[] = {
        {"an old key", std::nullopt, std::nullopt, false, 1, 100},
        {"in range", 5, 40, false, 5, 40},
        {"the limits", 12, 0, false, 12, 0},
        {"below", 0, -1, false, 1, 0},
        {"far below", std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min(),
         false, 1, 0},
        {"above", 13, 101, false, 12, 100},
        {"far above", std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(),
         false, 12, 100},
        {"only the volume", std::nullopt, 70, false, 1, 70},
        {"beats of another type", 4, 60, true, 1, 60},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Store().DeleteKey(Key);
        PutAll(Stored{});
        if (c.Beats && c.BinaryBeats)
            PutBinary("BeatsPerBar", DwordBytes(*c.Beats));
        else if (c.Beats)
            PutDword("BeatsPerBar", *c.Beats);
        if (c.Volume)
            PutDword("Volume", *c.Volume);
        EndRun();
        NewApplication();
        TFormTempa& f = Create();
        EXPECT_EQ(f.Tempa->GetBeatsPerBar(), c.SeenBeats);
        EXPECT_EQ(f.Tempa->GetVolume(), c.SeenVolume);
        // The rest of the key is restored as before.
        EXPECT_FLOAT_EQ(f.Tempa->GetFrequency(), 120.0f);
        EXPECT_EQ(f.GetLeft(), 70);
        EndRun();
        // At the end the two values are written after the others, in range.
        EXPECT_EQ(StoredValue("BeatsPerBar")->Data, DwordBytes(c.SeenBeats));
        EXPECT_EQ(StoredValue("Volume")->Data, DwordBytes(c.SeenVolume));
    }
}
