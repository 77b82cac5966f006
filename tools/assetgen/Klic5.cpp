// The click: 245 samples (11.1 ms at 22050 Hz, 8-bit unsigned) of a hard, dry noise burst. The
// noise comes from a fixed-seed generator of our own and a fixed filter, so the file is the same
// on every machine and with every standard library; the standard distributions are not used
// because their output differs between library versions. The accented click of a bar's first
// beat is made by the same recipe from another seed, a resonator twice as high and a louder
// envelope: as long, but brighter and clearly stronger.

#include <array>
#include <cmath>

#include "tools/assetgen/Assets.h"

namespace assetgen {

namespace {

constexpr int kSampleCount = 245;
constexpr int kRate = 22050;
constexpr int kLastClippedSample = 61;

// Marsaglia's xorshift32: tiny, fully specified and portable.
class TNoise {
public:
    explicit TNoise(std::uint32_t seed) : FState(seed) {}
    // Uniform in [-0.5, 0.5).
    double Uniform()
    {
        FState ^= FState << 13;
        FState ^= FState >> 17;
        FState ^= FState << 5;
        return double(FState) / 4294967296.0 - 0.5;
    }
    // Roughly Gaussian with unit variance: four uniforms summed have variance 1/3.
    double Next() { return (Uniform() + Uniform() + Uniform() + Uniform()) * 1.7320508075688772; }

private:
    std::uint32_t FState;
};

// The RMS deviation from 128 that each millisecond should have; the last entry covers the
// remaining 25 samples after 10 ms.
using TEnvelope = std::array<double, 11>;

// What tells one click from the other.
struct TRecipe {
    std::uint32_t Seed;
    // The noise is shaped by a two-pole resonator (pole radius 0.85): 2 r cos(w0) and r * r,
    // written out so that no library cosine can change them.
    double ResonatorA1;
    double ResonatorA2;
    TEnvelope TargetRms;
};

// The click: resonator at 2.4 kHz (cos(w0) = 0.77521), so it stays broadband but its sign changes
// about 4.8 thousand times a second.
constexpr TRecipe kKlic5 = {
    0x4B4C4943u /* "KLIC" */, 1.317857, 0.7225, {97, 97, 80, 58, 30, 30, 38, 46, 34, 23, 16}};
// The accent: resonator at 4.8 kHz (cos(w0) = 0.20164), a tail about twice as strong.
constexpr TRecipe kKlic5A = {
    0x4B4C4941u /* "KLIA" */, 0.342781, 0.7225, {110, 110, 104, 90, 66, 62, 70, 76, 64, 50, 36}};
constexpr int kOnset = 4;              // the first four samples are the quiet lead-in
constexpr double kLeadIn = 8.0;        // their gain
constexpr double kTargetMean = 129.0;  // the recorded click sits one step above silence on average
constexpr int kFinalDeviation = 25;    // where the click breaks off, a tenth of full scale

int WindowStart(int ms)
{
    return ms * kRate / 1000;
}
int WindowEnd(int ms)
{
    return ms + 1 < int(TEnvelope{}.size()) ? WindowStart(ms + 1) : kSampleCount;
}

int Quantise(double deviation, int index, double shift)
{
    // The attack: the first sample after the lead-in is already at full scale.
    if (index == kOnset)
        return deviation < 0 ? 0 : 255;
    const double v = std::floor(128.0 + shift + deviation + 0.5);
    // Only the burst is driven into the rails; afterwards the sound stays inside them.
    const double lo = index <= kLastClippedSample ? 0.0 : 2.0;
    const double hi = index <= kLastClippedSample ? 255.0 : 253.0;
    return int(v < lo ? lo : (v > hi ? hi : v));
}

double WindowRms(const std::array<double, kSampleCount>& noise, int ms, double gain, double shift)
{
    double sum = 0;
    for (int i = WindowStart(ms); i < WindowEnd(ms); ++i) {
        const double g = i < kOnset ? kLeadIn : gain;
        const double d = Quantise(g * noise[std::size_t(i)], i, shift) - 128.0;
        sum += d * d;
    }
    return std::sqrt(sum / (WindowEnd(ms) - WindowStart(ms)));
}

// Renders the samples for one shift of the mean. Each millisecond gets the constant gain that
// brings its RMS to the target, found by bisection (the RMS grows with the gain; clipping only
// slows it down).
void Render(const std::array<double, kSampleCount>& noise, const TEnvelope& targetRms, double shift,
            std::array<std::uint8_t, kSampleCount>& out)
{
    for (int ms = 0; ms < int(targetRms.size()); ++ms) {
        double lo = 0, hi = 4000;
        for (int step = 0; step < 60; ++step) {
            const double mid = (lo + hi) / 2;
            (WindowRms(noise, ms, mid, shift) < targetRms[std::size_t(ms)] ? lo : hi) = mid;
        }
        for (int i = WindowStart(ms); i < WindowEnd(ms); ++i) {
            const double g = i < kOnset ? kLeadIn : lo;
            out[std::size_t(i)] = std::uint8_t(Quantise(g * noise[std::size_t(i)], i, shift));
        }
    }
}

TBytes MakeClick(const TRecipe& recipe)
{
    TNoise noise(recipe.Seed);
    std::array<double, kSampleCount> filtered{};
    double y1 = 0, y2 = 0;
    for (int i = -32; i < kSampleCount; ++i) {  // a short run-in so the filter starts settled
        const double input = noise.Next();
        const double y = input + recipe.ResonatorA1 * y1 - recipe.ResonatorA2 * y2;
        y2 = y1;
        y1 = y;
        if (i >= 0)
            filtered[std::size_t(i)] = y;
    }
    // Unit RMS, so that the lead-in's gain means what it says; the other gains are calibrated.
    double power = 0;
    for (double v : filtered)
        power += v * v;
    const double norm = std::sqrt(power / kSampleCount);
    for (double& v : filtered)
        v /= norm;

    // The shift that gives the whole click its mean is found by bisection around the gains: the
    // clipped burst pulls the mean about, so the shift cannot be set beforehand.
    std::array<std::uint8_t, kSampleCount> samples{};
    double shiftLo = -16, shiftHi = 16;
    for (int round = 0; round < 40; ++round) {
        const double shift = (shiftLo + shiftHi) / 2;
        Render(filtered, recipe.TargetRms, shift, samples);
        double sum = 0;
        for (std::uint8_t v : samples)
            sum += v;
        (sum / kSampleCount < kTargetMean ? shiftLo : shiftHi) = shift;
    }
    Render(filtered, recipe.TargetRms, shiftLo, samples);
    // The recording breaks off mid-swing, without a fade.
    samples[kSampleCount - 1] =
        std::uint8_t(filtered[kSampleCount - 1] < 0 ? 128 - kFinalDeviation : 128 + kFinalDeviation);

    TBytes out;
    PutTag(out, "RIFF");
    Put32(out, 296);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 18);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, kRate);
    Put32(out, kRate);  // bytes per second
    Put16(out, 1);      // block alignment
    Put16(out, 8);      // bits per sample
    // The extension size field says 40 although the chunk ends here; readers must go by the
    // chunk size. The program's click has always carried this value.
    Put16(out, 40);
    PutTag(out, "fact");
    Put32(out, 4);
    Put32(out, kSampleCount);
    PutTag(out, "data");
    Put32(out, kSampleCount);
    out.insert(out.end(), samples.begin(), samples.end());
    out.push_back(0);  // pad byte: chunks keep an even length
    return out;
}

}  // namespace

TBytes MakeKlic5()
{
    return MakeClick(kKlic5);
}

TBytes MakeKlic5A()
{
    return MakeClick(kKlic5A);
}

}  // namespace assetgen
