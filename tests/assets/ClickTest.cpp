// The click: a clipped burst of noise that decays unevenly, with a second smaller burst, and
// stops abruptly.

#include <gtest/gtest.h>

#include <cmath>

#include "toolkit/formats/WaveReader.h"

namespace {

class Click : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSound = tk::LoadWaveResource("KLIC5");
        ASSERT_EQ(FSound.FrameCount(), 245u);
    }
    int Deviation(std::size_t i) const { return int(FSound.Data[i]) - 128; }
    // The RMS deviation from 128 over the samples of milliseconds [from, to).
    double Rms(double fromMs, double toMs) const
    {
        const std::size_t a = std::size_t(fromMs * 22.05),
                          b = std::min<std::size_t>(std::size_t(toMs * 22.05), 245);
        double sum = 0;
        for (std::size_t i = a; i < b; ++i)
            sum += double(Deviation(i)) * Deviation(i);
        return std::sqrt(sum / double(b - a));
    }
    tk::TWaveSound FSound;
};

}  // namespace

TEST_F(Click, IsEightBitMonoPcmAt22050Hertz)
{
    EXPECT_EQ(FSound.FormatTag, 1);
    EXPECT_EQ(FSound.Channels, 1);
    EXPECT_EQ(FSound.SamplesPerSec, 22050u);
    EXPECT_EQ(FSound.AvgBytesPerSec, 22050u);
    EXPECT_EQ(FSound.BlockAlign, 1);
    EXPECT_EQ(FSound.BitsPerSample, 8);
}

TEST_F(Click, RmsOfEachMillisecondFollowsTheEnvelope)
{
    struct TCase {
        double From, To, Rms;
    };
    // The described envelope; each millisecond within about a tenth of its value.
    const TCase cases[] = {{0, 1, 97}, {1, 2, 97}, {2, 3, 80},  {3, 4, 58},     {4, 5, 30},
                           {5, 6, 30}, {7, 8, 46}, {9, 10, 23}, {10, 11.11, 16}};
    for (const TCase& c : cases) {
        const double rms = Rms(c.From, c.To);
        EXPECT_NEAR(rms, c.Rms, c.Rms * 0.1 + 1) << c.From << " to " << c.To << " ms";
    }
    // The second burst: louder around 7 to 8 ms than before and after it.
    EXPECT_GT(Rms(7, 8), Rms(5, 6) + 8);
    EXPECT_GT(Rms(7, 8), Rms(9, 10) + 8);
}

TEST_F(Click, QuietLeadInThenAClippedBurstUpToSample61)
{
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_LE(std::abs(Deviation(i)), 26) << i;
    EXPECT_TRUE(FSound.Data[4] == 0 || FSound.Data[4] == 255) << "full scale from the fifth sample";
    int low = 0, high = 0, lastExtreme = 0;
    for (std::size_t i = 4; i < 245; ++i) {
        if (FSound.Data[i] == 0 || FSound.Data[i] == 255)
            lastExtreme = int(i);
        low += FSound.Data[i] == 0 && i <= 61;
        high += FSound.Data[i] == 255 && i <= 61;
    }
    EXPECT_GE(low, 3);
    EXPECT_GE(high, 3);
    EXPECT_GE(lastExtreme, 40);
    EXPECT_LE(lastExtreme, 61);
}

TEST_F(Click, EndsAbruptlyWithATailAroundFourPointEightKilohertzAndAMeanNear129)
{
    EXPECT_GE(std::abs(Deviation(244)), 18) << "no fade-out";
    EXPECT_LE(std::abs(Deviation(244)), 32);

    double sum = 0;
    for (std::uint8_t v : FSound.Data)
        sum += v;
    EXPECT_NEAR(sum / 245, 129, 0.5);

    // Sign changes of the deviation in the tail, samples with no deviation skipped.
    int crossings = 0, previous = 0;
    for (std::size_t i = 66; i < 245; ++i) {
        const int sign = Deviation(i) > 0 ? 1 : (Deviation(i) < 0 ? -1 : 0);
        if (sign != 0 && previous != 0 && sign != previous)
            ++crossings;
        if (sign != 0)
            previous = sign;
    }
    const double perSecond = crossings / ((245.0 - 66.0) / 22050.0);
    EXPECT_GT(perSecond, 3800);
    EXPECT_LT(perSecond, 5800);
}

// The accented click of a bar's first beat: the same recipe, as long, but brighter (its sign
// changes about twice as often) and stronger, so that an ear, or an onset finder, tells it apart.
TEST(AccentClick, IsAsLongAsTheClickButBrighterAndStronger)
{
    const tk::TWaveSound click = tk::LoadWaveResource("KLIC5");
    const tk::TWaveSound accent = tk::LoadWaveResource("KLIC5A");
    ASSERT_EQ(accent.FrameCount(), click.FrameCount());
    EXPECT_EQ(accent.SamplesPerSec, click.SamplesPerSec);
    EXPECT_EQ(accent.BitsPerSample, click.BitsPerSample);
    const auto measure = [](const tk::TWaveSound& s, double& rms, int& signChanges) {
        double sum = 0;
        signChanges = 0;
        for (std::size_t i = 0; i < s.FrameCount(); ++i) {
            const int d = int(s.Data[i]) - 128;
            sum += double(d) * d;
            if (i > 0 && (d < 0) != (int(s.Data[i - 1]) - 128 < 0))
                ++signChanges;
        }
        rms = std::sqrt(sum / double(s.FrameCount()));
    };
    double clickRms = 0, accentRms = 0;
    int clickChanges = 0, accentChanges = 0;
    measure(click, clickRms, clickChanges);
    measure(accent, accentRms, accentChanges);
    EXPECT_GT(accentChanges, clickChanges * 3 / 2);
    EXPECT_GT(20 * std::log10(accentRms / clickRms), 2.0) << "dB louder";
    // It starts as the click does: a quiet lead-in, then full scale at the fifth sample.
    EXPECT_TRUE(accent.Data[4] == 0 || accent.Data[4] == 255);
}
