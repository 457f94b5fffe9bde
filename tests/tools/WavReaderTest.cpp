/*
 * Tests WavReader's decoding of integer PCM (format 1) and IEEE float (format 3) data, its
 * handling of data chunks that are cut short or carry placeholder sizes, and WavWriter's
 * commit-only output. Each case joins a header from wavHeader with sample bytes, writes the result
 * into a TempFolder and opens a WavReader. The checks then compare the channel count, sample rate,
 * declared and expected frame counts, isShort and what read returns. read fills one float array
 * per channel and returns how many frames it filled, and returns 0 once the data is used up.
 */
#include "tools/render/WavReader.h"
#include "tools/RenderTestSupport.h"
#include "tools/render/WavWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <optional>

namespace
{
using namespace render_test;

// Each value is cut to a char, so anything above 255 keeps only its low byte.
std::string rawBytes (std::initializer_list<unsigned> values)
{
    std::string s;

    for (auto v : values)
        s.push_back (static_cast<char> (v));

    return s;
}

// These copy the host's byte order, which matches WAV's little-endian samples only on a
// little-endian machine.
std::string bitsOf (float value)
{
    std::string s (4, '\0');
    std::memcpy (s.data(), &value, 4);
    return s;
}

std::string bitsOf (double value)
{
    std::string s (8, '\0');
    std::memcpy (s.data(), &value, 8);
    return s;
}

// Two stereo frames per encoding: the extremes and a value between. All exact in float.
TEST (WavReader, DecodesEveryEncodingToFullScale)
{
    struct Case
    {
        const char* name;
        WavLayout layout;
        std::string data;
        std::array<float, 4> expected; // frame 0 left, right, frame 1 left, right
    };

    // Layout fields are format code, channels, sample rate and bits. In the expected values,
    // integer samples are divided by 2^(bits-1), so the 16-bit maximum gives 32767/32768 rather
    // than 1. Float data passes through unclipped, so 1.5 stays 1.5.
    const Case cases[] = {
        {"pcm 8", {1, 2, 48000, 8}, rawBytes ({0x00, 0xff, 0x80, 0xc0}), {-1.0f, 127.0f / 128.0f, 0.0f, 0.5f}},
        {"pcm 16",
         {1, 2, 48000, 16},
         rawBytes ({0x00, 0x80, 0xff, 0x7f, 0x00, 0x00, 0x00, 0xc0}),
         {-1.0f, 32767.0f / 32768.0f, 0.0f, -0.5f}},
        {"pcm 24",
         {1, 2, 48000, 24},
         rawBytes ({0x00, 0x00, 0x80, 0xff, 0xff, 0x7f, 0x01, 0x00, 0x00, 0x00, 0x00, 0x40}),
         {-1.0f, 8388607.0f / 8388608.0f, 1.0f / 8388608.0f, 0.5f}},
        {"pcm 32",
         {1, 2, 48000, 32},
         rawBytes ({0, 0, 0, 0x80, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0xe0}),
         {-1.0f, 0.5f, 0.0f, -0.25f}},
        {"float 32",
         {3, 2, 48000, 32},
         bitsOf (-1.0f) + bitsOf (0.75f) + bitsOf (1.5f) + bitsOf (-0.125f),
         {-1.0f, 0.75f, 1.5f, -0.125f}},
        {"float 64",
         {3, 2, 48000, 64},
         bitsOf (-1.0) + bitsOf (0.75) + bitsOf (1.5) + bitsOf (-0.125),
         {-1.0f, 0.75f, 1.5f, -0.125f}},
    };

    TempFolder folder;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto path = folder / "in.wav";
        const auto bytes = wavHeader (c.layout, static_cast<std::uint32_t> (c.data.size())) + c.data;
        std::ofstream (path, std::ios::binary).write (bytes.data(), static_cast<std::streamsize> (bytes.size()));

        WavReader reader (path);
        ASSERT_EQ (reader.getNumChannels(), 2u);
        EXPECT_EQ (reader.getSampleRate(), 48000u);
        EXPECT_EQ (reader.getExpectedFrames(), 2u);

        // Asking for 3 frames when only 2 exist checks that read stops at the end of the data. The
        // 9s mark slots that were never filled.
        std::array<float, 3> left{9, 9, 9}, right{9, 9, 9};
        float* channels[] = {left.data(), right.data()};
        EXPECT_EQ (reader.read (channels, 3), 2u);
        EXPECT_EQ ((std::array<float, 4>{left[0], right[0], left[1], right[1]}), c.expected);
        // A second read at the end returns 0, and isShort stays false because the data matches its
        // declared size.
        EXPECT_EQ (reader.read (channels, 3), 0u);
        EXPECT_FALSE (reader.isShort());
    }
}

// Blocks of any size give the same frames, and a file cut inside the data chunk reads to its end.
TEST (WavReader, ReadsInBlocksUpToWhereTheFileEnds)
{
    TempFolder folder;
    const WavLayout layout{1, 1, 44100, 16};
    const auto path = folder / "cut.wav";
    // The header declares 1000 frames but only 777 are written, as getDeclaredFrames and
    // getExpectedFrames show below.
    writeNoiseWav (path, layout, 1000, 777);

    std::vector<float> whole (777);
    {
        WavReader reader (path);
        float* channel = whole.data();
        // One large read gives the reference frames that every block size is compared against.
        EXPECT_EQ (reader.read (&channel, 1000), 777u);
    }

    for (const size_t block : {1u, 64u, 500u})
    {
        SCOPED_TRACE (block);
        WavReader reader (path);
        EXPECT_EQ (reader.getDeclaredFrames(), 1000u);
        EXPECT_EQ (reader.getExpectedFrames(), 777u);
        EXPECT_TRUE (reader.isShort());

        std::vector<float> read (block);
        size_t at = 0;

        // got starts at 1 only so that the loop is entered; the loop ends on the first read that
        // returns 0. With block 500 the reads return 500, 277, then 0.
        for (size_t got = 1; got > 0; at += got)
        {
            float* channel = read.data();
            got = reader.read (&channel, block);
            // The ASSERT stops the case before std::equal could read past the end of whole.
            ASSERT_LE (at + got, whole.size());
            EXPECT_TRUE (std::equal (read.begin(), read.begin() + static_cast<long> (got),
                                     whole.begin() + static_cast<long> (at)));
        }

        EXPECT_EQ (at, 777u);
    }
}

// Writers streaming to a pipe put placeholders in the sizes they cannot know yet: such a file is
// read to its end, with no length to fall short of. A real size still counts, even close to one.
TEST (WavReader, ReadsAHeaderOfUnknownLengthToTheEnd)
{
    struct Case
    {
        const char* name;
        WavLayout layout;
        // A value replaces bytes 4 to 7 of the header, the RIFF chunk size.
        std::optional<std::uint32_t> riffSize; // none: the true size
        std::uint32_t dataSize;
        std::string after; // bytes after the frames, as another chunk
        // nullopt means the reader should report no declared length and read to the end of the
        // file.
        std::optional<std::uint64_t> declared;
    };

    const WavLayout stereo16{1, 2, 48000, 16};
    const WavLayout mono16{1, 1, 44100, 16};
    const WavLayout stereo24{1, 2, 48000, 24};
    // An 8-byte chunk header whose size field is 4, followed by the 4 bytes "INFO", gives 12
    // bytes; the RIFF size of 36 + 12 accounts for exactly this chunk.
    const std::string list = std::string ("LIST\4\0\0\0", 8) + "INFO";
    // Every case, except the one that declares zero frames, holds 300 whole frames after the
    // header.
    const auto held = 300u;

    // All-ones, 0x7fffffff, zero and the other sizes listed here are expected to read as unknown.
    // A real size counts, for example 4 * 1000 bytes of stereo 16-bit (4 bytes a frame) declares
    // 1000 frames while only 300 are held, so isShort is true.
    const Case cases[] = {
        {"all ones (a pipe)", stereo16, 0xffffffffu, 0xffffffffu, "", std::nullopt},
        {"all ones, mono", mono16, 0xffffffffu, 0xffffffffu, "", std::nullopt},
        {"just under 2 GiB", mono16, 0x7fffffffu, 0x7fffffffu, "", std::nullopt},
        {"0x7ffff000", mono16, 0x7ffff024u, 0x7ffff000u, "", std::nullopt},
        {"0x7ffff000 in whole frames", stereo24, 0x7ffff024u, 0x7fffeffcu, "", std::nullopt},
        {"all ones in whole frames", stereo16, 0xffffffffu, 0xfffffffcu, "", std::nullopt},
        {"from a RIFF size of all ones", stereo16, 0xffffffffu, 0xffffffffu - 36u, "", std::nullopt},
        {"from a RIFF size of zero", stereo16, 0u, 0u - 36u, "", std::nullopt},
        {"from a RIFF size of 0x7fffffff", stereo16, 0x7fffffffu, 0x7fffffffu - 36u, "", std::nullopt},
        {"zero data, zero RIFF", stereo16, 0u, 0u, "", std::nullopt},
        {"zero data, a RIFF size for the header alone", stereo16, 36u, 0u, "", std::nullopt},
        {"zero data, then another chunk", stereo16, 36u + 12u, 0u, list, 0u},
        {"a real size, cut short", stereo16, std::nullopt, 4 * 1000u, "", 1000u},
        {"a real size close to 2 GiB, cut short", mono16, std::nullopt, 0x7ffffffcu, "", 0x7ffffffcu / 2},
        {"a real size close to 2 GiB after a RIFF size of 0x7fffffff, cut short", mono16, 0x7fffffffu, 0x7ffff004u, "",
         0x7ffff004u / 2},
        {"a real size with all ones for RIFF, cut short", stereo16, 0xffffffffu, 4 * 1000u, "", 1000u},
    };

    TempFolder folder;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto path = folder / "in.wav";
        auto bytes = wavHeader (c.layout, c.dataSize);

        if (c.riffSize)
        {
            std::string riffSize;
            putLittle (riffSize, *c.riffSize, 4);
            bytes.replace (4, 4, riffSize);
        }

        const auto frameBytes = c.layout.channels * c.layout.bits / 8;
        // Frames are filled with 0x01 bytes. In the declared-zero case nothing is appended, so the
        // LIST chunk comes right after the header.
        bytes.append (c.declared == 0u ? 0 : held * frameBytes, '\1');
        bytes += c.after;
        std::ofstream (path, std::ios::binary).write (bytes.data(), static_cast<std::streamsize> (bytes.size()));

        WavReader reader (path);
        EXPECT_EQ (reader.getDeclaredFrames(), c.declared);

        const auto frames = c.declared == 0u ? 0u : held;
        EXPECT_EQ (reader.getExpectedFrames(), frames);
        EXPECT_EQ (reader.isShort(), c.declared.has_value() && *c.declared > frames);

        std::vector<float> left (1000), right (1000);
        float* channels[] = {left.data(), right.data()};
        // One request for 1000 frames, more than the 300 held, takes everything.
        EXPECT_EQ (reader.read (channels, 1000), frames);
        EXPECT_EQ (reader.read (channels, 1000), 0u);
    }
}

// What the writer writes, the reader reads back bit for bit; no temporary file stays behind,
// and a writer dropped before its commit leaves nothing at all.
TEST (WavWriter, WritesWholeFilesOnlyOnCommit)
{
    TempFolder folder;
    const auto path = folder / "out.wav";
    const std::array<float, 5> left{0.0f, -1.0f, 0.25f, 1.5f, -0.0f};
    const std::array<float, 5> right{1.0f, 0.5f, -0.75f, 2.0e-8f, 0.125f};

    {
        // Dropped without commit: the check below expects no output and no temporary file left in
        // the folder.
        WavWriter dropped (path, 44100, 2);
        const float* channels[] = {left.data(), right.data()};
        dropped.write (channels, 5);
    }

    EXPECT_EQ (folder.entries(), std::vector<std::string>{});

    {
        WavWriter writer (path, 44100, 2);
        const float* first[] = {left.data(), right.data()};
        // The second write starts at frame 2 of the sources, so the two writes together give
        // frames 0 to 4 in order.
        const float* rest[] = {left.data() + 2, right.data() + 2};
        writer.write (first, 2);
        writer.write (rest, 3);
        writer.commit();
    }

    EXPECT_EQ (folder.entries(), std::vector<std::string>{"out.wav"});

    WavReader reader (path);
    EXPECT_EQ (reader.getSampleRate(), 44100u);
    ASSERT_EQ (reader.getNumChannels(), 2u);
    // After commit the header declares all 5 frames written across both calls.
    EXPECT_EQ (reader.getDeclaredFrames(), 5u);

    std::array<float, 5> readLeft{}, readRight{};
    float* channels[] = {readLeft.data(), readRight.data()};
    EXPECT_EQ (reader.read (channels, 5), 5u);
    // A bitwise comparison: -0.0f keeps its sign, and 1.5f and 2.0e-8f come back unclipped and
    // unrounded, which a clipping integer format could not give.
    EXPECT_EQ (std::memcmp (readLeft.data(), left.data(), sizeof (left)), 0);
    EXPECT_EQ (std::memcmp (readRight.data(), right.data(), sizeof (right)), 0);
}
} // namespace
