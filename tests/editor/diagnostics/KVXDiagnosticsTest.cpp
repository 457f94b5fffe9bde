/*
 * Tests the diagnostics report the plug-in shows as a popup-menu item and copies as text. It
 * covers the load texts made from CPU-usage records, drawing time published as percent of a 60 Hz
 * frame, latency in milliseconds, layout and host names, and the short (menu) and long (copied)
 * report forms with their runs' styles. It also covers the menu item's paragraphs and painting,
 * and the reason line a window's report gives when its processor passes audio through. Most tests
 * build a Sources value, turn it into key/value pairs with collect, then into styled runs with
 * buildText, and compare the joined string. Tests that read preferences or paint set up JUCE's GUI
 * and a PrivateConfigFolder so nothing reaches the user's configuration.
 */
#include "framework/editor/diagnostics/KVXDiagnostics.h"
#include "framework/editor/menus/KVXPopupMenu.h"

#include "editor/PrefsTestSupport.h"
#include "framework/editor/menus/KVXEditorMenuDriver.h"
#include "framework/processor/audio/KVXChannelLayouts.h"
#include "processor/AUStyleHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

using namespace juce;

namespace
{
// Sets only the mean of a fresh record. The load texts read that mean, and LoadTexts shows that -1
// and NaN both read as no measurement yet.
std::unique_ptr<KVXCPUUsage> usageWithMean (float mean)
{
    auto usage = std::make_unique<KVXCPUUsage>();
    usage->meanPercent = mean;
    return usage;
}

/** The value run that follows a label run, "" when the label is absent. */
String valueAfter (const std::vector<KVXDiagnostics::TextRun>& runs, const String& label)
{
    // Testing i + 1 against the size keeps runs[i + 1] in range, and with unsigned sizes it still
    // ends at once for an empty or one-run list, where size() - 1 would wrap around.
    for (size_t i = 0; i + 1 < runs.size(); ++i)
        if (runs[i].text == label)
            return runs[i + 1].text;

    return {};
}

// A fully configured VST3 source set whose values the expected report texts follow from. For
// example, 64 samples of latency at 48 kHz is 1.33 ms, shown as "Latency: 64 (1 ms)", and a host
// scale of 2 is shown as "HiDPI: 2.00x".
KVXDiagnostics::Sources configuredSources()
{
    KVXDiagnostics::Sources s;
    s.format = "VST3";
    s.hasConfiguration = true;
    s.sampleRate = 48000.0;
    s.blockSize = 512;
    // Layouts are stored as codes, so the report must map them back to names, giving "Channels:
    // Mono -> Stereo".
    s.inputLayout = KVXChannelLayouts::layoutCodeForChannelSet (AudioChannelSet::mono());
    s.outputLayout = KVXChannelLayouts::layoutCodeForChannelSet (AudioChannelSet::stereo());
    s.latency = 64;
    s.hostScale = 2.0f;
    s.factoryPresets = 24;
    s.userPresets = 3;
    // "Unknown" makes hostName fall back to the executable's file name, so the long report shows
    // "DAW: carla".
    s.hostDescription = "Unknown";
    s.hostExecutable = "/opt/hosts/bin/carla";
    s.settingsUrl = [] { return String ("https://example.invalid/corvane-lim/3.15.0"); };
    s.physicalCores = 8;
    return s;
}
} // namespace

TEST (KVXDiagnostics, LoadTexts)
{
    struct Case
    {
        float mean;
        const char* processing;
        const char* drawing;
    };

    // The processing text keeps one decimal (3.46 becomes 3.5%), while the drawing text drops the
    // fraction (12.9 becomes 12%) and shows "< 1%" below one percent, even at 0.04. A negative or
    // NaN mean gives "Loading..." in both.
    const Case cases[] = {
        {-1.0f, "Loading...", "Loading..."},
        {3.46f, "3.5%", "3%"},
        {0.04f, "0.0%", "< 1%"},
        {0.7f, "0.7%", "< 1%"},
        {1.0f, "1.0%", "1%"},
        {12.9f, "12.9%", "12%"},
        {std::nanf (""), "Loading...", "Loading..."},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mean);
        const auto usage = usageWithMean (c.mean);
        EXPECT_EQ (KVXDiagnostics::processingLoadText (usage.get()), c.processing);
        EXPECT_EQ (KVXDiagnostics::drawingLoadText (usage.get()), c.drawing);
    }

    // A null record reads the same as one not yet measured.
    EXPECT_EQ (KVXDiagnostics::processingLoadText (nullptr), "Loading...");
    EXPECT_EQ (KVXDiagnostics::drawingLoadText (nullptr), "Loading...");
}

TEST (KVXDiagnostics, DrawingTimeBecomesPercentOfASixtyHertzFrame)
{
    // One millisecond in nanoseconds, so timestamps and durations share the unit the measurement
    // calls take.
    constexpr int64_t ms = 1000000; // ns

    struct Frame
    {
        int64_t durationNs; // -1: a frame that began and never ended (abandoned)
    };

    struct Case
    {
        const char* name;
        bool enabled;
        // The case that starts with count 7 still ends with count 1, which shows that a mean of -1
        // makes the next measurement discard the earlier count.
        float meanBefore; // -1: the record was just switched on
        int64_t countBefore;
        std::vector<Frame> frames;
        float published; // exact: every value here is a sum of binary fractions
        int64_t countAfter;
    };

    // A 60 Hz frame lasts 1000/60 ms, so 2 ms is 2 × 60 / 10 = 12 percent and 4 ms is 24. The mean
    // of the two frames is (12 + 24) / 2 = 18.
    const Case cases[] = {
        {"a frame of 2 ms records 12", true, -1.0f, 0, {{2 * ms}}, 12.0f, 1},
        {"the mean of 2 ms and 4 ms frames", true, -1.0f, 0, {{2 * ms}, {4 * ms}}, 18.0f, 2},
        {"switching on restarts the statistics", true, -1.0f, 7, {{4 * ms}}, 24.0f, 1},
        {"a frame that never ended is not counted", true, -1.0f, 0, {{-1}, {2 * ms}}, 12.0f, 1},
        {"switched off nothing is measured", false, -1.0f, 0, {{2 * ms}}, -1.0f, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVXCPUUsage usage;
        usage.enabled = c.enabled;
        usage.meanPercent = c.meanBefore;
        usage.count = c.countBefore;
        // Any nonzero start works, since only the differences between timestamps matter.
        int64_t now = 5000 * ms;

        for (const auto& frame : c.frames)
        {
            KVXDiagnostics::beginDrawingMeasurement (usage, now);

            // A negative duration begins a measurement and never ends it. The next begin takes its
            // place, so the abandoned frame adds nothing to the count.
            if (frame.durationNs >= 0)
            {
                now += frame.durationNs;
                KVXDiagnostics::endDrawingMeasurement (usage, now);
            }

            // A 16 ms gap keeps every begin after the previous end.
            now += 16 * ms;
        }

        // When the record is switched off, the mean stays at -1 and the count at 0.
        EXPECT_EQ (usage.meanPercent.load(), c.published);
        EXPECT_EQ (usage.count, c.countAfter);
    }

    // An end without a begin publishes nothing.
    KVXCPUUsage idle;
    idle.enabled = true;
    // Ending with no begin must not publish a frame measured from time zero, which would give a
    // huge percentage.
    KVXDiagnostics::endDrawingMeasurement (idle, 3 * ms);
    EXPECT_EQ (idle.meanPercent.load(), -1.0f);
}

TEST (KVXDiagnostics, LatencyMilliseconds)
{
    struct Case
    {
        const char* latency;
        const char* rateKHz;
        const char* expected;
    };

    // Latency is given in samples and the rate in kHz, so milliseconds are latency / rate. The
    // cases show fewer decimals as the value grows: 3/44.1 = 0.068 gives "0.07", 32/96 = 0.333
    // gives "0.3", and 64/48 = 1.33 gives "1". A zero rate or a "?" rate gives "?".
    const Case cases[] = {
        {"64", "48", "1"}, {"32", "96", "0.3"},   {"3", "44.1", "0.07"},
        {"0", "48", "0"},  {"4800", "48", "100"}, {"72", "48", "2"}, // 1.5 ms rounds away from zero
        {"64", "0", "?"},                                            // no sample rate: no finite milliseconds
        {"0", "0", "?"},   {"64", "?", "?"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (String (c.latency) + " @ " + c.rateKHz);
        EXPECT_EQ (KVXDiagnostics::latencyMilliseconds (c.latency, c.rateKHz), c.expected);
    }
}

TEST (KVXDiagnostics, LayoutNames)
{
    struct Case
    {
        AudioChannelSet set;
        const char* expected;
    };

    const Case cases[] = {
        {AudioChannelSet::mono(), "Mono"},
        {AudioChannelSet::stereo(), "Stereo"},
        {AudioChannelSet::quadraphonic(), "Quad"},
        {AudioChannelSet::create5point1(), "5.1"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        // ASSERT_GE stops the case if the set has no code, so layoutDescription is never asked
        // about a negative one.
        const auto code = KVXChannelLayouts::layoutCodeForChannelSet (c.set);
        ASSERT_GE (code, 0);
        EXPECT_EQ (KVXDiagnostics::layoutDescription (code), c.expected);
    }
}

TEST (KVXDiagnostics, HostName)
{
    struct Case
    {
        const char* description;
        const char* executable;
        const char* expected;
    };

    // A description other than "Unknown" wins. Otherwise the executable's last path part is used,
    // and when there is none, as with "" or "/", the result stays "Unknown".
    const Case cases[] = {
        {"REAPER", "/usr/bin/reaper", "REAPER"},
        {"Unknown", "/opt/hosts/bin/carla", "carla"},
        {"Unknown", "", "Unknown"},
        {"Unknown", "/", "Unknown"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.executable);
        EXPECT_EQ (KVXDiagnostics::hostName (c.description, c.executable), c.expected);
    }
}

TEST (KVXDiagnostics, BuildIdentifierIsSevenHexDigits)
{
    const auto id = KVXDiagnostics::buildIdentifier();
    EXPECT_EQ (id.length(), 7);
    // The identifier is streamed on failure, so a bad value shows in the test output.
    EXPECT_TRUE (id.containsOnly ("0123456789abcdef")) << id;
}

TEST (KVXDiagnostics, ReportsOfBothVariants)
{
    ScopedJuceInitialiser_GUI gui;
    const PrivateConfigFolder config;
    KVXUserPrefs prefs;

    // A fake machine: the stand-ins are read from it, not from this computer.
    const auto root = std::filesystem::path (config.config.getFullPathName().toStdString()) / "root";
    // KVXSystemInfo reads the files under this root. The expected "Model" line joins the vendor
    // and product names, and the "OS" line prefixes PRETTY_NAME with "Linux".
    std::filesystem::create_directories (root / "sys/class/dmi/id");
    std::filesystem::create_directories (root / "etc");
    std::filesystem::create_directories (root / "proc");
    std::ofstream (root / "sys/class/dmi/id/sys_vendor") << "ACME\n";
    std::ofstream (root / "sys/class/dmi/id/product_name") << "Box 9\n";
    std::ofstream (root / "etc/os-release") << "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n";
    std::ofstream (root / "proc/cpuinfo") << "model name\t: Fast CPU\n";

    auto sources = configuredSources();
    // A default KVXUserPrefs over the empty private folder gives the default values listed in the
    // Preferences block.
    sources.prefs = &prefs;
    sources.system = KVXSystemInfo (root);
    const auto processing = usageWithMean (3.46f);
    const auto drawing = usageWithMean (0.7f);
    // The build identifier is not a fixed value, so both expected texts splice in whatever it
    // returns.
    const auto id = KVXDiagnostics::buildIdentifier();

    // The menu form is the short one: a heading without "#", the pair lines, and the copy hint at
    // the end.
    const auto shortText = KVXDiagnostics::join (
        KVXDiagnostics::buildText (KVXDiagnostics::collect (sources, true), processing.get(), drawing.get(), true));
    EXPECT_EQ (shortText, "Corvane Limiter Info\n"
                          "Architecture: x86_64\n"
                          "Build: " +
                              id +
                              "\n"
                              "Channels: Mono -> Stereo\n"
                              "DSP Usage: 3.5%\n"
                              "GPU Usage: < 1%\n"
                              "Format: VST3\n"
                              "HiDPI: 2.00x\n"
                              "Latency: 64 (1 ms)\n"
                              "Max Buffer Size: 512\n"
                              "Version: 3.15.0\n"
                              "Click to Copy to Clipboard");

    // The copied form is Markdown: a "#" heading, then DAW, presets, sample rate and settings
    // lines, and "###" sections for system, preferences and tests.
    const auto longText = KVXDiagnostics::join (
        KVXDiagnostics::buildText (KVXDiagnostics::collect (sources, false), processing.get(), drawing.get(), false));
    EXPECT_EQ (longText, "# Corvane Limiter Info\n"
                         "Architecture: x86_64\n"
                         "Build: " +
                             id +
                             "\n"
                             "Channels: Mono -> Stereo\n"
                             "DSP Usage: 3.5%\n"
                             "GPU Usage: < 1%\n"
                             "DAW: carla\n"
                             "Format: VST3\n"
                             "HiDPI: 2.00x\n"
                             "Latency: 64 (1 ms)\n"
                             "Max Buffer Size: 512\n"
                             "Presets: 24 (Factory), 3 (User)\n"
                             "Version: 3.15.0\n"
                             "Sample Rate: 48 kHz\n"
                             "Settings: https://example.invalid/corvane-lim/3.15.0\n"
                             "\n### System Info\n"
                             "Model: ACME Box 9\n"
                             "OS: Linux Debian GNU/Linux 12 (bookworm)\n"
                             "Processor: Fast CPU\n"
                             "Processor Cores: 8\n"
                             "\n### Preferences\n"
                             "Advanced Pane: Closed in New Instances\n"
                             "Control Granularity: Standard\n"
                             "Dark Mode: Auto\n"
                             "Enable Hover Markers: Enabled\n"
                             "Enable Metering: Enabled\n"
                             "Enable Scroll Input: Enabled\n"
                             "Enable Tooltips: Enabled\n"
                             "GPU Acceleration: Enabled\n"
                             "Keyboard Focus: Single-Click\n"
                             "Language: None\n"
                             "Window Size: Standard (1.0x)\n"
                             "\n### Tests\n"
                             "Prefs Test: Passed\n");
}

TEST (KVXDiagnostics, WhatEachVariantLeavesOut)
{
    struct Case
    {
        const char* name;
        bool configured;
        bool forMenu;
        std::vector<const char*> present, absent;
        const char* processingError = ""; // why the processor passes the audio through
    };

    // While the audio passes through unprocessed both forms say why, right below the load.
    constexpr const char* reason = "cannot process at 4000 Hz with blocks of 512 frames (the sample rate is "
                                   "outside 8000 to 768000 Hz); the input passes through unprocessed";
    // With null records both loads read "Loading...", and the processing reason sits between the
    // DSP and GPU lines.
    constexpr const char* reasonLine = "DSP Usage: Loading...\nProcessing: cannot process at 4000 Hz with blocks of "
                                       "512 frames (the sample rate is outside 8000 to 768000 Hz); the input passes "
                                       "through unprocessed\nGPU Usage: ";

    const Case cases[] = {
        {"short",
         true,
         true,
         {"Latency: ", "Click to Copy to Clipboard"},
         {"DAW: ", "Presets: ", "Sample Rate: ", "Settings: ", "### System Info", "### Preferences", "### Tests",
          "Processing: "}},
        {"long", true, false, {"DAW: ", "Presets: ", "### Tests"}, {"Click to Copy to Clipboard", "Processing: "}},
        {"short without configuration", false, true, {"Channels: ?\n", "Max Buffer Size: ?\n"}, {"Latency: "}},
        {"long without configuration", false, false, {"Sample Rate: ? kHz\n", "Channels: ?\n"}, {"Latency: "}},
        {"short, passing through", true, true, {reasonLine, "Click to Copy to Clipboard"}, {}, reason},
        {"long, passing through", true, false, {reasonLine, "### Tests"}, {}, reason},
    };

    // One GUI and one configuration folder serve every case, because only the sources change
    // between cases.
    ScopedJuceInitialiser_GUI gui;
    const PrivateConfigFolder config;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto sources = configuredSources();
        // Without a configuration, rate, layouts and buffer size show "?" and the Latency line is
        // left out.
        sources.hasConfiguration = c.configured;
        sources.processingError = c.processingError;
        const auto text = KVXDiagnostics::join (
            KVXDiagnostics::buildText (KVXDiagnostics::collect (sources, c.forMenu), nullptr, nullptr, c.forMenu));

        for (const auto* part : c.present)
            EXPECT_TRUE (text.contains (part)) << part;
        for (const auto* part : c.absent)
            EXPECT_FALSE (text.contains (part)) << part;
    }

    // A missing key shows "?" with its suffix; the preference block shows "?" alone.
    const auto runs = KVXDiagnostics::buildText ({}, nullptr, nullptr, false);
    EXPECT_EQ (valueAfter (runs, "HiDPI: "), "?x");
    EXPECT_EQ (valueAfter (runs, "DSP Usage: "), "Loading...");
    EXPECT_TRUE (KVXDiagnostics::join (runs).contains ("### Preferences\n?\n"));
}

TEST (KVXDiagnostics, RunStyles)
{
    ScopedJuceInitialiser_GUI gui;
    // Only latency and sample rate are given, so Architecture has no value and its run is the "?"
    // being looked up.
    const auto runs = KVXDiagnostics::buildText ({{"latency", "64"}, {"sampleRate", "48"}}, nullptr, nullptr, true);

    struct Case
    {
        const char* text;
        int fontId, alignment;
    };

    // Headings and the copy hint use font 1 centred, labels use font 0 left-aligned, a missing
    // value uses font 2, and the latency's " (1 ms)" suffix uses font 1 left-aligned. All runs are
    // 14 points.
    const Case cases[] = {
        {"Corvane Limiter Info\n", 1, 1},     {"Architecture: ", 0, 0}, {"?", 2, 0}, {" (1 ms)", 1, 0},
        {"Click to Copy to Clipboard", 1, 1},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // find_if takes the first run with that text, which for "?" is the first missing value.
        const auto found = std::find_if (runs.begin(), runs.end(), [&] (const auto& r) { return r.text == c.text; });
        ASSERT_NE (found, runs.end());
        EXPECT_EQ (found->font.fontId, c.fontId);
        EXPECT_EQ (found->font.alignment, c.alignment);
        EXPECT_EQ (found->font.size, 14.0f);
    }
}

TEST (KVXDiagnostics, PreferenceTestFailsWhenTheStoreCannotBeWritten)
{
    struct Case
    {
        const char* name;
        bool writable;
        const char* expected;
    };

    const Case cases[] = {{"working store", true, "Passed"}, {"unwritable folder", false, "Failed"}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const PrivateConfigFolder config;

        // PrivateConfigFolder::folder is the config folder's "Quintrel" child, so a file of that
        // name blocks the preference store.
        if (!c.writable)
        {
            // A regular file where the folder should be: no user, not even root, can create it.
            ASSERT_TRUE (config.config.createDirectory().wasOk());
            ASSERT_TRUE (config.config.getChildFile ("Quintrel").replaceWithText ("not a folder"));
        }

        // collect writes and reads the preference store as it gathers the keys, and reports the
        // outcome under "prefsTest".
        EXPECT_EQ (KVXDiagnostics::collect (configuredSources(), true).at ("prefsTest"), c.expected);
    }
}

TEST (KVXDiagnostics, MenuSwitchesTheRecordsOnAndCopiesOnClick)
{
    ScopedJuceInitialiser_GUI gui;
    const PrivateConfigFolder config;
    auto processing = std::make_shared<KVXCPUUsage>();
    auto drawing = std::make_shared<KVXCPUUsage>();
    processing->meanPercent = 5.0f;
    drawing->meanPercent = 5.0f;
    // Counts calls to the copy callback, which a click on the item must make exactly once.
    int copies = 0;

    auto menu = KVXDiagnostics::getPopupMenu (KVXDiagnostics::collect (configuredSources(), true), processing, drawing,
                                              [&copies] { ++copies; });

    // Measuring starts afresh when the menu is built: "Loading..." until the first measurement.
    for (const auto& record : {processing, drawing})
    {
        EXPECT_TRUE (record->enabled.load());
        EXPECT_EQ (record->meanPercent.load(), -1.0f);
    }

    PopupMenu::MenuItemIterator it (menu, false);
    ASSERT_TRUE (it.next());
    EXPECT_EQ (it.getItem().itemID, KVXDiagnostics::itemId);
    // The menu's only item wraps the report in a KVXPopupMenu::CustomComponent, which carries the
    // dismiss delay and the item's ideal size.
    auto* wrapper = dynamic_cast<KVXPopupMenu::CustomComponent*> (it.getItem().customComponent.get());
    ASSERT_NE (wrapper, nullptr);
    EXPECT_EQ (wrapper->dismissDelayMs, KVXDiagnostics::dismissDelayMs);
    EXPECT_GT (wrapper->idealWidth, 0);
    EXPECT_GT (wrapper->idealHeight, 0);
    EXPECT_FALSE (it.next()) << "one item only";

    auto& content = wrapper->getContent();
    const MouseEvent click (Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, ModifierKeys::leftButtonModifier,
                            MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &content, &content,
                            Time::getCurrentTime(), {5.0f, 5.0f}, Time::getCurrentTime(), 1, false);
    content.mouseDown (click);
    EXPECT_EQ (copies, 1);

    // The records outlive the menu's weak references; the menu must not keep them.
    menu = PopupMenu();
    // A use count of 1 means that once the menu is replaced, only the test's own pointer holds the
    // record.
    EXPECT_EQ (processing.use_count(), 1);
}

TEST (KVXDiagnostics, ParagraphsOfTheMenu)
{
    ScopedJuceInitialiser_GUI gui;
    const PrivateConfigFolder config;
    const auto processing = usageWithMean (3.46f);
    const auto drawing = usageWithMean (-1.0f);

    auto unconfigured = configuredSources();
    unconfigured.hasConfiguration = false;

    using Runs = std::vector<KVXDiagnostics::TextRun>;
    const KVXFont left (0, 0xff000000, 0, 0xff111111, 0, 14.0f);
    // The two fonts differ in alignment, 0 and 1, which the hand-made cases expect back from their
    // paragraphs.
    const KVXFont centred (1, 0xff000000, 1, 0xff111111, 0, 14.0f);

    struct Case
    {
        const char* name;
        Runs runs;
        std::vector<int> alignments; // one per paragraph
        std::vector<size_t> lines;   // at a width no line reaches
    };

    // The 10 pair lines are Architecture, Build, Channels, DSP, GPU, Format, HiDPI, Latency, Max
    // Buffer Size and Version. Without a configuration the Latency line goes, leaving 9.
    const Case cases[] = {
        // Heading, the pair lines, the copy hint: the pairs' last line end goes, so no empty line.
        {"configured short report",
         KVXDiagnostics::buildText (KVXDiagnostics::collect (configuredSources(), true), processing.get(),
                                    drawing.get(), true),
         {1, 0, 1},
         {1, 10, 1}},
        {"no configuration: no latency line",
         KVXDiagnostics::buildText (KVXDiagnostics::collect (unconfigured, true), nullptr, nullptr, true),
         {1, 0, 1},
         {1, 9, 1}},
        {"no runs", {}, {}, {}},
        {"one alignment is one paragraph", {{"a\n", left}, {"b", left}, {"\n", left}}, {0}, {2}},
        {"a last run without a line end stays whole", {{"a\n", left}, {"b", centred}}, {0, 1}, {1, 1}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Consecutive runs with the same alignment become one paragraph, so a report of centred,
        // left and centred runs yields three.
        auto paragraphs = KVXDiagnostics::buildParagraphs (c.runs, 0xff123456);
        ASSERT_EQ (paragraphs.size(), c.alignments.size());

        for (size_t i = 0; i < paragraphs.size(); ++i)
        {
            SCOPED_TRACE (i);
            EXPECT_EQ (paragraphs[i].getAlignment(), c.alignments[i]);
            // A width of 1000 is wide enough that no line wraps, so lineNumber counts only the
            // line ends.
            paragraphs[i].layout (1000.0f);
            ASSERT_NE (paragraphs[i].getParagraph(), nullptr);
            EXPECT_EQ (paragraphs[i].getParagraph()->lineNumber(), c.lines[i]);
        }
    }
}

TEST (KVXDiagnostics, TheMenuItemPaintsTheReportAndThenTheCopiedNotice)
{
    ScopedJuceInitialiser_GUI gui;
    const PrivateConfigFolder config;
    auto processing = std::make_shared<KVXCPUUsage>();
    auto drawing = std::make_shared<KVXCPUUsage>();
    const auto shortReport = KVXDiagnostics::collect (configuredSources(), true);

    auto menu = KVXDiagnostics::getPopupMenu (shortReport, processing, drawing, [] {});
    PopupMenu::MenuItemIterator it (menu, false);
    ASSERT_TRUE (it.next());
    auto& content = dynamic_cast<KVXPopupMenu::CustomComponent&> (*it.getItem().customComponent).getContent();
    const int width = content.getWidth(), height = content.getHeight();

    // Sized so no line wraps: every paragraph keeps its line count in the content's own width.
    auto paragraphs = KVXDiagnostics::buildParagraphs (
        KVXDiagnostics::buildText (shortReport, processing.get(), drawing.get(), true), 0);
    ASSERT_EQ (paragraphs.size(), 3u);
    // The 16 is two gaps of 8, one between each pair of the three paragraphs.
    float reportHeight = 16.0f; // the two gaps between the three paragraphs

    for (auto& paragraph : paragraphs)
    {
        paragraph.layout (1000.0f);
        const auto lines = paragraph.getParagraph()->lineNumber();
        reportHeight += paragraph.getParagraph()->getHeight();
        // Laying out again at the content's width less 4 must keep the line count; otherwise the
        // item would be too narrow and its lines would wrap.
        paragraph.layout (static_cast<float> (width - 4));
        EXPECT_EQ (paragraph.getParagraph()->lineNumber(), lines);
    }

    // The item's height is the unwrapped report height, truncated, plus 4.
    EXPECT_EQ (height, static_cast<int> (reportHeight) + 4);

    // The loop left paragraph 0 laid out at the narrower width, so it is laid out at 1000 again
    // before its height is read.
    paragraphs[0].layout (1000.0f);
    const float headingHeight = paragraphs[0].getParagraph()->getHeight();
    const auto text = content.findColour (PopupMenu::textColourId);
    const auto background = content.findColour (PopupMenu::backgroundColourId);

    const auto paintContent = [&]
    {
        Image image (Image::ARGB, width, height, true);
        Graphics g (image);
        content.paint (g);
        return image;
    };

    // The faint rule between heading and pairs: about 0x26 of alpha in all, in the text colour,
    // spread over the rows around 4 points below the heading (4 in from the content's edge).
    const int ruleRow = static_cast<int> (4.0f + headingHeight + 4.0f);
    const auto ruleAlpha = [ruleRow, width] (const Image& image)
    {
        int sum = 0;

        // Five rows around the rule are summed, because an antialiased thin line can spread its
        // alpha over neighbouring rows.
        for (int y = ruleRow - 2; y <= ruleRow + 2; ++y)
            sum += image.getPixelAt (width / 2, y).getAlpha();

        return sum;
    };

    const auto report = paintContent();
    EXPECT_NEAR (ruleAlpha (report), 0x26, 6);
    EXPECT_NEAR (report.getPixelAt (width / 2, ruleRow).getRed(), text.getRed(), 8);

    // After a click only the notice shows, over the menu's background at alpha 0xe6.
    const MouseEvent click (Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, ModifierKeys::leftButtonModifier,
                            MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &content, &content,
                            Time::getCurrentTime(), {5.0f, 5.0f}, Time::getCurrentTime(), 1, false);
    // The click switches the item from the report to the copied notice.
    content.mouseDown (click);
    const auto copied = paintContent();

    // Two corners and the rule's old place all show the translucent background, so no part of the
    // report is still drawn.
    for (const auto& [x, y] : {std::pair{1, 1}, std::pair{width / 2, ruleRow}, std::pair{width - 2, height - 2}})
    {
        SCOPED_TRACE (testing::Message() << x << ", " << y);
        const auto pixel = copied.getPixelAt (x, y);
        EXPECT_EQ (pixel.getAlpha(), 0xe6);
        EXPECT_NEAR (pixel.getRed(), background.getRed(), 2);
        EXPECT_NEAR (pixel.getGreen(), background.getGreen(), 2);
        EXPECT_NEAR (pixel.getBlue(), background.getBlue(), 2);
    }

    // The notice's text (it may wrap to two lines) is centred in the item: text-coloured pixels
    // near the middle, none in the top rows the report's heading used to fill.
    const auto textPixels = [&copied, width] (int top, int bottom)
    {
        int count = 0;

        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < width; ++x)
                count += copied.getPixelAt (x, y) != copied.getPixelAt (1, 1) ? 1 : 0;

        return count;
    };

    EXPECT_GT (textPixels (height / 2 - 20, height / 2 + 20), 0);
    EXPECT_EQ (textPixels (0, ruleRow), 0);
}

// The report a window gives for its processor: prepared at a rate the limiter cannot run at, the
// processor passes the audio through, and both forms of the report give the processor's reason.
TEST (KVXDiagnostics, AWindowsReportSaysWhyItsProcessorPassesTheAudioThrough)
{
    struct Case
    {
        double rate;
        bool passesThrough;
    };

    // 8000 and 768000 Hz are the edges of the accepted range and are accepted; 4000 and 800000 Hz
    // lie outside it.
    const Case cases[] = {{4000.0, true}, {8000.0, false}, {48000.0, false}, {768000.0, false}, {800000.0, true}};

    ScopedJuceInitialiser_GUI gui;
    useTemporaryHome();
    const PrivateConfigFolder config;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        KVXAudioProcessor processor;
        AUStyleHost host (processor);
        // Preparing through the host at the case's rate with blocks of 512 is what sets or clears
        // the processor's error.
        host.prepare (c.rate, 512);
        const auto reason = processor.getProcessingError();
        ASSERT_EQ (reason.isNotEmpty(), c.passesThrough) << reason;

        KVXAudioProcessorEditor editor (processor);

        for (const bool forMenu : {true, false})
        {
            // The sources come from the window's menu driver, so the report carries the same
            // processing error the processor holds.
            const auto text = KVXDiagnostics::join (KVXDiagnostics::buildText (
                KVXDiagnostics::collect (editor.getMenuDriver().diagnosticsSources(), forMenu), nullptr, nullptr,
                forMenu));

            EXPECT_EQ (text.contains ("Processing: "), c.passesThrough) << text;

            if (c.passesThrough)
            {
                // The reason must appear whole and end its line, as the report prints it.
                EXPECT_TRUE (text.contains ("Processing: " + reason + "\n")) << text;
            }
        }
    }
}
