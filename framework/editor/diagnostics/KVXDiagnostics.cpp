/*
 * Produces the diagnostics report. collect gathers key/value texts from the window's Sources;
 * buildText writes them, together with two load records, as styled runs; and buildParagraphs
 * groups those runs into paragraphs by alignment. ReportContent is the popup item: it measures the
 * short report once, rebuilds the runs from the live records on each paint, and after a click
 * shows a copied notice. Drawing load is timed by pairing beginDrawingMeasurement and
 * endDrawingMeasurement around each frame; getPopupMenu switches both records on and resets their
 * means.
 */
#include "framework/editor/diagnostics/KVXDiagnostics.h"

#include "framework/editor/menus/KVXPopupMenu.h"
#include "framework/editor/prefs/KVXPrefsEntry.h"
#include "framework/processor/audio/KVXChannelLayouts.h"
#include "framework/ui/skia/KVXSkiaJuceComponent.h"
#include "product/parameters/QNT0007Constants.h"

#include <sys/time.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#ifndef CORVANE_BUILD_ID
// Fallback build id when none is defined at compile time.
#define CORVANE_BUILD_ID "0000000"
#endif

namespace juce
{
namespace sk = corvane::sk;

namespace
{
// Shown while a record's mean is negative, that is, not yet measured.
constexpr const char* notMeasured = "Loading...";

/** The report's styles: copies of one base font that differ in id and alignment. */
struct Styles
{
    KVXFont base{0, 0xff000000, 0, 0xff111111, 0, 14.0f};

    // Makes a new font only when the id differs and otherwise copies the base; the alignment is
    // set in both cases.
    KVXFont with (int fontId, int alignment) const
    {
        auto font = base;

        if (font.fontId != fontId)
            font = KVXFont (fontId, base.textColour, alignment, base.outlineColour, base.outlineWidth, base.size);

        font.alignment = alignment;
        return font;
    }
};

// Appends styled runs to the caller's vector and reads keys from the caller's map; it holds
// references, so both must outlive it.
class RunWriter
{
public:
    RunWriter (const KVXDiagnostics::Map& d, std::vector<KVXDiagnostics::TextRun>& r) : diagnostics (d), runs (r) {}

    // Headings use font 1 with alignment 1 and end with their own line end.
    void heading (const String& text) { runs.push_back ({text + "\n", styles.with (1, 1)}); }
    void label (const String& text) { runs.push_back ({text, styles.with (0, 0)}); }
    void value (const String& text) { runs.push_back ({text, styles.with (2, 0)}); }
    void lineEnd() { runs.push_back ({"\n", styles.with (0, 0)}); }
    void italic (const String& text, int alignment) { runs.push_back ({text, styles.with (1, alignment)}); }
    void plain (const String& text) { runs.push_back ({text, styles.with (0, 0)}); }

    String lookUp (const std::string& key) const
    {
        const auto found = diagnostics.find (key);
        // A missing key reads as "?".
        return found != diagnostics.end() ? found->second : String ("?");
    }

    void pair (const String& labelText, const String& valueText)
    {
        label (labelText);
        value (valueText);
        lineEnd();
    }

    // For example, ("HiDPI: ", "scale", "x") with scale "2.00" writes the runs "HiDPI: ", "2.00x"
    // and "\n".
    void pairOf (const String& labelText, const std::string& key, const String& suffix = {})
    {
        pair (labelText, lookUp (key) + suffix);
    }

    bool has (const std::string& key) const { return diagnostics.count (key) != 0; }

private:
    const KVXDiagnostics::Map& diagnostics;
    std::vector<KVXDiagnostics::TextRun>& runs;
    Styles styles;
};

// A null record gives -1, the same marker as "not measured".
float meanOf (const KVXCPUUsage* usage) { return usage != nullptr ? usage->meanPercent.load() : -1.0f; }

/** The report's content: measures the short report once, then paints it from the live records,
    every text through paragraphs. */
class ReportContent : public Component
{
public:
    ReportContent (KVXDiagnostics::Map report, std::weak_ptr<KVXCPUUsage> processingRecord,
                   std::weak_ptr<KVXCPUUsage> drawingRecord, std::function<void()> copy)
        : diagnostics (std::move (report)), processing (std::move (processingRecord)),
          drawing (std::move (drawingRecord)), onCopy (std::move (copy))
    {
        // Measured once, at a width no line reaches, for the report as first built; later load
        // texts are laid out in the same box.
        float width = 0.0f, height = 0.0f;

        // Colour 0 serves only for measuring; paintSkia rebuilds the paragraphs with the real text
        // colour.
        for (auto& paragraph : KVXDiagnostics::buildParagraphs (currentRuns(), 0))
        {
            // The gap goes only between paragraphs, never before the first.
            if (height != 0.0f)
                height += paragraphGap;

            paragraph.layout (measuringWidth);

            // Paragraphs that are empty or have no layout add no width or height.
            if (const auto* laidOut = paragraph.getParagraph(); laidOut != nullptr && !paragraph.isEmpty())
            {
                width = std::max (width, laidOut->getLongestLine());
                height += laidOut->getHeight();
            }
        }

        // Adds a 20-pixel margin to the measured width; the component adds 4 more on each axis to
        // cover the 4-pixel translation used when painting.
        contentWidth = width + 20.0f;
        contentHeight = height;
        setSize (static_cast<int> (contentWidth) + 4, static_cast<int> (contentHeight) + 4);
    }

    void paint (Graphics& g) override
    {
        // The runs are rebuilt on every paint, so the load texts show the records' current means.
        runs = currentRuns();
        paintWithSkia (g, [this] (sk::SkCanvas* canvas) { paintSkia (canvas); },
                       {0.0f, 0.0f, static_cast<float> (getWidth()), static_cast<float> (getHeight())});
    }

    void paintSkia (sk::SkCanvas* canvas)
    {
        const auto text = findColour (PopupMenu::textColourId).getARGB();
        const auto width = static_cast<float> (getWidth());
        const auto height = static_cast<float> (getHeight());

        // After a click, a veil of the background colour at alpha 0xe6 and a centred notice
        // replace the report.
        if (copied)
        {
            sk::SkPaint veil;
            veil.setColor (static_cast<sk::SkColor> (
                findColour (PopupMenu::backgroundColourId).withAlpha (static_cast<uint8> (0xe6)).getARGB()));
            canvas->drawRect (sk::SkRect::MakeWH (width, height), veil);

            KVXParagraph notice;
            notice.resetBuilder (false);
            notice.addText (KVXDiagnostics::copiedText, KVXFont (1, text, 1, 0xff111111, 0, 18.0f));
            notice.layout (width - 20.0f);
            notice.paint (canvas, sk::SkRect::MakeWH (width, height), 1, 1);
            return;
        }

        auto paragraphs = KVXDiagnostics::buildParagraphs (runs, text);
        sk::SkPaint rule;
        rule.setAntiAlias (true);
        rule.setStroke (true);
        rule.setStrokeWidth (1.0f);
        // Divider rules use the text colour's RGB at alpha 0x26.
        rule.setColor (static_cast<sk::SkColor> ((text & 0x00ffffffu) | 0x26000000u));

        const int saved = canvas->save();
        canvas->translate (4.0f, 4.0f);
        const float right = width - 4.0f;
        float y = 0.0f;

        for (size_t i = 0; i < paragraphs.size(); ++i)
        {
            auto& paragraph = paragraphs[i];
            // Laid out at the width measured at construction, not the current component width.
            paragraph.layout (contentWidth);
            const auto* laidOut = paragraph.getParagraph();
            const float paragraphHeight = laidOut != nullptr && !paragraph.isEmpty() ? laidOut->getHeight() : 0.0f;

            // The rule sits 4 pixels below the previous paragraph, inside the 8-pixel gap.
            if (i != 0)
            {
                canvas->drawLine (0.0f, y + 4.0f, right - 4.0f, y + 4.0f, rule);
                y += paragraphGap;
            }

            paragraph.paint (canvas, sk::SkRect::MakeLTRB (0.0f, y, right, y + paragraphHeight), 1, 1);
            y += paragraphHeight;
        }

        // Restores the canvas state saved before the translation.
        canvas->restoreToCount (saved);
    }

    // Runs the copy callback, switches to the notice, then passes the click on to the parent in
    // the parent's coordinates.
    void mouseDown (const MouseEvent& event) override
    {
        if (onCopy)
            onCopy();

        copied = true;
        repaint();

        if (auto* parent = getParentComponent())
            parent->mouseDown (event.getEventRelativeTo (parent));
    }

    std::vector<KVXDiagnostics::TextRun> currentRuns() const
    {
        // An expired record locks to null, which buildText shows as "Loading...".
        const auto p = processing.lock();
        const auto d = drawing.lock();
        return KVXDiagnostics::buildText (diagnostics, p.get(), d.get(), true);
    }

    bool copied = false;

private:
    static constexpr float measuringWidth = 1000.0f;
    static constexpr float paragraphGap = 8.0f;

    const KVXDiagnostics::Map diagnostics;
    float contentWidth = 0.0f, contentHeight = 0.0f;
    std::vector<KVXDiagnostics::TextRun> runs;
    std::weak_ptr<KVXCPUUsage> processing, drawing;
    std::function<void()> onCopy;
};
} // namespace

//==============================================================================
String KVXDiagnostics::buildIdentifier() { return CORVANE_BUILD_ID; }

String KVXDiagnostics::layoutDescription (int layoutCode)
{
    // Shortens JUCE's channel-set description: "Quadraphonic" becomes "Quad" and " Surround" is
    // removed.
    return KVXChannelLayouts::channelSetForLayoutCode (layoutCode)
        .getDescription()
        .replace ("Quadraphonic", "Quad")
        .replace (" Surround", "");
}

String KVXDiagnostics::processingLoadText (const KVXCPUUsage* processing)
{
    const auto mean = meanOf (processing);
    // One decimal place: a mean of 3.46 gives "3.5%".
    return mean >= 0.0f ? String (static_cast<double> (mean), 1) + "%" : String (notMeasured);
}

String KVXDiagnostics::drawingLoadText (const KVXCPUUsage* drawing)
{
    const auto mean = meanOf (drawing);

    // The negated test also sends NaN to "Loading...".
    if (!(mean >= 0.0f))
        return notMeasured;

    const auto whole = std::floor (mean);
    // Whole percents are floored: 0.7 gives "< 1%", and 12.9 gives "12%".
    return whole < 1.0f ? String ("< 1%") : String (static_cast<int64> (whole)) + "%";
}

void KVXDiagnostics::beginDrawingMeasurement (KVXCPUUsage& drawing, int64_t nowNs) noexcept
{
    // A disabled record is not timed at all, and timing stays unset.
    if (!drawing.enabled.load())
        return;

    // A mean of -1 means the record was just switched on, so the sample count restarts and older
    // samples no longer count.
    if (drawing.meanPercent.load() == -1.0f)
        drawing.count = 0;

    drawing.start = nowNs;
    drawing.timing = true;
}

void KVXDiagnostics::endDrawingMeasurement (KVXCPUUsage& drawing, int64_t nowNs) noexcept
{
    if (!drawing.timing)
        return;

    drawing.timing = false;
    // Milliseconds, then percent of a 1/60 s frame.
    const auto x = static_cast<double> (nowNs - drawing.start) * 1e-6 * 60.0 * 0.1;
    drawing.addMeasurement (x);
}

String KVXDiagnostics::latencyMilliseconds (const String& latencySamples, const String& sampleRateKHz)
{
    auto latencyText = latencySamples.getCharPointer();
    auto rateText = sampleRateKHz.getCharPointer();
    const auto latency = static_cast<float> (CharacterFunctions::readDoubleValue (latencyText));
    const auto rate = static_cast<float> (CharacterFunctions::readDoubleValue (rateText));
    // Samples divided by kHz gives milliseconds: 256 samples at "48" kHz is 5.33 ms, written "5".
    const float ms = latency / rate;

    // A rate of 0 (or an unreadable one) has no finite answer; an integer cast would be undefined.
    if (!std::isfinite (ms))
        return "?";

    // Below 1 ms the number of decimals is ceil(-log10 ms): 0.3 keeps 1 ("0.3"), and 0.07 keeps 2
    // ("0.07").
    if (ms > 0.0f && ms < 1.0f)
        return String (static_cast<double> (ms), static_cast<int> (std::ceil (-std::log10 (ms))));

    // Zero, negative and values of 1 ms or more are rounded to whole milliseconds.
    return String (static_cast<int64> (std::round (ms)));
}

String KVXDiagnostics::hostName (const String& description, const String& executablePath)
{
    // Linux hosts are plain executables, not bundles: their file name is the best name there is.
    if (description == "Unknown" && executablePath.isNotEmpty())
    {
        const auto name = File::createFileWithoutCheckingPath (executablePath).getFileName();

        if (name.isNotEmpty())
            return name;
    }

    return description;
}

String KVXDiagnostics::preferenceBlock (const KVXUserPrefs& prefs)
{
    using P = KVXUserPrefs::Prefs;
    // The eleven preferences the report lists; their order here does not matter because they are
    // sorted below.
    std::vector<P> ids{P::language,     P::alwaysOpenAdvPane, P::granularity, P::doubleClickKeyEntry,
                       P::darkMode,     P::metering,          P::scrolling,   P::tooltips,
                       P::hoverMarkers, P::gpuAcceleration,   P::uiScale};

    const auto titleOf = [&prefs] (P id)
    {
        const auto found = prefs.idMap.find (id);
        return found != prefs.idMap.end() && found->second != nullptr ? found->second->getTitle() : std::string();
    };

    // Sorted by title. An id missing from the map sorts with an empty title and is then skipped by
    // the loop.
    std::sort (ids.begin(), ids.end(), [&] (P a, P b) { return titleOf (a) < titleOf (b); });

    String block;

    for (auto id : ids)
    {
        const auto found = prefs.idMap.find (id);

        if (found != prefs.idMap.end() && found->second != nullptr)
            block << String (found->second->getTitle()) << ": " << String (found->second->getCurrentLabel()) << "\n";
    }

    return block;
}

bool KVXDiagnostics::preferenceStoreWorks()
{
    timeval now{};
    gettimeofday (&now, nullptr);
    // The current time in whole seconds, going through milliseconds first.
    const long long seconds = (static_cast<long long> (now.tv_sec) * 1000 + now.tv_usec / 1000) / 1000;

    {
        // The writing domain lives in its own scope and is gone before a fresh domain reads the
        // value back.
        KVXPrefsDomain shared ("");
        KVXPrefsEntry (shared, "Diagnostic").setString (std::to_string (seconds));
    }

    KVXPrefsDomain shared ("");
    const auto read = std::atoll (KVXPrefsEntry (shared, "Diagnostic").getString().c_str());
    // Passes only when the number read back equals the one written.
    return read == seconds;
}

KVXDiagnostics::Map KVXDiagnostics::collect (const Sources& sources, bool forMenu)
{
    Map d;
    // The architecture is fixed text, not detected.
    d["architecture"] = "x86_64";
    d["version"] = String (QNT0007Constants::version());
    d["format"] = sources.format;

    // Run values are written only when known. Otherwise "Channels" and "Max Buffer Size" show "?"
    // and the latency line is left out.
    if (sources.hasConfiguration)
    {
        // Written in kHz: 48000 Hz gives "48".
        d["sampleRate"] = String (sources.sampleRate / 1000.0);
        d["bufferSize"] = String (sources.blockSize);
        d["channels"] = layoutDescription (sources.inputLayout) + " -> " + layoutDescription (sources.outputLayout);
        d["latency"] = String (sources.latency);
    }

    if (sources.processingError.isNotEmpty())
        d["processing"] = sources.processingError;

    d["scale"] = String (static_cast<double> (sources.hostScale), 2);
    d["numFactoryPresets"] = String (sources.factoryPresets);
    d["numUserPresets"] = String (sources.userPresets);
    // The store test runs on every collect, for the short form as well.
    d["prefsTest"] = preferenceStoreWorks() ? "Passed" : "Failed";

    // Host, settings, machine and preference entries are gathered only for the long form.
    if (!forMenu)
    {
        d["daw"] = hostName (sources.hostDescription, sources.hostExecutable);
        d["setting"] = sources.settingsUrl ? sources.settingsUrl() : String();
        d["model"] = String (sources.system.model());
        d["os"] = String (sources.system.operatingSystem());
        d["processor"] = String (sources.system.processor());
        d["cores"] = String (sources.physicalCores);
        d["preferences"] = sources.prefs != nullptr ? preferenceBlock (*sources.prefs) : String();
    }

    return d;
}

std::vector<KVXDiagnostics::TextRun> KVXDiagnostics::buildText (const Map& diagnostics, const KVXCPUUsage* processing,
                                                                const KVXCPUUsage* drawing, bool forMenu)
{
    std::vector<TextRun> runs;
    RunWriter w (diagnostics, runs);

    // The long form gets a "# " heading prefix for the clipboard text.
    w.heading (String (forMenu ? "" : "# ") + String (QNT0007Constants::productName()) + " Info");
    w.pairOf ("Architecture: ", "architecture");
    w.pair ("Build: ", buildIdentifier());
    w.pairOf ("Channels: ", "channels");
    w.pair ("DSP Usage: ", processingLoadText (processing));

    // Only while the audio passes through unprocessed: the one place a user reads why.
    if (w.has ("processing"))
        w.pairOf ("Processing: ", "processing");
    w.pair ("GPU Usage: ", drawingLoadText (drawing));

    if (!forMenu)
        w.pairOf ("DAW: ", "daw");

    w.pairOf ("Format: ", "format");
    w.pairOf ("HiDPI: ", "scale", "x");

    // The latency line needs both values; it adds the millisecond figure as an italic run.
    if (w.has ("sampleRate") && w.has ("latency"))
    {
        w.label ("Latency: ");
        w.value (w.lookUp ("latency"));
        w.italic (" (" + latencyMilliseconds (w.lookUp ("latency"), w.lookUp ("sampleRate")) + " ms)", 0);
        w.lineEnd();
    }

    w.pairOf ("Max Buffer Size: ", "bufferSize");

    if (!forMenu)
        w.pair ("Presets: ", w.lookUp ("numFactoryPresets") + " (Factory), " + w.lookUp ("numUserPresets") + " (User)");

    w.pairOf ("Version: ", "version");

    // The short form ends here with a centred copy hint and leaves out the long sections.
    if (forMenu)
    {
        w.italic ("Click to Copy to Clipboard", 1);
        return runs;
    }

    w.pairOf ("Sample Rate: ", "sampleRate", " kHz");
    w.pairOf ("Settings: ", "setting");
    // An empty line separates each section from the next heading.
    w.lineEnd();
    w.heading ("### System Info");
    w.pairOf ("Model: ", "model");
    w.pairOf ("OS: ", "os");
    w.pairOf ("Processor: ", "processor");
    w.pairOf ("Processor Cores: ", "cores");
    w.lineEnd();
    w.heading ("### Preferences");
    // The preference block already ends each line, so it goes in as one plain run.
    w.plain (w.lookUp ("preferences"));
    w.lineEnd();
    w.heading ("### Tests");
    w.pairOf ("Prefs Test: ", "prefsTest");
    return runs;
}

String KVXDiagnostics::join (const std::vector<TextRun>& runs)
{
    // Concatenates the run texts in order, with no separators, since line ends are part of the
    // texts.
    String text;

    for (const auto& run : runs)
        text << run.text;

    return text;
}

std::vector<KVXParagraph> KVXDiagnostics::buildParagraphs (const std::vector<TextRun>& runs, uint32 colour)
{
    std::vector<KVXParagraph> paragraphs;
    KVXParagraph::RunState state;
    // The context points at the run state, the output vector and the local colour, all of which
    // live until the loop ends.
    const KVXParagraph::StyledRunContext context{&state, &paragraphs, &colour};

    for (size_t i = 0; i < runs.size(); ++i)
    {
        auto text = runs[i].text;

        // A paragraph ends with the run before a change of alignment; its last line end would
        // only add an empty line.
        if (i + 1 == runs.size() || runs[i + 1].font.alignment != runs[i].font.alignment)
            if (const auto lastLineEnd = text.lastIndexOf ("\n"); lastLineEnd >= 0)
                text = text.substring (0, lastLineEnd);

        KVXParagraph::beginStyledRun (context, text.toRawUTF8(), runs[i].font);
    }

    return paragraphs;
}

PopupMenu KVXDiagnostics::getPopupMenu (Map shortReport, std::shared_ptr<KVXCPUUsage> processing,
                                        std::shared_ptr<KVXCPUUsage> drawing, std::function<void()> onCopy)
{
    // The content gets the same shared records; it keeps them only as weak references.
    auto content = std::make_unique<ReportContent> (std::move (shortReport), processing, drawing, std::move (onCopy));

    for (auto* record : {processing.get(), drawing.get()})
    {
        if (record != nullptr)
        {
            // Switching a record on and resetting its mean to -1 makes the next measured frame
            // restart its statistics, and the text shows "Loading..." until a mean is published.
            record->enabled.exchange (true);
            record->meanPercent.exchange (-1.0f);
        }
    }

    PopupMenu menu;
    // The content is wrapped in one custom item, carrying itemId and the delay before the menus
    // close.
    menu.addCustomItem (itemId, std::make_unique<KVXPopupMenu::CustomComponent> (std::move (content), dismissDelayMs),
                        nullptr, String());
    return menu;
}
} // namespace juce
