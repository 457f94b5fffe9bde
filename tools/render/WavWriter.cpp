/*
 * Writes interleaved 32-bit float samples into a WAV file whose 58-byte header is laid down first
 * and rewritten with the real sizes on commit. The constructor sorts the target into a regular
 * file (or nothing yet), reached through a temporary file beside it that commit renames over it,
 * or a FIFO or character device written in order as the audio comes. write interleaves each block
 * and sends it through writeBytes, which uses positioned writes for the temporary file and
 * writeInOrder for direct targets. fail is the one exit for errors: it closes the descriptor,
 * removes the temporary file and throws.
 */
#include "WavWriter.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

// The float samples go out as their in-memory bytes, and WAV stores them little-endian, so other
// byte orders are refused at compile time.
static_assert (std::endian::native == std::endian::little, "samples are written in the machine's byte order");

namespace
{
// The WAV format tag for IEEE float samples.
constexpr std::uint16_t formatFloat = 3;
// RIFF and size (8), "WAVEfmt " (8), fmt size (4), 18-byte fmt body, "fact" with size and frame
// count (12), "data" with size (8): 8 + 8 + 4 + 18 + 12 + 8 = 58.
constexpr size_t headerBytes = 58;

// Lowest byte first: 0x12345678 with bytes 4 appends 78 56 34 12; bytes 2 keeps only the low two
// bytes.
void putLittle (std::vector<unsigned char>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back (static_cast<unsigned char> ((value >> (8 * i)) & 0xffu));
}

// Appends the characters without the terminating zero, as the RIFF tags need.
void putText (std::vector<unsigned char>& out, const char* text)
{
    out.insert (out.end(), text, text + std::strlen (text));
}
} // namespace

WavWriter::WavWriter (std::string targetPath, unsigned rate, unsigned channels, const std::atomic<int>& stop)
    : path (std::move (targetPath)), sampleRate (rate), numChannels (channels), stopSignal (stop), target (path)
{
    namespace fs = std::filesystem;
    struct stat named
    {
    };
    struct stat status
    {
    };

    // lstat describes the name itself and stat what it leads to, so a name that lstat sees but
    // stat does not is a symbolic link that cannot be followed.
    const bool isNamed = ::lstat (path.c_str(), &named) == 0;
    const bool isThere = ::stat (path.c_str(), &status) == 0;

    if (!isThere && isNamed)
        fail (errno == ENOENT ? std::string ("is a symbolic link to a file that does not exist")
                              : std::string ("cannot write the file (") + std::strerror (errno) + ")");

    if (isThere)
    {
        // Only a file is replaced: renaming over a device or FIFO would put a file in its place
        // (as root, in place of the machine's /dev/null), and its reader would get nothing.
        if (S_ISDIR (status.st_mode))
            fail ("is a folder, not a file");

        if (S_ISBLK (status.st_mode))
            fail ("is a block device (a disk); it is not written over");

        if (S_ISSOCK (status.st_mode))
            fail ("is a socket, not a file");

        // FIFOs and character devices cannot be renamed over or seeked, so they are written in
        // place and in order.
        direct = S_ISFIFO (status.st_mode) || S_ISCHR (status.st_mode);

        if (!direct && !S_ISREG (status.st_mode))
            fail ("is not a file");

        // Following the link before the temporary file is named puts it beside the real file, and
        // the rename then replaces that file while the link keeps pointing at it.
        if (S_ISLNK (named.st_mode) && !direct)
        {
            std::error_code error;
            target = fs::canonical (path, error).string();

            if (error)
                fail ("cannot write the file (" + error.message() + ")");
        }
    }

    if (direct)
    {
        openDirectly (S_ISFIFO (status.st_mode));
    }
    else
    {
        std::error_code error;
        const auto folder = fs::path (target).parent_path();

        // An empty parent means a bare name in the current folder, which needs no check.
        if (!folder.empty() && !fs::is_directory (folder, error))
            fail ("cannot write the file (the folder '" + folder.string() + "' does not exist)");

        openTemporaryFile();
    }

    // For a file the sizes are still zero here; commit writes the header again once framesWritten
    // is known.
    const auto header = makeHeader();
    writeBytes (header.data(), header.size(), 0);
    // Samples start right after the header, at offset 58.
    dataEnd = header.size();
}

WavWriter::~WavWriter()
{
    // Commit leaves fd at -1, so only an uncommitted writer still has a descriptor and a temporary
    // file to remove.
    if (fd >= 0)
    {
        ::close (fd);

        if (!direct)
            ::unlink (temporaryPath.c_str());
    }
}

// Setting fd to -1 keeps the destructor from closing and unlinking a second time; when thrown from
// the constructor no destructor runs, so this is the only cleanup then.
void WavWriter::fail (const std::string& cause)
{
    if (fd >= 0)
    {
        ::close (fd);

        if (!direct)
            ::unlink (temporaryPath.c_str());

        fd = -1;
    }

    throw std::runtime_error ("'" + path + "': " + cause);
}

void WavWriter::openTemporaryFile()
{
    // O_EXCL makes the file a new one: never the input, nor another render's temporary file,
    // whatever they are called.
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device entropy;

    // Names look like "out.wav.Xy3kQ9.partial", six of 62 characters; only a name that is taken
    // (EEXIST) leads to another of the 100 tries.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        std::string name = target + ".";

        for (int i = 0; i < 6; ++i)
            name += letters[entropy() % (sizeof (letters) - 1)];

        name += ".partial";
        fd = ::open (name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

        if (fd >= 0)
        {
            temporaryPath = name;
            return;
        }

        if (errno != EEXIST)
            fail (std::string ("cannot write the file (") + std::strerror (errno) + ")");
    }

    fail ("cannot write the file (no free name for its temporary file)");
}

void WavWriter::openDirectly (bool fifo)
{
    // Not blocking, so that a FIFO without a reader is waited for in a way a stop can end.
    for (;;)
    {
        throwIfStopRequested (stopSignal);
        // The descriptor stays non-blocking, so writeInOrder must handle EAGAIN.
        fd = ::open (path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

        if (fd >= 0)
            return;

        // A non-blocking open of a FIFO with no reader fails with ENXIO; the call then sleeps 50
        // ms and tries again, checking for a stop each time.
        if (fifo && errno == ENXIO)
            ::poll (nullptr, 0, 50);
        else if (errno != EINTR)
            fail (std::string ("cannot write the file (") + std::strerror (errno) + ")");
    }
}

void WavWriter::writeBytes (const unsigned char* source, size_t count, std::uint64_t offset)
{
    if (direct)
    {
        writeInOrder (source, count);
        return;
    }

    // pwrite leaves the file offset alone, so the header can be rewritten at 0 without disturbing
    // where samples go; short writes advance all three counters until count reaches zero.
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

void WavWriter::writeInOrder (const unsigned char* source, size_t count)
{
    while (count > 0)
    {
        // A short write is normal on a pipe: the rest goes out on the next turn.
        const auto done = ::write (fd, source, count);

        if (done >= 0)
        {
            source += done;
            count -= static_cast<size_t> (done);
            continue;
        }

        if (errno == EAGAIN || errno == EINTR)
        {
            throwIfStopRequested (stopSignal);

            // The timeout catches a stop signal that came just before poll began waiting.
            pollfd output{fd, POLLOUT, 0};
            ::poll (&output, 1, 100);
            continue;
        }

        // The reader has gone: SIGPIPE, caught, has asked for the stop.
        if (errno == EPIPE)
            throwIfStopRequested (stopSignal);

        fail (std::string ("cannot write the file (") + std::strerror (errno) + ")");
    }
}

// Example for 1000 stereo frames written to a file: dataBytes 8000, RIFF size 58 - 8 + 8000 =
// 8050, fact 1000.
std::vector<unsigned char> WavWriter::makeHeader() const
{
    // Written directly, the header goes out before the length is known.
    constexpr std::uint32_t unknown = 0xffffffffu;
    const auto dataBytes = direct ? unknown : static_cast<std::uint32_t> (framesWritten * numChannels * 4u);

    std::vector<unsigned char> header;
    putText (header, "RIFF");
    putLittle (header, direct ? unknown : static_cast<std::uint32_t> (headerBytes - 8 + dataBytes), 4);
    putText (header, "WAVEfmt ");
    putLittle (header, 18, 4);
    putLittle (header, formatFloat, 2);
    putLittle (header, numChannels, 2);
    putLittle (header, sampleRate, 4);
    // Bytes per second: 48000 Hz stereo gives 48000 × 2 × 4 = 384000; the next field, bytes per
    // frame, is 8.
    putLittle (header, sampleRate * numChannels * 4u, 4);
    putLittle (header, numChannels * 4u, 2);
    putLittle (header, 32, 2);
    // cbSize of the 18-byte fmt body: no extension follows.
    putLittle (header, 0, 2);
    putText (header, "fact");
    putLittle (header, 4, 4);
    putLittle (header, direct ? unknown : static_cast<std::uint32_t> (framesWritten), 4);
    putText (header, "data");
    putLittle (header, dataBytes, 4);
    return header;
}

bool WavWriter::holds (std::uint64_t numFrames, unsigned numChannels) noexcept
{
    // Every size field is 32 bits and the RIFF size covers 50 header bytes plus the data, so data
    // is kept to 2^32 - 1 - 58 bytes; stereo allows 4294967237 / 8 = 536870904 frames.
    const std::uint64_t largestData = std::numeric_limits<std::uint32_t>::max() - headerBytes;
    return numFrames <= largestData / (std::uint64_t (numChannels) * sizeof (float));
}

void WavWriter::write (const float* const* channels, size_t numFrames)
{
    // Checked on the total before writing, so the header's 32-bit casts never wrap.
    if (!holds (framesWritten + numFrames, numChannels))
        fail ("too long for a WAV file (4 GB)");

    // The buffer only grows, so blocks of equal or smaller size reuse it.
    interleaved.resize (std::max (interleaved.size(), numFrames * numChannels));

    for (unsigned c = 0; c < numChannels; ++c)
    {
        const float* in = channels[c];
        // Channel c starts at slot c and steps by numChannels: with two channels, left fills 0, 2,
        // 4 and right 1, 3, 5.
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
    // Direct targets already carry the unknown sizes and cannot be seeked back to.
    if (!direct)
    {
        const auto header = makeHeader();
        writeBytes (header.data(), header.size(), 0);
    }

    // std::exchange sets fd to -1 before closing, so the destructor will not close it again
    // whether close succeeds or not; a failing close is reported because it can carry a write
    // error.
    if (::close (std::exchange (fd, -1)) != 0)
    {
        const auto cause = std::string ("cannot write the file (") + std::strerror (errno) + ")";

        if (!direct)
            ::unlink (temporaryPath.c_str());

        throw std::runtime_error ("'" + path + "': " + cause);
    }

    // rename replaces the target in one step, so readers see either the old file or the complete
    // new one.
    if (!direct && std::rename (temporaryPath.c_str(), target.c_str()) != 0)
    {
        const auto cause = std::string ("cannot write the file (") + std::strerror (errno) + ")";
        ::unlink (temporaryPath.c_str());
        throw std::runtime_error ("'" + path + "': " + cause);
    }
}
