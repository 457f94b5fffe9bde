#pragma once

#include "framework/editor/prefs/KVXUserPrefs.h"
#include "framework/processor/audio/KVXCPUUsage.h"
#include "framework/ui/text/fonts/KVXFont.h"
#include "framework/ui/text/lines/KVXParagraph.h"
#include "platform/sysinfo/KVXSystemInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace juce
{
/** The diagnostics report of the plug-in window: a short form shown live in the menus and a long
    form put on the clipboard for support requests. Collecting gathers key/value texts (and runs
    the preference-store test); building turns them and the two load records into styled runs.
    Message thread (collecting touches the preference store and the clipboard's owner); building
    and the text helpers are pure and may run anywhere.
*/
class KVXDiagnostics
{
public:
    /** Key to value text ("architecture", "version", "latency", ...). */
    using Map = std::map<std::string, String>;

    /** One styled piece of report text; line ends are part of the text. */
    struct TextRun
    {
        String text;
        KVXFont font;
    };

    /** What the window knows when a report is collected. */
    struct Sources
    {
        String format;                 /**< "VST3", "LV2", "Standalone" (the wrapper's description). */
        bool hasConfiguration = false; /**< The four running values below are known. */
        double sampleRate = 0.0;       /**< Host rate, Hz. */
        int blockSize = 0;             /**< Host's largest block. */
        int inputLayout = -1;          /**< Layout code of the main input. */
        int outputLayout = -1;         /**< Layout code of the main output. */
        int latency = 0;               /**< Reported latency, samples. */
        String processingError;        /**< Why the audio passes through unprocessed; empty while it is processed. */
        float hostScale = 1.0f;        /**< The host's scale factor for the window. */
        int factoryPresets = 0;
        int userPresets = 0;

        // Long report only.
        String hostDescription;              /**< JUCE's name for the host ("Unknown" when it has none). */
        String hostExecutable;               /**< Full path of the host program; may be empty. */
        std::function<String()> settingsUrl; /**< The current settings address; asked for only by the long report. */
        const KVXUserPrefs* prefs = nullptr;
        KVXSystemInfo system; /**< Where model, system and processor are read. */
        int physicalCores = 0;
    };

    /** The short (`forMenu`) or long key/value map. Writes and reads the shared store key
        "Diagnostic" for the "prefsTest" entry in both forms. Message thread. */
    static Map collect (const Sources& sources, bool forMenu);

    /** The report as styled runs; a missing key shows "?". Either record may be null. */
    static std::vector<TextRun> buildText (const Map& diagnostics, const KVXCPUUsage* processing,
                                           const KVXCPUUsage* drawing, bool forMenu);

    /** The runs' texts, in order: the clipboard form. */
    static String join (const std::vector<TextRun>& runs);

    /** The runs as the menu draws them: consecutive runs of one alignment form one paragraph,
        which loses its final line end; every run takes `colour` (ARGB). Not laid out. Message
        thread (the paragraphs belong to the thread that paints them). */
    static std::vector<KVXParagraph> buildParagraphs (const std::vector<TextRun>& runs, uint32 colour);

    /** The short commit the program was configured from; "0000000" outside a git checkout. */
    static String buildIdentifier();

    /** A layout code's channel-set name, "Quadraphonic" shortened to "Quad", " Surround" dropped. */
    static String layoutDescription (int layoutCode);

    /** "3.5%" from the processing record's mean; "Loading..." when none is measured yet. */
    static String processingLoadText (const KVXCPUUsage* processing);

    /** "12%" or "< 1%" from the drawing record's mean; "Loading..." when none is measured yet. */
    static String drawingLoadText (const KVXCPUUsage* drawing);

    /** Starts timing one frame of the window's drawing while the record is enabled; a mean of -1
        (the record was just switched on) restarts the statistics. The thread that draws: the
        OpenGL render thread, or the message thread while the window paints in software. */
    static void beginDrawingMeasurement (KVXCPUUsage& drawing, int64_t nowNs) noexcept;

    /** Ends a started timing: the frame time in percent of a 60 Hz frame (2 ms gives 12) joins
        the running mean, which is published. Without a start nothing happens. Same thread. */
    static void endDrawingMeasurement (KVXCPUUsage& drawing, int64_t nowNs) noexcept;

    /** The latency in milliseconds as the report writes it ("1", "0.3", "0.07"); "?" when the
        sample rate gives no finite value. */
    static String latencyMilliseconds (const String& latencySamples, const String& sampleRateKHz);

    /** The host's name: JUCE's description, or the executable's file name when JUCE calls the host
        "Unknown" and a path is known. */
    static String hostName (const String& description, const String& executablePath);

    /** One "Title: label\n" line per preference, sorted by title. */
    static String preferenceBlock (const KVXUserPrefs& prefs);

    /** Writes the time into the shared store and reads it back: true when the store kept it. */
    static bool preferenceStoreWorks();

    /** The text shown after a click on the report. */
    static constexpr const char* copiedText = "Diagnostics copied to clipboard";

    /** The one menu item's result id; the dispatcher ignores it. */
    static constexpr int itemId = 351;

    /** How long after the click every menu closes, milliseconds. */
    static constexpr int dismissDelayMs = 850;

    /** A menu of one custom item showing the short report live; a click runs `onCopy`, shows
        `copiedText` and closes the menus `dismissDelayMs` later. Switches both records on (mean
        reset to "not measured"). Message thread. */
    static PopupMenu getPopupMenu (Map shortReport, std::shared_ptr<KVXCPUUsage> processing,
                                   std::shared_ptr<KVXCPUUsage> drawing, std::function<void()> onCopy);
};
} // namespace juce
