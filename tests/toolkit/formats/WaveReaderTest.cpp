/*
 * Tests the wave reader on RIFF files put together from chunks in memory, and the loading of
 * sounds stored as resources. Accepted layouts are judged by their number of complete frames, and
 * the samples by their bytes and their place in the file. Files that are malformed or cut short
 * must raise tk::Exception.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/toolkit/formats/TestFiles.h"
#include "toolkit/core/Exception.h"
#include "toolkit/formats/WaveReader.h"

using namespace testfiles;

namespace {

// The bytes run 1, 8, 15 and so on, modulo 256. As 7 and 256 share no factor, no value repeats
// within 256 bytes, so reading from a shifted position shows up.
TBytes Samples(std::size_t n)
{
    TBytes s(n);
    for (std::size_t i = 0; i < n; ++i)
        s[i] = std::uint8_t(i * 7 + 1);
    return s;
}

// The click's layout: an 18-byte format chunk whose extension-size field wrongly says 40, a fact
// chunk, then an odd-sized data chunk and its pad byte.
TBytes ClickLikeFile()
{
    TBytes fact;
    Put32(fact, 245);
    return MakeWave({{"fmt ", FormatBody(1, 1, 22050, 8, 18, 40)}, {"fact", fact}, {"data", Samples(245)}});
}

}  // namespace

TEST(WaveReader, FormatChunkSizeDecidesWhereTheNextChunkStarts)
{
    // Kept in a variable because the sound's Data points into these bytes instead of holding a
    // copy; the file must outlive s.
    const TBytes file = ClickLikeFile();
    // 12 bytes of RIFF header, 26 of format chunk, 12 of fact chunk and 254 of data chunk with its
    // pad byte make 304. The samples thus start at 12 + 26 + 12 + 8 = 58.
    ASSERT_EQ(file.size(), 304u);
    const tk::TWaveSound s = tk::ReadWave(file);
    EXPECT_EQ(s.FormatTag, 1);
    EXPECT_EQ(s.Channels, 1);
    EXPECT_EQ(s.SamplesPerSec, 22050u);
    EXPECT_EQ(s.BitsPerSample, 8);
    ASSERT_EQ(s.FrameCount(), 245u);
    // The samples are the data chunk's own bytes, not the pad byte nor anything the wrong
    // extension size would point at.
    EXPECT_EQ(s.Data.data(), file.data() + 58);
    EXPECT_EQ(TBytes(s.Data.begin(), s.Data.end()), Samples(245));
}

TEST(WaveReader, AcceptedLayouts)
{
    struct TCase {
        const char* What;
        TBytes File;
        std::size_t Frames;
    };
    TBytes list(5, 'x');  // an odd-sized chunk before the format: its pad byte must be skipped
    TBytes withTrailer = MakeWave({{"fmt ", FormatBody(1, 1, 8000, 8)}, {"data", Samples(4)}});
    // Appended after MakeWave has filled in the RIFF size, so these four bytes lie outside the
    // RIFF chunk and must be ignored.
    withTrailer.insert(withTrailer.end(), {'j', 'u', 'n', 'k'});  // beyond the RIFF size
    // Only whole frames count. Six bytes of 16-bit stereo hold one frame of four bytes, with two
    // left over; seven bytes of 16-bit mono hold three frames of two.
    const TCase cases[] = {
        {"16-byte format chunk", MakeWave({{"fmt ", FormatBody(1, 1, 8000, 8)}, {"data", Samples(10)}}), 10},
        {"odd chunk before the format",
         MakeWave({{"LIST", list}, {"fmt ", FormatBody(1, 1, 8000, 8)}, {"data", Samples(3)}}), 3},
        {"data before the format", MakeWave({{"data", Samples(6)}, {"fmt ", FormatBody(1, 2, 44100, 16)}}),
         1},
        {"missing final pad byte",
         MakeWave({{"fmt ", FormatBody(1, 1, 8000, 8)}, {"data", Samples(7)}}, false), 7},
        {"partial last frame left out",
         MakeWave({{"fmt ", FormatBody(1, 1, 8000, 16)}, {"data", Samples(7)}}), 3},
        {"bytes after the RIFF chunk", withTrailer, 4},
    };
    for (const TCase& c : cases) {
        tk::TWaveSound s;
        ASSERT_NO_THROW(s = tk::ReadWave(c.File)) << c.What;
        EXPECT_EQ(s.FrameCount(), c.Frames) << c.What;
    }
}

TEST(WaveReader, MalformedFilesRaiseException)
{
    struct TCase {
        const char* What;
        TBytes File;
    };
    const TBytes fmt = FormatBody(1, 1, 22050, 8);
    const TBytes data = Samples(8);
    // Takes the file by value, so good stays intact for the cases after it.
    auto spoiled = [](TBytes f, const std::function<void(TBytes&)>& spoil) {
        spoil(f);
        return f;
    };
    // The format chunk's size is at 16, the block alignment at 32, the data chunk's size at 40 and
    // the 8 samples at 44, 52 bytes in all. The correct RIFF size is 44, so size - 7 = 45 reaches
    // one byte too far, as does a data size of 9.
    const TBytes good = MakeWave({{"fmt ", fmt}, {"data", data}});
    const TCase cases[] = {
        {"empty", {}},
        {"not RIFF", spoiled(good, [](TBytes& f) { f[0] = 'X'; })},
        {"not WAVE", spoiled(good, [](TBytes& f) { f[11] = 'X'; })},
        {"RIFF size past the end",
         spoiled(good, [](TBytes& f) { Set32(f, 4, std::uint32_t(f.size() - 7)); })},
        {"RIFF size near 4 GB", spoiled(good, [](TBytes& f) { Set32(f, 4, 0xFFFFFFFFu); })},
        {"chunk size past the end", spoiled(good, [](TBytes& f) { Set32(f, 40, 9); })},
        {"chunk size near 4 GB", spoiled(good, [](TBytes& f) { Set32(f, 16, 0xFFFFFFF8u); })},
        {"format chunk too short",
         MakeWave({{"fmt ", TBytes(fmt.begin(), fmt.begin() + 14)}, {"data", data}})},
        {"no format chunk", MakeWave({{"data", data}})},
        {"no data chunk", MakeWave({{"fmt ", fmt}})},
        {"two format chunks", MakeWave({{"fmt ", fmt}, {"fmt ", fmt}, {"data", data}})},
        {"two data chunks", MakeWave({{"fmt ", fmt}, {"data", data}, {"data", data}})},
        {"floating-point samples", MakeWave({{"fmt ", FormatBody(3, 1, 22050, 8)}, {"data", data}})},
        {"no channels", MakeWave({{"fmt ", FormatBody(1, 0, 22050, 8)}, {"data", data}})},
        {"twelve bits", MakeWave({{"fmt ", FormatBody(1, 1, 22050, 12)}, {"data", data}})},
        {"zero rate", MakeWave({{"fmt ", FormatBody(1, 1, 0, 8)}, {"data", data}})},
        {"block alignment wrong", spoiled(good, [](TBytes& f) { Set16(f, 32, 2); })},
    };
    for (const TCase& c : cases)
        EXPECT_THROW(tk::ReadWave(c.File), tk::Exception) << c.What;
}

TEST(WaveReader, EveryTruncationRaisesException)
{
    const TBytes good = ClickLikeFile();
    // The RIFF size keeps its old value, so each cut leaves it pointing past the end. Losing just
    // the final pad byte is therefore an error here, while a file whose RIFF size never counted
    // that byte is accepted.
    for (std::size_t n = 0; n < good.size(); ++n) {
        const TBytes cut(good.begin(), good.begin() + std::ptrdiff_t(n));
        EXPECT_THROW(tk::ReadWave(cut), tk::Exception) << "length " << n;
    }
}

TEST(WaveReader, LoadingAMissingResourceRaisesException)
{
    EXPECT_THROW(tk::LoadWaveResource("NO_SUCH_SOUND"), tk::Exception);
    // The click exists, but only as a sound: asking for it under another name finds nothing.
    EXPECT_THROW(tk::LoadWaveResource("KLIC"), tk::Exception);
    // The stored click has as many frames as the file that ClickLikeFile builds.
    EXPECT_EQ(tk::LoadWaveResource("klic5").FrameCount(), 245u);
}
