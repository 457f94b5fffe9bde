#pragma once

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace render_test
{
/** An empty folder of its own under the system's temporary folder, removed with its contents. */
class TempFolder
{
public:
    TempFolder()
    {
        auto pattern = (std::filesystem::temp_directory_path() / "corvane-render-test-XXXXXX").string();

        if (mkdtemp (pattern.data()) != nullptr)
            folder = pattern;
    }

    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::permissions (folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                      ignored);
        std::filesystem::remove_all (folder, ignored);
    }

    TempFolder (const TempFolder&) = delete;
    TempFolder& operator= (const TempFolder&) = delete;

    /** A path inside the folder. */
    std::string operator/ (const std::string& name) const { return (folder / name).string(); }

    /** The folder's entries' names. */
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;

        for (const auto& entry : std::filesystem::directory_iterator (folder))
            names.push_back (entry.path().filename().string());

        return names;
    }

    std::filesystem::path folder;
};

/** The layout of a WAV file to write; the data chunk's size in the header may differ from the
    bytes that follow it. */
struct WavLayout
{
    std::uint16_t format = 1; // 1 PCM, 3 float
    unsigned channels = 2;
    unsigned rate = 48000;
    unsigned bits = 16;
};

inline void putLittle (std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back (static_cast<char> ((value >> (8 * i)) & 0xffu));
}

/** The 44-byte header of a plain WAV file whose data chunk claims dataBytes. */
inline std::string wavHeader (const WavLayout& layout, std::uint32_t dataBytes)
{
    const unsigned frameBytes = layout.channels * layout.bits / 8;
    std::string h = "RIFF";
    putLittle (h, 36u + dataBytes, 4);
    h += "WAVEfmt ";
    putLittle (h, 16, 4);
    putLittle (h, layout.format, 2);
    putLittle (h, layout.channels, 2);
    putLittle (h, layout.rate, 4);
    putLittle (h, layout.rate * frameBytes, 4);
    putLittle (h, frameBytes, 2);
    putLittle (h, layout.bits, 2);
    h += "data";
    putLittle (h, dataBytes, 4);
    return h;
}

/** Writes a WAV file: the header claims declaredFrames, the file holds heldFrames of seeded
    noise at about -12 dBFS (PCM only). */
inline void writeNoiseWav (const std::string& path, const WavLayout& layout, std::uint64_t declaredFrames,
                           std::uint64_t heldFrames)
{
    const unsigned sampleBytes = layout.bits / 8;
    std::string bytes = wavHeader (layout, static_cast<std::uint32_t> (declaredFrames * layout.channels * sampleBytes));
    std::minstd_rand random (7);
    std::uniform_real_distribution<double> noise (-0.25, 0.25);

    for (std::uint64_t i = 0; i < heldFrames * layout.channels; ++i)
    {
        const auto full = double (1u << (layout.bits - 1));
        putLittle (bytes, static_cast<std::uint64_t> (static_cast<std::int64_t> (noise (random) * full)),
                   static_cast<int> (sampleBytes));
    }

    std::ofstream (path, std::ios::binary).write (bytes.data(), static_cast<std::streamsize> (bytes.size()));
}

/** Writes a WAV file of frames frames of silence without storing them: the data is a hole in a
    sparse file, so files of any length cost neither time nor disk. */
inline void writeSilentWav (const std::string& path, const WavLayout& layout, std::uint64_t frames)
{
    const auto dataBytes = frames * layout.channels * (layout.bits / 8);
    const auto header = wavHeader (layout, static_cast<std::uint32_t> (dataBytes));
    std::ofstream (path, std::ios::binary).write (header.data(), static_cast<std::streamsize> (header.size()));
    std::filesystem::resize_file (path, header.size() + dataBytes);
}

/** How a program run ended and what it printed. */
struct RunResult
{
    int status = -1;        ///< as waitpid gives it
    std::string out;        ///< its standard output
    std::string err;        ///< its standard error (or terminal output)
    long peakKilobytes = 0; ///< its peak resident set size

    bool exitedWith (int code) const { return WIFEXITED (status) && WEXITSTATUS (status) == code; }
    bool killedBy (int signal) const { return WIFSIGNALED (status) && WTERMSIG (status) == signal; }
};

/** A program started with its standard output and error on pipes (or its error on a terminal),
    and optionally TMPDIR set for it. */
class Child
{
public:
    Child (const std::string& program, const std::vector<std::string>& arguments, const std::string& tmpdir = {},
           bool errorOnTerminal = false)
    {
        int outPipe[2]{-1, -1};
        int errPipe[2]{-1, -1};
        int terminal = -1;

        if (::pipe (outPipe) != 0)
            return;

        if (errorOnTerminal)
        {
            errFd = ::posix_openpt (O_RDWR | O_NOCTTY);
            ::grantpt (errFd);
            ::unlockpt (errFd);
            terminal = ::open (::ptsname (errFd), O_RDWR | O_NOCTTY);
        }
        else if (::pipe (errPipe) != 0)
        {
            return;
        }

        pid = ::fork();

        if (pid == 0)
        {
            ::dup2 (outPipe[1], STDOUT_FILENO);
            ::dup2 (errorOnTerminal ? terminal : errPipe[1], STDERR_FILENO);

            if (!tmpdir.empty())
                ::setenv ("TMPDIR", tmpdir.c_str(), 1);

            std::vector<char*> argv{const_cast<char*> (program.c_str())};

            for (const auto& a : arguments)
                argv.push_back (const_cast<char*> (a.c_str()));

            argv.push_back (nullptr);
            ::execv (program.c_str(), argv.data());
            ::_exit (127);
        }

        ::close (outPipe[1]);
        outFd = outPipe[0];

        if (errorOnTerminal)
        {
            ::close (terminal);
        }
        else
        {
            ::close (errPipe[1]);
            errFd = errPipe[0];
        }
    }

    /** Waits up to timeout for the program to end, without collecting its output (which must
        be small); true when it has ended. finish() then gives how it ended. */
    bool endsWithin (std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;

        while (!reaped)
        {
            reaped = ::wait4 (pid, &reapedStatus, WNOHANG, &reapedUsage) == pid;

            if (!reaped && std::chrono::steady_clock::now() > deadline)
                return false;

            if (!reaped)
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }

        return true;
    }

    /** Collects the output until the program has closed it, then waits for it to end. */
    RunResult finish()
    {
        RunResult result;

        for (bool outOpen = true, errOpen = true; outOpen || errOpen;)
        {
            pollfd fds[2]{{outOpen ? outFd : -1, POLLIN, 0}, {errOpen ? errFd : -1, POLLIN, 0}};

            if (::poll (fds, 2, -1) < 0)
            {
                if (errno == EINTR)
                    continue;

                break;
            }

            char buffer[4096];

            if (outOpen && fds[0].revents != 0)
            {
                const auto n = ::read (outFd, buffer, sizeof (buffer));
                outOpen = n > 0;
                result.out.append (buffer, n > 0 ? static_cast<size_t> (n) : 0);
            }

            // A terminal whose other side has closed reads as an error (EIO), not as the end.
            if (errOpen && fds[1].revents != 0)
            {
                const auto n = ::read (errFd, buffer, sizeof (buffer));
                errOpen = n > 0;
                result.err.append (buffer, n > 0 ? static_cast<size_t> (n) : 0);
            }
        }

        ::close (outFd);
        ::close (errFd);

        if (!reaped)
            reaped = ::wait4 (pid, &reapedStatus, 0, &reapedUsage) == pid;

        result.status = reapedStatus;
        result.peakKilobytes = reapedUsage.ru_maxrss;
        return result;
    }

    pid_t pid = -1;

private:
    int outFd = -1;
    int errFd = -1;
    bool reaped = false;
    int reapedStatus = -1;
    rusage reapedUsage{};
};

/** The file type (S_IFREG, S_IFLNK, S_IFIFO...) of a path itself, links not followed; 0 when
    nothing is there. */
inline mode_t fileType (const std::string& path)
{
    struct stat status
    {
    };
    return ::lstat (path.c_str(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

/** A file's bytes. */
inline std::string readAll (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    return std::string (std::istreambuf_iterator<char> (in), {});
}

/** Opens the writing end of a FIFO once its reader has opened it, giving up after timeout: a
    program that never opens its input must fail its test, not hang it. -1 when it gave up. */
inline int openFifoForWriting (const std::string& path, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;

    for (;;)
    {
        const int fd = ::open (path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);

        if (fd >= 0)
        {
            ::fcntl (fd, F_SETFL, 0);
            return fd;
        }

        if (errno != ENXIO || std::chrono::steady_clock::now() > deadline)
            return -1;

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
}

/** Everything a program writes into a FIFO, read on a thread of its own so that the program
    never waits for the test; opened before the program starts, so the program finds a reader. */
class FifoDrain
{
public:
    explicit FifoDrain (const std::string& path) : fd (::open (path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
    {
        reader = std::thread (
            [this]
            {
                for (;;)
                {
                    char buffer[65536];
                    const auto n = ::read (fd, buffer, sizeof (buffer));

                    if (n > 0)
                    {
                        bytes.append (buffer, static_cast<size_t> (n));
                        continue;
                    }

                    // Nothing there: either no writer yet, or the writer has gone; only the
                    // caller knows which, once the program has ended.
                    if (done.load())
                        return;

                    pollfd wait{fd, POLLIN, 0};
                    ::poll (&wait, 1, 10);
                }
            });
    }

    /** Reads what is left once the writer has ended, and gives everything read. */
    std::string finish()
    {
        done = true;
        reader.join();
        ::close (fd);
        return bytes;
    }

    ~FifoDrain()
    {
        if (reader.joinable())
            finish();
    }

    FifoDrain (const FifoDrain&) = delete;
    FifoDrain& operator= (const FifoDrain&) = delete;

private:
    const int fd;
    std::atomic<bool> done{false};
    std::string bytes;
    std::thread reader;
};

/** Runs a program to its end. */
inline RunResult run (const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& tmpdir = {}, bool errorOnTerminal = false)
{
    Child child (program, arguments, tmpdir, errorOnTerminal);
    return child.finish();
}
} // namespace render_test
