// corvane-render as a user runs it: each test starts the program and reads what it printed, what
// it left on disk and how it ended.

#include "tools/RenderTestSupport.h"
#include "tools/render/WavReader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>

namespace
{
using namespace render_test;

const std::string program = CORVANE_RENDER_PROGRAM;

bool exists (const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::exists (path, ignored);
}

// The folder's entries in name order.
std::vector<std::string> sortedEntries (const TempFolder& folder)
{
    auto names = folder.entries();
    std::sort (names.begin(), names.end());
    return names;
}

// Frames in a WAV file the renderer wrote, read back to the end.
std::uint64_t framesIn (const std::string& path)
{
    WavReader reader (path);
    std::vector<float> left (4096), right (4096);
    float* channels[] = {left.data(), right.data()};
    std::uint64_t frames = 0;

    for (size_t got = 1; got > 0; frames += got)
        got = reader.read (channels, 4096);

    return frames;
}

TEST (RenderProgram, EveryErrorNamesTheFileAndTheCause)
{
    TempFolder folder;
    const auto good = folder / "good.wav";
    writeNoiseWav (good, {}, 4800, 4800);

    const auto text = folder / "notes.txt";
    std::ofstream (text) << "not audio at all\n";

    const auto adpcm = folder / "adpcm.wav";
    {
        const auto header = wavHeader ({2, 1, 48000, 4}, 0);
        std::ofstream (adpcm, std::ios::binary).write (header.data(), static_cast<std::streamsize> (header.size()));
    }

    const auto locked = folder / "locked.wav";
    writeNoiseWav (locked, {}, 4800, 4800);
    std::filesystem::permissions (locked, std::filesystem::perms::none);

    const auto output = folder / "out.wav";

    struct Case
    {
        const char* name;
        std::string input;
        std::string output;
        std::string named; // the file the message names
        std::string cause;
        bool needsPermissions;
    };

    const auto missingFolder = folder / "absent";

    const Case cases[] = {
        {"missing file", folder / "none.wav", output, folder / "none.wav",
         "cannot open the file (No such file or directory)", false},
        {"folder", folder.folder.string(), output, folder.folder.string(), "is a folder, not a WAV file", false},
        {"unreadable", locked, output, locked, "cannot open the file (Permission denied)", true},
        {"read error", "/proc/self/mem", output, "/proc/self/mem", "cannot read the file (Input/output error)", false},
        {"not a WAV", text, output, text, "not a WAV file (no RIFF/WAVE header)", false},
        {"unsupported format", adpcm, output, adpcm,
         "unsupported sample encoding (format 2, 4 bits); PCM of 8, 16, 24 or 32 bits and float of 32 or 64 bits are "
         "supported",
         false},
        {"output folder missing", good, missingFolder + "/out.wav", missingFolder + "/out.wav",
         std::string ("cannot write the file (the folder '").append (missingFolder).append ("' does not exist)"),
         false},
        {"output is a folder", good, folder.folder.string(), folder.folder.string(), "is a folder, not a file", false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Whoever may read anything (root) cannot meet a permission error.
        if (c.needsPermissions && ::geteuid() == 0)
            continue;

        const auto result = run (program, {c.input, c.output});
        EXPECT_TRUE (result.exitedWith (1));
        EXPECT_EQ (result.err,
                   std::string ("corvane-render: '").append (c.named).append ("': ").append (c.cause).append ("\n"));
        EXPECT_EQ (result.out, "");
        EXPECT_FALSE (exists (output));

        for (const auto& name : folder.entries())
            EXPECT_EQ (name.find (".partial"), std::string::npos) << name;
    }
}

TEST (RenderProgram, ShortDataChunkRendersWhatIsThereAndWarns)
{
    TempFolder folder;
    const auto input = folder / "cut.wav";
    const auto output = folder / "out.wav";
    writeNoiseWav (input, {1, 2, 48000, 24}, 48000, 10000);

    const auto result = run (program, {input, output});
    ASSERT_TRUE (result.exitedWith (0)) << result.err;
    EXPECT_EQ (result.err, "corvane-render: warning: '" + input +
                               "': the header announces 48000 frames but the file holds 10000; rendering those\n");

    WavReader rendered (output);
    EXPECT_EQ (rendered.getDeclaredFrames(), 10000u);
    EXPECT_FALSE (rendered.isShort());
    EXPECT_EQ (rendered.getNumChannels(), 2u);
}

// A WAV streamed through a pipe has all ones for its sizes: it is rendered to its end with no
// warning, and a terminal is shown the time rendered where there is no length to count against.
TEST (RenderProgram, AnInputOfUnknownLengthRendersToItsEndWithoutAWarning)
{
    const WavLayout layout{1, 2, 48000, 16};
    auto bytes = wavHeader (layout, 0xffffffffu);
    bytes.replace (4, 4, std::string (4, '\xff'));
    bytes.append (48000 * 4, '\1');

    struct Case
    {
        const char* name;
        bool throughAFifo;
        bool terminal;
        const char* progress; // on the terminal; empty when nothing shows
    };

    const Case cases[] = {
        {"a file", false, false, ""},
        {"a FIFO", true, false, ""},
        {"a file, on a terminal", false, true, "corvane-render: 100%"},
        {"a FIFO, on a terminal", true, true, "corvane-render: 1.0 s rendered"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TempFolder folder;
        const auto input = folder / (c.throughAFifo ? "in.fifo" : "in.wav");
        const auto output = folder / "out.wav";
        std::thread feeder;

        if (c.throughAFifo)
        {
            ASSERT_EQ (::mkfifo (input.c_str(), 0600), 0);
            feeder = std::thread (
                [&]
                {
                    const int fd = openFifoForWriting (input, std::chrono::seconds (30));
                    [[maybe_unused]] const auto written = ::write (fd, bytes.data(), bytes.size());
                    ::close (fd);
                });
        }
        else
        {
            std::ofstream (input, std::ios::binary).write (bytes.data(), static_cast<std::streamsize> (bytes.size()));
        }

        const auto result = run (program, {input, output}, {}, c.terminal);

        if (feeder.joinable())
            feeder.join();

        ASSERT_TRUE (result.exitedWith (0)) << result.err;
        EXPECT_EQ (framesIn (output), 48000u);
        EXPECT_EQ (result.err.find ("warning"), std::string::npos) << result.err;

        if (c.terminal)
        {
            EXPECT_NE (result.err.find (c.progress), std::string::npos) << result.err;
            EXPECT_EQ (result.err.find (c.throughAFifo ? "%" : "rendered"), std::string::npos) << result.err;
        }
        else
        {
            EXPECT_EQ (result.err, "");
        }
    }
}

// A file output is refused before any rendering when the input announces more than a WAV file
// holds; an input that announces that much but holds little renders what it holds. The inputs
// are sparse files: they cost neither time nor disk.
TEST (RenderProgram, AnInputTooLongForAWavOutputIsRefusedAtOnce)
{
    struct Case
    {
        const char* name;
        WavLayout layout;
        std::uint64_t declared;
        std::uint64_t held;
    };

    // 32-bit float frames that fit beside the renderer's 58-byte header in 4 GB.
    const auto largestStereo = (0xffffffffull - 58) / 8;
    const auto largestMono = (0xffffffffull - 58) / 4;

    const Case cases[] = {
        {"stereo, a frame too many", {1, 2, 48000, 16}, largestStereo + 1, largestStereo + 1},
        {"mono 8-bit, a frame too many", {1, 1, 48000, 8}, largestMono + 1, largestMono + 1},
        {"stereo, held only in part", {1, 2, 48000, 16}, largestStereo + 1, 4800},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TempFolder folder;
        const auto input = folder / "in.wav";
        const auto output = folder / "out.wav";
        const auto frameBytes = c.layout.channels * c.layout.bits / 8;
        const auto header = wavHeader (c.layout, static_cast<std::uint32_t> (c.declared * frameBytes));
        std::ofstream (input, std::ios::binary).write (header.data(), static_cast<std::streamsize> (header.size()));
        std::filesystem::resize_file (input, header.size() + c.held * frameBytes);

        const auto result = run (program, {input, output});
        const auto frames = std::to_string (c.declared);

        if (c.held == c.declared)
        {
            EXPECT_TRUE (result.exitedWith (1));
            EXPECT_EQ (result.err, "corvane-render: '" + input + "': " + frames +
                                       " frames are more than a WAV output file holds as 32-bit float (4 GB)\n");
            EXPECT_EQ (folder.entries(), std::vector<std::string>{"in.wav"});
            continue;
        }

        ASSERT_TRUE (result.exitedWith (0)) << result.err;
        EXPECT_EQ (result.err, "corvane-render: warning: '" + input + "': the header announces " + frames +
                                   " frames but the file holds " + std::to_string (c.held) + "; rendering those\n");
        EXPECT_EQ (framesIn (output), c.held);
    }
}

TEST (RenderProgram, SummaryReportsTheGainReductionTheOutputReceived)
{
    TempFolder folder;

    struct Case
    {
        const char* power;
        bool reduced;
    };

    for (const auto& c : {Case{"1", true}, Case{"0", false}})
    {
        SCOPED_TRACE (c.power);
        const auto result =
            run (program, {"--demo", folder / "out.wav", "--set", "th=-12", "--set", std::string ("power=") + c.power});
        ASSERT_TRUE (result.exitedWith (0)) << result.err;
        const auto reduction = nlohmann::json::parse (result.out).at ("max_gain_reduction_db").get<double>();

        if (c.reduced)
            EXPECT_LT (reduction, -6.0);
        else
            EXPECT_EQ (reduction, 0.0);
    }
}

// Runs until the render's private temporary folder shows in tmpdir, so the signal finds it
// rendering, then signals it. The input is long enough that the render is far from done then.
TEST (RenderProgram, StopSignalLeavesNoTemporaryFolderAndNoOutput)
{
    TempFolder folder;
    const auto input = folder / "long.wav";
    writeSilentWav (input, {1, 2, 48000, 16}, 48000ull * 1200);

    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
    {
        SCOPED_TRACE (signal);
        TempFolder tmpdir;
        const auto output = folder / "out.wav";
        Child child (program, {input, output}, tmpdir.folder.string());

        const auto start = std::chrono::steady_clock::now();

        while (tmpdir.entries().empty() && std::chrono::steady_clock::now() - start < std::chrono::minutes (2))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        ASSERT_FALSE (tmpdir.entries().empty()) << "the render never started";
        ::kill (child.pid, signal);
        const auto result = child.finish();

        EXPECT_TRUE (result.killedBy (signal)) << result.err;
        EXPECT_EQ (tmpdir.entries(), std::vector<std::string>{});
        EXPECT_EQ (folder.entries(), std::vector<std::string>{"long.wav"});
        EXPECT_EQ (result.out, "");
    }
}

// Holding the whole file would take about 80 MB more for the long input than for the short one.
TEST (RenderProgram, PeakMemoryDoesNotGrowWithTheLength)
{
    TempFolder folder;
    const WavLayout layout{1, 2, 22050, 24};
    long peak[2]{};
    const unsigned seconds[2]{10, 120};

    for (int i = 0; i < 2; ++i)
    {
        const auto input = folder / "in.wav";
        writeSilentWav (input, layout, std::uint64_t (layout.rate) * seconds[i]);
        const auto result = run (program, {input, folder / "out.wav"});
        ASSERT_TRUE (result.exitedWith (0)) << result.err;
        peak[i] = result.peakKilobytes;
    }

    EXPECT_LT (peak[1], peak[0] + 4096) << "peak resident kB for 10 s: " << peak[0] << ", for 120 s: " << peak[1];
}

TEST (RenderProgram, ProgressShowsOnlyOnATerminal)
{
    TempFolder folder;

    struct Case
    {
        const char* name;
        bool terminal;
    };

    for (const auto& c : {Case{"terminal", true}, Case{"pipe", false}})
    {
        SCOPED_TRACE (c.name);
        const auto result = run (program, {"--demo", folder / "out.wav"}, {}, c.terminal);
        ASSERT_TRUE (result.exitedWith (0)) << result.err;
        EXPECT_EQ (result.err.find ("corvane-render: 50%") != std::string::npos, c.terminal) << result.err;
        EXPECT_EQ (result.err.find ("corvane-render: 100%") != std::string::npos, c.terminal) << result.err;
    }
}
// Devices, FIFOs and sockets named as the output stay what they are. Each is reached through a
// link in the test's folder, so even a renderer that replaces what it is given replaces only the
// link, never the machine's /dev/null.
TEST (RenderProgram, AnOutputThatIsNotAFileIsWrittenInPlaceOrRefused)
{
    TempFolder folder;
    const auto input = folder / "in.wav";
    writeNoiseWav (input, {1, 2, 48000, 16}, 4800, 4800);

    enum class Made
    {
        link,
        fifo,
        socket
    };

    enum class Written
    {
        nowhere,
        toTheFifo,
        toStandardOutput
    };

    struct Case
    {
        const char* name;
        Made made;
        std::string linkTarget;
        Written written;
        std::string error; // after "corvane-render: 'OUT': "; empty when it succeeds
    };

    const Case cases[] = {
        {"the null device", Made::link, "/dev/null", Written::nowhere, ""},
        {"a full device", Made::link, "/dev/full", Written::nowhere, "cannot write the file (No space left on device)"},
        {"a FIFO", Made::fifo, "", Written::toTheFifo, ""},
        {"standard output, a pipe", Made::link, "/proc/self/fd/1", Written::toStandardOutput, ""},
        {"a socket", Made::socket, "", Written::nowhere, "is a socket, not a file"},
        {"a link to nothing", Made::link, folder / "nothing.wav", Written::nowhere,
         "is a symbolic link to a file that does not exist"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto output = folder / "out";
        std::filesystem::remove (output);

        if (c.made == Made::link)
        {
            std::filesystem::create_symlink (c.linkTarget, output);
        }
        else if (c.made == Made::fifo)
        {
            ASSERT_EQ (::mkfifo (output.c_str(), 0600), 0);
        }
        else
        {
            const int s = ::socket (AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy (address.sun_path, output.c_str(), sizeof (address.sun_path) - 1);
            ASSERT_EQ (::bind (s, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);
            ::close (s);
        }

        const auto typeBefore = fileType (output);
        std::optional<FifoDrain> drain;

        if (c.made == Made::fifo)
            drain.emplace (output);

        const auto result = run (program, {input, output});
        const auto fifoBytes = drain ? drain->finish() : std::string();

        EXPECT_EQ (fileType (output), typeBefore);
        EXPECT_EQ (sortedEntries (folder), (std::vector<std::string>{"in.wav", "out"}));

        if (!c.error.empty())
        {
            EXPECT_TRUE (result.exitedWith (1));
            EXPECT_EQ (result.err, "corvane-render: '" + output + "': " + c.error + "\n");
            EXPECT_EQ (result.out, "");
            continue;
        }

        ASSERT_TRUE (result.exitedWith (0)) << result.err;

        // The summary never mixes with the audio: it goes to standard error when standard output
        // is the output.
        const auto& summary = c.written == Written::toStandardOutput ? result.err : result.out;
        EXPECT_EQ (nlohmann::json::parse (summary).at ("latency_samples"), 557) << summary;

        if (c.written != Written::nowhere)
        {
            const auto rendered = folder / "rendered.wav";
            const auto& bytes = c.written == Written::toTheFifo ? fifoBytes : result.out;
            std::ofstream (rendered, std::ios::binary)
                .write (bytes.data(), static_cast<std::streamsize> (bytes.size()));
            EXPECT_EQ (framesIn (rendered), 4800u);
            std::filesystem::remove (rendered);
        }
    }

    struct stat status
    {
    };
    ASSERT_EQ (::stat ("/dev/null", &status), 0);
    EXPECT_TRUE (S_ISCHR (status.st_mode));
}

// A reader that goes away ends the render as a signal does: the private folder is removed and
// the program ends by SIGPIPE, as a pipeline expects.
TEST (RenderProgram, AFifoReaderThatLeavesEndsTheRenderCleanly)
{
    TempFolder folder;
    TempFolder tmpdir;
    const auto input = folder / "long.wav";
    writeSilentWav (input, {1, 2, 48000, 16}, 48000ull * 1200);
    const auto output = folder / "out.fifo";
    ASSERT_EQ (::mkfifo (output.c_str(), 0600), 0);

    const int fd = ::open (output.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    Child child (program, {input, output}, tmpdir.folder.string());

    // Some of the render arrives, then the reader closes.
    size_t received = 0;
    const auto start = std::chrono::steady_clock::now();

    while (received < 100000 && std::chrono::steady_clock::now() - start < std::chrono::seconds (30))
    {
        char buffer[65536];
        const auto n = ::read (fd, buffer, sizeof (buffer));
        received += n > 0 ? static_cast<size_t> (n) : 0;

        if (n <= 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    ::close (fd);
    EXPECT_GE (received, 100000u);

    if (!child.endsWithin (std::chrono::seconds (10)))
        ::kill (child.pid, SIGKILL);

    const auto result = child.finish();
    EXPECT_TRUE (result.killedBy (SIGPIPE)) << result.err;
    EXPECT_EQ (tmpdir.entries(), std::vector<std::string>{});
    EXPECT_EQ (fileType (output), static_cast<mode_t> (S_IFIFO));
    EXPECT_EQ (sortedEntries (folder), (std::vector<std::string>{"long.wav", "out.fifo"}));
}

// The input is a FIFO whose writer stops writing and never closes; the signal must still end
// the render. A renderer that waits for the writer is released after the check, so a failing
// run fails rather than hangs.
TEST (RenderProgram, AStopSignalEndsTheRenderWhileAPipeInputStalls)
{
    struct Case
    {
        const char* name;
        int signal;
        bool writerOpens;
        size_t framesBeforeTheStall; // of a 48 kHz stereo 16-bit file announcing 10 s
        bool headerComplete;
    };

    const Case cases[] = {
        {"no writer yet", SIGINT, false, 0, false},
        {"stalls in the header", SIGTERM, true, 0, false},
        {"stalls in the audio", SIGINT, true, 20000, true},
        {"stalls in the audio, terminal closed", SIGHUP, true, 20000, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TempFolder folder;
        TempFolder tmpdir;
        const auto input = folder / "in.fifo";
        ASSERT_EQ (::mkfifo (input.c_str(), 0600), 0);

        Child child (program, {input, folder / "out.wav"}, tmpdir.folder.string());
        int writer = -1;

        if (c.writerOpens)
        {
            writer = openFifoForWriting (input, std::chrono::seconds (30));
            ASSERT_GE (writer, 0);
            const WavLayout layout{1, 2, 48000, 16};
            auto bytes = wavHeader (layout, 48000 * 10 * 4);

            if (!c.headerComplete)
                bytes.resize (20);

            bytes.append (c.framesBeforeTheStall * 4, '\0');
            ASSERT_EQ (::write (writer, bytes.data(), bytes.size()), static_cast<ssize_t> (bytes.size()));
        }

        // Rendering has begun once the private folder is there; before the audio, there is
        // nothing to see, so the signal comes after a pause.
        if (c.headerComplete)
        {
            const auto start = std::chrono::steady_clock::now();

            while (tmpdir.entries().empty() && std::chrono::steady_clock::now() - start < std::chrono::seconds (30))
                std::this_thread::sleep_for (std::chrono::milliseconds (1));

            ASSERT_FALSE (tmpdir.entries().empty()) << "the render never started";
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (300));
        ::kill (child.pid, c.signal);
        const bool ended = child.endsWithin (std::chrono::seconds (5));

        if (writer < 0)
            writer = openFifoForWriting (input, std::chrono::milliseconds (100));

        ::close (writer);
        const auto result = child.finish();

        EXPECT_TRUE (ended) << "still running 5 s after the signal";
        EXPECT_TRUE (result.killedBy (c.signal)) << result.err;
        EXPECT_EQ (tmpdir.entries(), std::vector<std::string>{});
        EXPECT_EQ (folder.entries(), std::vector<std::string>{"in.fifo"});
    }
}

// The output is the input, by its name or through a link: refused, both named, unless asked for.
// Asked for, the file named as the output receives the render; a hard link's other name keeps the
// original.
TEST (RenderProgram, AnOutputThatIsTheInputIsReplacedOnlyWhenAskedTo)
{
    struct Case
    {
        const char* name;
        const char* outputName; // made as a link to in.wav unless it is in.wav
        bool hardLink;
        bool overwrite;
        bool inputReplaced; // in.wav holds the render afterwards
    };

    const Case cases[] = {
        {"the same name", "in.wav", false, false, false},
        {"a hard link", "hard.wav", true, false, false},
        {"a symbolic link", "soft.wav", false, false, false},
        {"the same name, asked for", "in.wav", false, true, true},
        {"a hard link, asked for", "hard.wav", true, true, false},
        {"a symbolic link, asked for", "soft.wav", false, true, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TempFolder folder;
        const auto input = folder / "in.wav";
        const auto output = folder / c.outputName;
        writeNoiseWav (input, {1, 2, 44100, 16}, 4410, 4410);
        const auto original = readAll (input);

        if (output != input)
        {
            if (c.hardLink)
                std::filesystem::create_hard_link (input, output);
            else
                std::filesystem::create_symlink ("in.wav", output);
        }

        const auto entries = sortedEntries (folder);
        const auto outputType = fileType (output);
        std::vector<std::string> arguments{input, output};

        if (c.overwrite)
            arguments.push_back ("--overwrite-input");

        const auto result = run (program, arguments);
        EXPECT_EQ (sortedEntries (folder), entries);
        EXPECT_EQ (fileType (output), outputType);

        if (!c.overwrite)
        {
            EXPECT_TRUE (result.exitedWith (1));
            EXPECT_EQ (result.err, "corvane-render: '" + output + "': is the same file as the input '" + input +
                                       "' (--overwrite-input replaces it)\n");
            EXPECT_TRUE (readAll (input) == original) << "the input changed";
            continue;
        }

        ASSERT_TRUE (result.exitedWith (0)) << result.err;
        EXPECT_EQ (readAll (input) == original, !c.inputReplaced);
        EXPECT_EQ (framesIn (output), 4410u);
        EXPECT_TRUE (readAll (output) != original) << "the output is not the render";
    }
}

// The temporary output never takes a name that exists, so it neither destroys an input called
// like it nor is shared by two renders to one output.
TEST (RenderProgram, TheTemporaryOutputIsTheRendersOwn)
{
    TempFolder folder;

    {
        SCOPED_TRACE ("an input named like the temporary output");
        const auto input = folder / "song.wav.partial";
        writeNoiseWav (input, {1, 1, 48000, 16}, 4800, 4800);
        const auto original = readAll (input);

        const auto result = run (program, {input, folder / "song.wav"});
        ASSERT_TRUE (result.exitedWith (0)) << result.err;
        EXPECT_TRUE (readAll (input) == original) << "the input changed";
        EXPECT_EQ (framesIn (folder / "song.wav"), 4800u);
        EXPECT_EQ (sortedEntries (folder), (std::vector<std::string>{"song.wav", "song.wav.partial"}));
    }

    {
        SCOPED_TRACE ("two renders to one output at once");
        const auto loud = folder / "loud.wav";
        const auto quiet = folder / "quiet.wav";
        writeNoiseWav (loud, {1, 2, 48000, 16}, 48000 * 20, 48000 * 20);
        writeSilentWav (quiet, {1, 2, 48000, 16}, 48000 * 15);

        ASSERT_TRUE (run (program, {loud, folder / "loud-alone.wav"}).exitedWith (0));
        ASSERT_TRUE (run (program, {quiet, folder / "quiet-alone.wav"}).exitedWith (0));

        const auto output = folder / "both.wav";
        Child first (program, {loud, output});
        Child second (program, {quiet, output});
        const auto firstResult = first.finish();
        const auto secondResult = second.finish();
        EXPECT_TRUE (firstResult.exitedWith (0)) << firstResult.err;
        EXPECT_TRUE (secondResult.exitedWith (0)) << secondResult.err;

        const auto rendered = readAll (output);
        EXPECT_TRUE (rendered == readAll (folder / "loud-alone.wav") ||
                     rendered == readAll (folder / "quiet-alone.wav"))
            << "the output is neither render whole (" << rendered.size() << " bytes)";

        for (const auto& name : folder.entries())
            EXPECT_EQ (name.find (".partial."), std::string::npos) << name;
    }
}

// RIFF asks for a pad byte after an odd-sized chunk; some writers leave it out. Such a file is
// read as it is, with a warning; when neither reading makes sense, the message names the chunk.
TEST (RenderProgram, AnOddChunkWithoutItsPadByteIsReadAsItIs)
{
    const WavLayout layout{1, 1, 48000, 16};
    auto format = wavHeader (layout, 0).substr (12, 24);
    std::string data = "data";
    putLittle (data, 480 * 2, 4);
    data.append (480 * 2, '\1');
    const std::string odd = std::string ("LIST") + std::string ("\3\0\0\0", 4) + "abc";

    struct Case
    {
        const char* name;
        std::string chunks;
        bool throughAFifo;
        std::string warning; // printed after "corvane-render: warning: 'IN': "
        std::string error;   // printed after "corvane-render: 'IN': "; empty when it renders
    };

    const std::string missingPad = "the 'LIST' chunk at byte 12 has an odd size (3) and no pad byte after it; "
                                   "read without one";
    const Case cases[] = {
        {"before the format", odd + format + data, false, missingPad, ""},
        {"before the format, through a FIFO", odd + format + data, true, missingPad, ""},
        {"after the format", format + odd + data, false,
         "the 'LIST' chunk at byte 36 has an odd size (3) and no pad byte after it; read without one", ""},
        {"before another chunk", odd + std::string ("JUNK\4\0\0\0wxyz", 12) + format + data, false, missingPad, ""},
        {"with its pad byte", odd + std::string (1, '\0') + format + data, false, "", ""},
        {"with neither reading", odd + std::string (9, '\x01') + format + data, false, "",
         "the chunk after the 'LIST' chunk at byte 12 is damaged"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TempFolder folder;
        const auto input = folder / (c.throughAFifo ? "in.fifo" : "in.wav");
        const auto output = folder / "out.wav";
        std::string bytes = "RIFF";
        putLittle (bytes, 4 + c.chunks.size(), 4);
        bytes += "WAVE" + c.chunks;
        std::thread feeder;

        if (c.throughAFifo)
        {
            ASSERT_EQ (::mkfifo (input.c_str(), 0600), 0);
            feeder = std::thread (
                [&]
                {
                    // Late, so the renderer finds a FIFO with no writer yet, which is not its end.
                    std::this_thread::sleep_for (std::chrono::milliseconds (200));
                    const int fd = openFifoForWriting (input, std::chrono::seconds (30));
                    [[maybe_unused]] const auto written = ::write (fd, bytes.data(), bytes.size());
                    ::close (fd);
                });
        }
        else
        {
            std::ofstream (input, std::ios::binary).write (bytes.data(), static_cast<std::streamsize> (bytes.size()));
        }

        const auto result = run (program, {input, output});

        if (feeder.joinable())
            feeder.join();

        if (!c.error.empty())
        {
            EXPECT_TRUE (result.exitedWith (1));
            EXPECT_EQ (result.err, "corvane-render: '" + input + "': " + c.error + "\n");
            EXPECT_FALSE (exists (output));
            continue;
        }

        ASSERT_TRUE (result.exitedWith (0)) << result.err;
        EXPECT_EQ (result.err,
                   c.warning.empty() ? "" : "corvane-render: warning: '" + input + "': " + c.warning + "\n");
        EXPECT_EQ (framesIn (output), 480u);
    }
}

// A value just below zero rounds to a negative zero, which JSON readers that keep the sign show
// as "-0.0": a 16-bit square wave at 32767 peaks at -0.0003 dBFS, passed through with Master Off.
TEST (RenderProgram, TheSummaryHoldsNoNegativeZero)
{
    TempFolder folder;
    const auto input = folder / "square.wav";
    {
        std::string bytes = wavHeader ({1, 1, 48000, 16}, 48000 * 2);

        for (int i = 0; i < 48000; ++i)
            putLittle (bytes, (i / 24) % 2 == 0 ? 32767u : static_cast<std::uint16_t> (-32767), 2);

        std::ofstream (input, std::ios::binary).write (bytes.data(), static_cast<std::streamsize> (bytes.size()));
    }

    struct Case
    {
        const char* name;
        std::vector<std::string> arguments;
    };

    const Case cases[] = {
        {"Master Off, a peak just under full scale", {input, folder / "out.wav", "--set", "power=Off"}},
        {"Master On", {input, folder / "out.wav"}},
        {"the demo, Master Off", {"--demo", folder / "out.wav", "--set", "power=Off"}},
    };

    const std::regex negativeZero (R"(-0(\.0*)?([,}]|$))");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto result = run (program, c.arguments);
        ASSERT_TRUE (result.exitedWith (0)) << result.err;
        EXPECT_FALSE (std::regex_search (result.out, negativeZero)) << result.out;
    }
}

// Every rate the plug-in runs at is rendered; just outside, the refusal says the range.
TEST (RenderProgram, RendersEveryRateThePluginRunsAt)
{
    struct Case
    {
        unsigned rate;
        bool rendered;
    };

    const Case cases[] = {{7999, false}, {8000, true}, {22050, true}, {384000, true}, {768000, true}, {768001, false}};
    TempFolder folder;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        const auto input = folder / "in.wav";
        const auto output = folder / "out.wav";
        std::filesystem::remove (output);
        writeNoiseWav (input, {1, 1, c.rate, 16}, c.rate / 20, c.rate / 20);

        const auto result = run (program, {input, output});

        if (c.rendered)
        {
            ASSERT_TRUE (result.exitedWith (0)) << result.err;
            WavReader rendered (output);
            EXPECT_EQ (rendered.getSampleRate(), c.rate);
            EXPECT_EQ (rendered.getDeclaredFrames(), c.rate / 20);
        }
        else
        {
            EXPECT_TRUE (result.exitedWith (1));
            EXPECT_EQ (result.err, "corvane-render: '" + input + "': sample rate " + std::to_string (c.rate) +
                                       " Hz is outside 8000 to 768000 Hz\n");
            EXPECT_FALSE (exists (output));
        }
    }

    const auto help = run (program, {"--help"});
    EXPECT_NE (help.out.find ("8 to 768 kHz"), std::string::npos);
}
} // namespace
