/*
 * Streams a WAV file or pipe from front to back, holding only one block of samples at a time. The
 * constructor opens the descriptor without blocking and records what fstat says. readHeader then
 * walks the chunks up to the first audio byte, settling the encoding, the frame size and the
 * declared and expected frame counts. Each read call then fetches whole frames through readBytes,
 * which first gives back any bytes held in pending, and decode spreads them into the caller's
 * channel buffers. position counts the bytes consumed from the start; readBytes, skipBytes and the
 * pad-byte recovery keep it in step.
 */
#include "WavReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr std::uint16_t formatPcm = 1;
constexpr std::uint16_t formatFloat = 3;
constexpr std::uint16_t formatExtensible = 0xfffe;

// A format chunk is 16 to 40 bytes; anything far larger is damage, not a format.
constexpr std::uint32_t largestFormatChunk = 4096;

std::uint32_t readLittle (const unsigned char* p, int bytes) noexcept
{
    std::uint32_t value = 0;

    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | p[i];

    return value;
}

// A chunk id is four printable ASCII characters ("fmt ", "LIST").
bool isChunkId (const unsigned char* p) noexcept
{
    return std::all_of (p, p + 4, [] (unsigned char c) { return c >= 0x20 && c <= 0x7e; });
}

// Writers that stream a WAV before they know its length put placeholders in its sizes: all ones
// (ffmpeg into a pipe), 0x7ffff000 (sox), 0x7fffffff, any of them cut to whole frames, a zero data
// size, or a RIFF size of all ones, 0x7fffffff or zero with a data size worked out from it. Only
// these exact values count: files that recorders split at about 2 GB have real sizes close to them.
bool isPlaceholderLength (std::uint32_t riffSize, std::uint32_t dataSize, std::uint64_t dataStart,
                          unsigned frameBytes) noexcept
{
    // Each placeholder also counts when rounded down to whole frames: with 6-byte frames,
    // 0xffffffff becomes 4294967292.
    for (const std::uint32_t placeholder : {0xffffffffu, 0x7fffffffu, 0x7ffff000u})
        if (dataSize == placeholder || dataSize == placeholder / frameBytes * frameBytes)
            return true;

    // riffSize + 8ull below is widened so it cannot wrap. A RIFF size of 36 with data at byte 44
    // leaves no room after the data header, so a zero data size there is a placeholder; a RIFF
    // size of 200 makes it a real empty chunk.
    const bool riffUnknown = riffSize == 0 || riffSize == 0xffffffffu || riffSize == 0x7fffffffu;

    // An empty data chunk is real when the RIFF size says more chunks follow it.
    if (dataSize == 0)
        return riffUnknown || riffSize + 8ull <= dataStart;

    // A data size worked out from an unknown RIFF size ends where that RIFF size ends the file,
    // counted modulo 2^32: RIFF size 0xffffffff with data at byte 44 gives 4294967259, and both 44
    // + 4294967259 and 0xffffffff + 8 wrap to 7.
    return riffUnknown &&
           static_cast<std::uint32_t> (dataStart + dataSize) == static_cast<std::uint32_t> (riffSize + 8u);
}

// Fills one channel at a time, stepping a whole frame per sample: stereo 16-bit has a 4-byte
// stride, and channel 1 starts 2 bytes in.
template <typename Decode>
void deinterleave (const unsigned char* source, float* const* channels, unsigned numChannels, unsigned bytesPerSample,
                   size_t frames, Decode decodeSample) noexcept
{
    const size_t stride = size_t (numChannels) * bytesPerSample;

    for (unsigned c = 0; c < numChannels; ++c)
    {
        const unsigned char* p = source + size_t (c) * bytesPerSample;
        float* out = channels[c];

        for (size_t i = 0; i < frames; ++i, p += stride)
            out[i] = decodeSample (p);
    }
}
} // namespace

WavReader::WavReader (std::string pathToRead, const std::atomic<int>& stop)
    : path (std::move (pathToRead)), stopSignal (stop)
{
    // Not blocking, so that neither opening a FIFO nobody writes to nor reading one that stalls
    // can hold off a stop: waits happen in poll, which a stop ends.
    fd = ::open (path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);

    if (fd < 0)
        fail (std::string ("cannot open the file (") + std::strerror (errno) + ")");

    // A constructor that throws gets no destructor call, so the descriptor is closed here before
    // the error goes on.
    try
    {
        struct stat status
        {
        };

        if (::fstat (fd, &status) != 0)
            fail (std::string ("cannot open the file (") + std::strerror (errno) + ")");

        if (S_ISDIR (status.st_mode))
            fail ("is a folder, not a WAV file");

        // Only a regular file has a size that means something and can be sought. Anything else is
        // waited on with poll and skipped by reading. device and inode serve isSameFile.
        regularFile = S_ISREG (status.st_mode);
        device = status.st_dev;
        inode = status.st_ino;
        fileSize = static_cast<std::uint64_t> (status.st_size);
        readHeader();
    }
    catch (...)
    {
        ::close (fd);
        throw;
    }
}

WavReader::~WavReader() { ::close (fd); }

void WavReader::fail (const std::string& cause) const { throw std::runtime_error ("'" + path + "': " + cause); }

// A short return means the input has ended, because readFromFile returns 0 only at end of file and
// retries when no data is ready yet.
size_t WavReader::readBytes (unsigned char* destination, size_t count)
{
    size_t done = std::min (count, numPending);
    std::memcpy (destination, pending, done);
    std::memmove (pending, pending + done, numPending - done);
    numPending -= done;

    while (done < count)
    {
        const auto got = readFromFile (destination + done, count - done);

        if (got == 0)
            break;

        done += got;
    }

    position += done;
    return done;
}

// A pipe is first waited on with poll. A read that fails with EINTR or EAGAIN checks the stop
// signal and tries again; any other failure throws.
size_t WavReader::readFromFile (unsigned char* destination, size_t count)
{
    for (;;)
    {
        if (!regularFile)
            waitForInput();

        const auto got = ::read (fd, destination, count);

        if (got >= 0)
            return static_cast<size_t> (got);

        if (errno != EINTR && errno != EAGAIN)
            fail (std::string ("cannot read the file (") + std::strerror (errno) + ")");

        throwIfStopRequested (stopSignal);
    }
}

void WavReader::waitForInput()
{
    for (;;)
    {
        throwIfStopRequested (stopSignal);
        pollfd input{fd, POLLIN, 0};

        // The timeout catches a stop signal that came just before poll began waiting.
        const auto ready = ::poll (&input, 1, 100);

        // Hang-up also makes poll report ready, and then read finds end of file. A poll failure
        // other than interruption is left for read to report.
        if (ready > 0 || (ready < 0 && errno != EINTR))
            return;
    }
}

// A regular file seeks, clamped to its size so that position never passes the end. Anything else
// is read into a scratch buffer and thrown away, stopping early if the input ends.
void WavReader::skipBytes (std::uint64_t count)
{
    const auto given = static_cast<size_t> (std::min<std::uint64_t> (count, numPending));
    std::memmove (pending, pending + given, numPending - given);
    numPending -= given;
    position += given;
    count -= given;

    if (regularFile)
    {
        position = std::min (position + count, fileSize);

        if (::lseek (fd, static_cast<off_t> (position), SEEK_SET) < 0)
            fail (std::string ("cannot read the file (") + std::strerror (errno) + ")");

        return;
    }

    unsigned char discard[4096];

    while (count > 0)
    {
        const auto n = static_cast<size_t> (std::min<std::uint64_t> (count, sizeof (discard)));

        if (readBytes (discard, n) < n)
            return;

        count -= n;
    }
}

// Stops at the data chunk, leaving the descriptor at its first sample byte. Other chunks are
// skipped without their pad byte; after an odd-sized one, the next pass reads nine bytes to learn
// whether the pad byte is there.
void WavReader::readHeader()
{
    unsigned char riff[12];

    if (readBytes (riff, sizeof (riff)) < sizeof (riff) || std::memcmp (riff, "RIFF", 4) != 0 ||
        std::memcmp (riff + 8, "WAVE", 4) != 0)
        fail ("not a WAV file (no RIFF/WAVE header)");

    const auto riffSize = readLittle (riff + 4, 4);

    std::uint16_t format = 0;
    unsigned bits = 0;
    unsigned blockAlign = 0;
    bool haveFormat = false;

    // The last chunk skipped, when its size was odd: a pad byte should follow it.
    std::string oddChunk;
    std::uint64_t oddChunkAt = 0;
    std::uint32_t oddSize = 0;

    for (;;)
    {
        unsigned char chunk[8];
        auto chunkAt = position;
        size_t got = 0;

        if (oddChunk.empty())
        {
            got = readBytes (chunk, sizeof (chunk));
        }
        else
        {
            // Some writers leave the pad byte out. When the header after the pad byte makes no
            // sense but the one in its place does, the file is read as it was written.
            unsigned char padded[9];
            got = readBytes (padded, sizeof (padded));

            // The normal layout, pad byte then header, is tried first, so a file that has its pad
            // bytes is never taken for one that lacks them.
            if (got == 9 && isChunkId (padded + 1))
            {
                std::memcpy (chunk, padded + 1, 8);
                got = 8;
                chunkAt += 1;
            }
            else if (got >= 8 && isChunkId (padded))
            {
                std::memcpy (chunk, padded, 8);
                // With no pad byte, the ninth byte belongs to the next chunk's body. It goes back
                // into pending and position moves back by one, so both match the end of the
                // header.
                numPending = got - 8;
                pending[0] = padded[8];
                position -= numPending;
                got = 8;
                warnings.push_back ("the '" + oddChunk + "' chunk at byte " + std::to_string (oddChunkAt) +
                                    " has an odd size (" + std::to_string (oddSize) +
                                    ") and no pad byte after it; read without one");
            }
            else if (got == 9)
            {
                // Nine bytes with a chunk id at neither offset cannot be read either way.
                fail ("the chunk after the '" + oddChunk + "' chunk at byte " + std::to_string (oddChunkAt) +
                      " is damaged");
            }
            else
            {
                got = 0;
            }

            oddChunk.clear();
        }

        if (got < sizeof (chunk))
            fail (haveFormat ? "no audio data" : "no format chunk");

        const std::uint32_t size = readLittle (chunk + 4, 4);

        if (std::memcmp (chunk, "fmt ", 4) == 0)
        {
            if (size < 16 || size > largestFormatChunk)
                fail ("damaged format chunk");

            // The one extra byte holds the pad of a 4095-byte chunk. The pad is read with the body
            // so the next header starts in place.
            unsigned char body[largestFormatChunk + 1];

            // Only a missing body counts as damage; a pad byte missing at the very end of the
            // input is tolerated.
            if (readBytes (body, size + (size & 1u)) < size)
                fail ("damaged format chunk");

            format = static_cast<std::uint16_t> (readLittle (body, 2));
            numChannels = readLittle (body + 2, 2);
            sampleRate = readLittle (body + 4, 4);
            blockAlign = readLittle (body + 12, 2);
            bits = readLittle (body + 14, 2);

            if (format == formatExtensible)
            {
                if (size < 40)
                    fail ("damaged extensible format chunk");

                format = static_cast<std::uint16_t> (readLittle (body + 24, 2));
            }

            haveFormat = true;
        }
        else if (std::memcmp (chunk, "data", 4) == 0)
        {
            if (!haveFormat)
                fail ("audio data before the format chunk");

            const bool pcm = format == formatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            const bool floating = format == formatFloat && (bits == 32 || bits == 64);

            if (!pcm && !floating)
                fail ("unsupported sample encoding (format " + std::to_string (format) + ", " + std::to_string (bits) +
                      " bits); PCM of 8, 16, 24 or 32 bits and float of 32 or 64 bits are supported");

            bytesPerSample = bits / 8;
            frameBytes = numChannels * bytesPerSample;

            // blockAlign must equal channels times sample bytes (stereo 24-bit needs 6), which
            // also keeps frameBytes non-zero for the divisions below.
            if (numChannels == 0 || sampleRate == 0 || blockAlign != frameBytes)
                fail ("inconsistent format chunk");

            if (floating)
                encoding = bits == 32 ? Encoding::float32 : Encoding::float64;
            else
                encoding = bits == 8    ? Encoding::pcm8
                           : bits == 16 ? Encoding::pcm16
                           : bits == 24 ? Encoding::pcm24
                                        : Encoding::pcm32;

            // Whole frames from here to the end of a regular file: 1,000,044 bytes with data at 44
            // and 4-byte frames give 250000. For a pipe or device this figure goes unused.
            const auto framesInTheFile = (fileSize - std::min (fileSize, position)) / frameBytes;

            // declaredFrames stays empty, so read takes frames until the input ends; a pipe or
            // device also gets no expected count.
            if (isPlaceholderLength (riffSize, size, position, frameBytes))
            {
                if (regularFile)
                    expectedFrames = framesInTheFile;

                return;
            }

            declaredFrames = size / frameBytes;
            // A regular file shorter than its header claims caps the expected count, which makes
            // isShort true from the start.
            expectedFrames = regularFile ? std::min (*declaredFrames, framesInTheFile) : *declaredFrames;
            return;
        }
        else
        {
            // An odd size's pad byte is not skipped here; the next pass checks for it.
            skipBytes (size);

            if ((size & 1u) != 0)
            {
                oddChunk.assign (reinterpret_cast<const char*> (chunk), 4);
                oddChunkAt = chunkAt;
                oddSize = size;
            }
        }
    }
}

size_t WavReader::read (float* const* channels, size_t numFrames)
{
    // Stopping at the declared count keeps chunks after the data chunk from being decoded as
    // audio; with no declared count, reading goes on until the input ends.
    const auto wanted = declaredFrames
                            ? static_cast<size_t> (std::min<std::uint64_t> (numFrames, *declaredFrames - framesRead))
                            : numFrames;

    if (wanted == 0)
        return 0;

    // The byte buffer only grows and is reused across calls, so blocks of a steady size allocate
    // once.
    bytes.resize (std::max (bytes.size(), wanted * frameBytes));
    // A trailing part-frame at the end of the input is consumed but dropped by the division.
    const auto got = readBytes (bytes.data(), wanted * frameBytes) / frameBytes;
    decode (bytes.data(), channels, got);
    framesRead += got;

    // The file ended inside the data chunk: what was there is all there is.
    if (got < wanted)
        expectedFrames = framesRead;

    return got;
}

// Uses the decoder that readHeader chose. PCM is divided by 2^(bits-1), so 16-bit 0x8000 gives
// -1.0 and 0x7fff gives 0.99997.
void WavReader::decode (const unsigned char* source, float* const* channels, size_t frames) const noexcept
{
    switch (encoding)
    {
        case Encoding::pcm8:
            deinterleave (source, channels, numChannels, 1, frames,
                          [] (const unsigned char* p)
                          { return static_cast<float> (int (p[0]) - 128) * (1.0f / 128.0f); });
            break;
        case Encoding::pcm16:
            deinterleave (
                source, channels, numChannels, 2, frames,
                [] (const unsigned char* p)
                { return static_cast<float> (static_cast<std::int16_t> (readLittle (p, 2))) * (1.0f / 32768.0f); });
            break;
        case Encoding::pcm24:
            deinterleave (source, channels, numChannels, 3, frames,
                          [] (const unsigned char* p)
                          {
                              // Moving the 24 bits to the top and arithmetically back extends the
                              // sign: 0xFFFFFF becomes -1.
                              const auto value = static_cast<std::int32_t> (readLittle (p, 3) << 8) >> 8;
                              return static_cast<float> (value) * (1.0f / 8388608.0f);
                          });
            break;
        case Encoding::pcm32:
            deinterleave (source, channels, numChannels, 4, frames,
                          [] (const unsigned char* p) {
                              return static_cast<float> (
                                  static_cast<double> (static_cast<std::int32_t> (readLittle (p, 4))) / 2147483648.0);
                          });
            break;
        case Encoding::float32:
            deinterleave (source, channels, numChannels, 4, frames,
                          [] (const unsigned char* p)
                          {
                              const auto raw = readLittle (p, 4);
                              float value;
                              std::memcpy (&value, &raw, sizeof (value));
                              return value;
                          });
            break;
        case Encoding::float64:
            deinterleave (source, channels, numChannels, 8, frames,
                          [] (const unsigned char* p)
                          {
                              // The 64-bit pattern is built from two little-endian halves, low
                              // word first, then copied into a double.
                              const auto raw =
                                  std::uint64_t (readLittle (p, 4)) | (std::uint64_t (readLittle (p + 4, 4)) << 32);
                              double value;
                              std::memcpy (&value, &raw, sizeof (value));
                              return static_cast<float> (value);
                          });
            break;
    }
}
