#include "toolkit/formats/WaveReader.h"

#include <string>

#include "toolkit/formats/ByteReader.h"
#include "toolkit/resources/Resources.h"

namespace tk {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint32_t kPcmFormatSize = 16;  // the fields up to the bits per sample

TWaveSound ReadFormat(const TByteReader& in, std::size_t offset, std::uint32_t size)
{
    if (size < kPcmFormatSize)
        in.Fail("format chunk too short");
    TWaveSound sound;
    sound.FormatTag = in.U16(offset);
    sound.Channels = in.U16(offset + 2);
    sound.SamplesPerSec = in.U32(offset + 4);
    sound.AvgBytesPerSec = in.U32(offset + 8);
    sound.BlockAlign = in.U16(offset + 12);
    sound.BitsPerSample = in.U16(offset + 14);
    // Whatever follows inside the chunk (an extension size, possibly wrong) is not needed for PCM
    // and is not read: the chunk's size alone decides where the next chunk begins.
    if (sound.FormatTag != kFormatPcm)
        in.Fail("only PCM is supported");
    if (sound.Channels < 1 || sound.Channels > 2)
        in.Fail("only one or two channels are supported");
    if (sound.BitsPerSample != 8 && sound.BitsPerSample != 16)
        in.Fail("only 8 or 16 bits per sample are supported");
    if (sound.SamplesPerSec == 0)
        in.Fail("sample rate is 0");
    if (sound.BlockAlign != sound.Channels * (sound.BitsPerSample / 8))
        in.Fail("block alignment does not match the channels and sample size");
    return sound;
}

}  // namespace

TWaveSound ReadWave(std::span<const std::uint8_t> file)
{
    const TByteReader in(file, "sound");
    if (!in.TagAt(0, "RIFF") || !in.TagAt(8, "WAVE"))
        in.Fail("not a RIFF WAVE file");
    const std::uint32_t riffSize = in.U32(4);
    if (riffSize < 4 || riffSize > in.GetSize() - 8)
        in.Fail("RIFF size does not match the file");
    const std::size_t end = 8 + std::size_t(riffSize);

    bool haveFormat = false;
    bool haveData = false;
    TWaveSound sound;
    std::span<const std::uint8_t> data;
    std::size_t offset = 12;
    while (end - offset >= 8) {
        const std::uint32_t size = in.U32(offset + 4);
        const std::size_t body = offset + 8;
        if (size > end - body)
            in.Fail("chunk runs past the end of the file");
        if (in.TagAt(offset, "fmt ")) {
            if (haveFormat)
                in.Fail("two format chunks");
            sound = ReadFormat(in, body, size);
            haveFormat = true;
        } else if (in.TagAt(offset, "data")) {
            if (haveData)
                in.Fail("two data chunks");
            data = in.Bytes(body, size);
            haveData = true;
        }
        // Other chunks ("fact", "LIST", ...) are skipped. An odd-sized chunk is followed by a pad
        // byte; a file that ends right after the odd chunk, without the pad, is still accepted.
        const std::size_t next = body + size + (size & 1u);
        offset = next < end ? next : end;
    }
    if (!haveFormat)
        in.Fail("no format chunk");
    if (!haveData)
        in.Fail("no data chunk");
    sound.Data = data.first(data.size() - data.size() % sound.BlockAlign);
    return sound;
}

TWaveSound LoadWaveResource(std::string_view name)
{
    return ReadResource(name, "WAVE", "Sound", ReadWave);
}

}  // namespace tk
