/*
 * Loads a whole WAV file into memory as planar float channels, and writes such channels back out
 * as 32-bit float WAV. read takes every byte into one vector, walks the RIFF chunks until it meets
 * the data chunk, and converts each interleaved sample through decode; the format chunk must come
 * before the data, since its encoding and frame size drive the conversion. write builds a 58-byte
 * header and the little-endian sample bytes in memory, writes both to a ".partial" file beside the
 * target, and renames that file over the target only after it was written without error.
 */
#include "WavFile.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace
{
constexpr std::uint16_t formatPcm = 1;
constexpr std::uint16_t formatFloat = 3;
constexpr std::uint16_t formatExtensible = 0xfffe;

// Assembles from the last byte down, so p[0] ends up least significant: bytes 0x34 0x12 give
// 0x1234.
std::uint32_t readLittle (const unsigned char* p, int bytes)
{
    std::uint32_t value = 0;

    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | p[i];

    return value;
}

[[noreturn]] void fail (const std::string& path, const std::string& problem)
{
    throw std::runtime_error ("'" + path + "': " + problem);
}

// read has already narrowed format and bits to a supported pair. Float samples are rebuilt as
// little-endian bit patterns and copied into the floating type, so host byte order does not
// matter.
float decode (const unsigned char* p, std::uint16_t format, unsigned bits)
{
    if (format == formatFloat)
    {
        if (bits == 32)
        {
            float value;
            const auto raw = readLittle (p, 4);
            std::memcpy (&value, &raw, sizeof (value));
            return value;
        }

        std::uint64_t raw = 0;

        for (int i = 7; i >= 0; --i)
            raw = (raw << 8) | p[i];

        double value;
        std::memcpy (&value, &raw, sizeof (value));
        return static_cast<float> (value);
    }

    switch (bits)
    {
        case 8:
            // 8-bit PCM is unsigned with 128 as silence: byte 0 gives -1.0, 128 gives 0, and 255
            // gives 0.9921875.
            return static_cast<float> (static_cast<int> (p[0]) - 128) / 128.0f;
        case 16:
            return static_cast<float> (static_cast<std::int16_t> (readLittle (p, 2))) / 32768.0f;
        case 24:
        {
            // Moving the 24 bits to the top and arithmetically back extends the sign: 0xFFFFFF
            // becomes 0xFFFFFF00, then -1.
            auto value = static_cast<std::int32_t> (readLittle (p, 3) << 8) >> 8;
            return static_cast<float> (value) / 8388608.0f;
        }
        default:
            // Divided in double so the 32-bit integer is not rounded to float before scaling;
            // 0x80000000 gives exactly -1.0.
            return static_cast<float> (static_cast<double> (static_cast<std::int32_t> (readLittle (p, 4))) / 2147483648.0);
    }
}

void putLittle (std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back (static_cast<char> ((value >> (8 * i)) & 0xffu));
}
} // namespace

// Chunk sizes that run past the end of the file are cut to what remains, so a truncated data chunk
// yields the whole frames that are present.
WavFile WavFile::read (const std::string& path)
{
    std::ifstream stream (path, std::ios::binary);

    if (! stream)
        fail (path, "cannot open the file");

    const std::vector<unsigned char> bytes ((std::istreambuf_iterator<char> (stream)), std::istreambuf_iterator<char>());

    if (bytes.size() < 12 || std::memcmp (bytes.data(), "RIFF", 4) != 0 || std::memcmp (bytes.data() + 8, "WAVE", 4) != 0)
        fail (path, "not a WAV file");

    std::uint16_t format = 0;
    unsigned channelCount = 0;
    unsigned rate = 0;
    unsigned bits = 0;
    unsigned frameBytes = 0;
    bool haveFormat = false;

    for (size_t position = 12; position + 8 <= bytes.size();)
    {
        const unsigned char* chunk = bytes.data() + position;
        const size_t available = bytes.size() - position - 8;
        const size_t size = std::min<size_t> (readLittle (chunk + 4, 4), available);
        const unsigned char* body = chunk + 8;

        if (std::memcmp (chunk, "fmt ", 4) == 0)
        {
            if (size < 16)
                fail (path, "damaged format chunk");

            format = static_cast<std::uint16_t> (readLittle (body, 2));
            channelCount = readLittle (body + 2, 2);
            rate = readLittle (body + 4, 4);
            frameBytes = readLittle (body + 12, 2);
            bits = readLittle (body + 14, 2);

            if (format == formatExtensible)
            {
                if (size < 40)
                    fail (path, "damaged extensible format chunk");

                // In the extensible layout the sub-format GUID starts at byte 24, and its first
                // two bytes carry the real format tag.
                format = static_cast<std::uint16_t> (readLittle (body + 24, 2));
            }

            haveFormat = true;
        }
        else if (std::memcmp (chunk, "data", 4) == 0)
        {
            if (! haveFormat)
                fail (path, "audio data before the format chunk");

            const bool pcm = format == formatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            const bool floating = format == formatFloat && (bits == 32 || bits == 64);

            if (! pcm && ! floating)
                fail (path, "unsupported sample encoding (format " + std::to_string (format) + ", " + std::to_string (bits) + " bits)");

            // The frame size must equal channels times sample bytes (stereo 24-bit needs 6); this
            // also keeps frameBytes non-zero for the division below.
            if (channelCount == 0 || rate == 0 || frameBytes != channelCount * (bits / 8))
                fail (path, "inconsistent format chunk");

            WavFile file;
            file.sampleRate = rate;
            // Trailing bytes that do not fill a whole frame are dropped, and chunks after the data
            // chunk are never looked at.
            const size_t frames = size / frameBytes;
            file.channels.assign (channelCount, std::vector<float> (frames));

            for (size_t i = 0; i < frames; ++i)
                for (unsigned c = 0; c < channelCount; ++c)
                    file.channels[c][i] = decode (body + i * frameBytes + c * (bits / 8), format, bits);

            return file;
        }

        // An odd-sized chunk is followed by a pad byte, skipped here.
        position += 8 + size + (size & 1u);
    }

    fail (path, haveFormat ? "no audio data" : "no format chunk");
}

void WavFile::write (const std::string& path) const
{
    const auto numChannels = static_cast<std::uint32_t> (channels.size());
    const size_t frames = getNumFrames();
    const std::uint64_t dataBytes = static_cast<std::uint64_t> (frames) * numChannels * 4u;

    // The RIFF size adds 50 header bytes to dataBytes and must still fit in 32 bits.
    if (numChannels == 0 || dataBytes > std::numeric_limits<std::uint32_t>::max() - 64u)
        fail (path, "nothing to write, or too long for a WAV file");

    std::string header;
    header += "RIFF";
    // The RIFF size counts everything after its own field: "WAVE" (4), fmt chunk with an 18-byte
    // body (26), fact chunk (12), data header (8) and the samples. Stereo with 100 frames gives
    // 800 data bytes and 850.
    putLittle (header, static_cast<std::uint32_t> (4 + 26 + 12 + 8 + dataBytes), 4);
    header += "WAVEfmt ";
    putLittle (header, 18, 4);
    putLittle (header, formatFloat, 2);
    putLittle (header, numChannels, 2);
    putLittle (header, sampleRate, 4);
    putLittle (header, sampleRate * numChannels * 4u, 4);
    putLittle (header, numChannels * 4u, 2);
    putLittle (header, 32, 2);
    putLittle (header, 0, 2);
    header += "fact";
    putLittle (header, 4, 4);
    putLittle (header, static_cast<std::uint32_t> (frames), 4);
    header += "data";
    putLittle (header, static_cast<std::uint32_t> (dataBytes), 4);

    std::string data;
    data.reserve (static_cast<size_t> (dataBytes));

    for (size_t i = 0; i < frames; ++i)
        for (const auto& channel : channels)
        {
            std::uint32_t raw;
            // The float's bit pattern is copied out and written little-endian, the layout decode
            // expects when reading.
            std::memcpy (&raw, &channel[i], sizeof (raw));
            putLittle (data, raw, 4);
        }

    // Writing under a sibling name and renaming afterwards leaves an existing target whole if
    // writing fails.
    const auto temporary = path + ".partial";

    {
        std::ofstream stream (temporary, std::ios::binary | std::ios::trunc);
        stream.write (header.data(), static_cast<std::streamsize> (header.size()));
        stream.write (data.data(), static_cast<std::streamsize> (data.size()));
        stream.close();

        if (! stream)
        {
            std::remove (temporary.c_str());
            fail (path, "cannot write the file");
        }
    }

    std::error_code error;
    // The error_code overload reports failure instead of throwing, so the partial file can be
    // removed before the message is raised.
    std::filesystem::rename (temporary, path, error);

    if (error)
    {
        std::remove (temporary.c_str());
        fail (path, "cannot write the file (" + error.message() + ")");
    }
}
