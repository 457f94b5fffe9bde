// corvane-render as a user runs it: each test starts the program and reads what it printed, what
// it left on disk and how it ended.

#include "tools/RenderTestSupport.h"
#include "tools/render/WavReader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace
{
using namespace render_test;

const std::string program = CORVANE_RENDER_PROGRAM;

bool exists (const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::exists (path, ignored);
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
        EXPECT_FALSE (exists (c.output + ".partial"));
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

    for (const int signal : {SIGTERM, SIGINT})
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
        EXPECT_FALSE (exists (output));
        EXPECT_FALSE (exists (output + ".partial"));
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
} // namespace
