#include "WavWriter.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static_assert (std::endian::native == std::endian::little, "samples are written in the machine's byte order");

namespace
{
constexpr std::uint16_t formatFloat = 3;
constexpr size_t headerBytes = 58;

void putLittle (std::vector<unsigned char>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back (static_cast<unsigned char> ((value >> (8 * i)) & 0xffu));
}

void putText (std::vector<unsigned char>& out, const char* text)
{
    out.insert (out.end(), text, text + std::strlen (text));
}
} // namespace

WavWriter::WavWriter (std::string target, unsigned rate, unsigned channels)
    : path (std::move (target)), temporaryPath (path + ".partial"), sampleRate (rate), numChannels (channels)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path targetPath (path);

    if (fs::is_directory (targetPath, error))
        fail ("is a folder, not a file");

    const auto folder = targetPath.parent_path();

    if (!folder.empty() && !fs::is_directory (folder, error))
        fail ("cannot write the file (the folder '" + folder.string() + "' does not exist)");

    fd = ::open (temporaryPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);

    if (fd < 0)
        fail (std::string ("cannot write the file (") + std::strerror (errno) + ")");

    const auto header = makeHeader();
    writeBytes (header.data(), header.size(), 0);
    dataEnd = header.size();
}

WavWriter::~WavWriter()
{
    if (fd >= 0)
    {
        ::close (fd);
        ::unlink (temporaryPath.c_str());
    }
}

void WavWriter::fail (const std::string& cause)
{
    if (fd >= 0)
    {
        ::close (fd);
        ::unlink (temporaryPath.c_str());
        fd = -1;
    }

    throw std::runtime_error ("'" + path + "': " + cause);
}

void WavWriter::writeBytes (const unsigned char* source, size_t count, std::uint64_t offset)
{
    while (count > 0)
    {
        const auto done = ::pwrite (fd, source, count, static_cast<off_t> (offset));

        if (done < 0)
        {
            if (errno == EINTR)
                continue;

            fail (std::string ("cannot write the file (") + std::strerror (errno) + ")");
        }

        source += done;
        count -= static_cast<size_t> (done);
        offset += static_cast<std::uint64_t> (done);
    }
}

std::vector<unsigned char> WavWriter::makeHeader() const
{
    const auto dataBytes = static_cast<std::uint32_t> (framesWritten * numChannels * 4u);

    std::vector<unsigned char> header;
    putText (header, "RIFF");
    putLittle (header, static_cast<std::uint32_t> (headerBytes - 8 + dataBytes), 4);
    putText (header, "WAVEfmt ");
    putLittle (header, 18, 4);
    putLittle (header, formatFloat, 2);
    putLittle (header, numChannels, 2);
    putLittle (header, sampleRate, 4);
    putLittle (header, sampleRate * numChannels * 4u, 4);
    putLittle (header, numChannels * 4u, 2);
    putLittle (header, 32, 2);
    putLittle (header, 0, 2);
    putText (header, "fact");
    putLittle (header, 4, 4);
    putLittle (header, static_cast<std::uint32_t> (framesWritten), 4);
    putText (header, "data");
    putLittle (header, dataBytes, 4);
    return header;
}

void WavWriter::write (const float* const* channels, size_t numFrames)
{
    const std::uint64_t largestData = std::numeric_limits<std::uint32_t>::max() - headerBytes;

    if ((framesWritten + numFrames) * numChannels * 4u > largestData)
        fail ("too long for a WAV file (4 GB)");

    interleaved.resize (std::max (interleaved.size(), numFrames * numChannels));

    for (unsigned c = 0; c < numChannels; ++c)
    {
        const float* in = channels[c];
        float* out = interleaved.data() + c;

        for (size_t i = 0; i < numFrames; ++i, out += numChannels)
            *out = in[i];
    }

    const auto bytes = numFrames * numChannels * sizeof (float);
    writeBytes (reinterpret_cast<const unsigned char*> (interleaved.data()), bytes, dataEnd);
    dataEnd += bytes;
    framesWritten += numFrames;
}

void WavWriter::commit()
{
    const auto header = makeHeader();
    writeBytes (header.data(), header.size(), 0);

    if (::close (std::exchange (fd, -1)) != 0)
    {
        const auto cause = std::string ("cannot write the file (") + std::strerror (errno) + ")";
        ::unlink (temporaryPath.c_str());
        throw std::runtime_error ("'" + path + "': " + cause);
    }

    if (std::rename (temporaryPath.c_str(), path.c_str()) != 0)
    {
        const auto cause = std::string ("cannot write the file (") + std::strerror (errno) + ")";
        ::unlink (temporaryPath.c_str());
        throw std::runtime_error ("'" + path + "': " + cause);
    }
}
