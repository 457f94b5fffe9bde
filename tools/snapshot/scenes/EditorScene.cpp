#include "tools/snapshot/scenes/Scenes.h"

#include "framework/editor/window/KVXAudioProcessorEditor.h"
#include "framework/ui/sketch/KVXSketchClock.h"

#include <atomic>
#include <cmath>

namespace corvane::snapshot
{
using namespace juce;
using namespace corvane::sk;

namespace
{
/** The window's display clock while the signal is fed: one 60 Hz step per frame. */
std::atomic<double> windowFeedTime{1000.0};
double readWindowFeedTime() { return windowFeedTime.load(); }

/** Plays six seconds of a 1 kHz sine through the instance as a host does (two 400-sample blocks
    per 60 Hz frame), swelling from -24 dBFS to +1 dBFS and back over four seconds, then holding
    at -8 dBFS, and runs the window's display frame after each pair: the bars, markers, history
    and readout show what they would after such a run. Message thread, window not shown. */
void feedWindow (KVXAudioProcessor& processor, KVXAudioProcessorEditor& editor)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 400;

    auto layout = processor.getBusesLayout();
    layout.inputBuses.set (0, AudioChannelSet::stereo());
    layout.outputBuses.set (0, AudioChannelSet::stereo());
    processor.setBusesLayout (layout);
    processor.setRateAndBufferSizeDetails (rate, 512);
    processor.prepareToPlay (rate, 512);

    KVXSketchClock::setSource (&readWindowFeedTime);
    AudioBuffer<float> buffer (std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()),
                               blockSize);
    MidiBuffer midi;
    int64 played = 0;

    for (int frame = 0; frame < 360; ++frame)
    {
        for (int b = 0; b < 2; ++b)
        {
            const double t = static_cast<double> (played) / rate;
            const double db = t < 4.0 ? -24.0 + 25.0 * std::sin (MathConstants<double>::pi * t / 4.0) : -8.0;
            const double peak = std::pow (10.0, db / 20.0);
            buffer.clear();

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (c, i,
                                      static_cast<float> (peak * std::sin (2.0 * MathConstants<double>::pi * 1000.0 *
                                                                           static_cast<double> (played + i) / rate)));

            const ScopedLock lock (processor.getCallbackLock());
            processor.processBlock (buffer, midi);
            played += blockSize;
        }

        editor.softwareDisplayFrame();
        windowFeedTime.store (windowFeedTime.load() + 1.0 / 60.0);
    }

    KVXSketchClock::setSource (nullptr);
}
} // namespace

EditorScene::~EditorScene()
{
    removeAllChildren();
    editor.reset();
    processor.reset();
    home.deleteRecursively();
}

std::unique_ptr<EditorScene> buildEditorScene (const SceneOptions& options)
{
    const auto home =
        File::getSpecialLocation (File::tempDirectory).getChildFile ("corvane-snapshot-" + Uuid().toString());
    home.createDirectory();
    const String savedHome = SystemStats::getEnvironmentVariable ("HOME", {});
    const String savedConfig = SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    KVXUserPrefs().darkMode.set (options.theme == 1 ? KVXUserPrefs::DarkMode::on : KVXUserPrefs::DarkMode::off);
    if (options.language != 0)
        KVXUserPrefs().language.set (static_cast<KVXLanguage::Language> (options.language));

    auto processor = std::make_unique<KVXAudioProcessor>();
    auto editor = std::make_unique<KVXAudioProcessorEditor> (*processor);

    setenv ("HOME", savedHome.toRawUTF8(), 1);
    if (savedConfig.isEmpty())
        unsetenv ("XDG_CONFIG_HOME");
    else
        setenv ("XDG_CONFIG_HOME", savedConfig.toRawUTF8(), 1);

    // The background as the window's frame paints it, then the display (once it was fed), with the
    // window's views on top. The display's surfaces are made at the capture's pixel scale.
    const auto width =
        editor->isAdvancedPaneOpen() ? KVXAudioProcessorEditor::openWidth : KVXAudioProcessorEditor::closedWidth;
    auto scene = std::make_unique<EditorScene> (
        Rectangle<int> (0, 0, width, KVXAudioProcessorEditor::windowHeight),
        [main = editor->mainLayout, advanced = editor->advancedLayout, window = editor.get()] (SkCanvas* canvas)
        {
            advanced->paintSkia (canvas);
            main->paintSkia (canvas);
            window->drawDisplayInSoftware (canvas, canvas->getTotalMatrix().getScaleX());
        });

    scene->addAndMakeVisible (*editor->root);
    scene->home = home;
    scene->processor = std::move (processor);
    scene->editor = std::move (editor);
    return scene;
}

std::unique_ptr<SceneComponent> buildFedEditorScene (const SceneOptions& options)
{
    auto scene = buildEditorScene (options);
    feedWindow (*scene->processor, *scene->editor);
    return scene;
}
} // namespace corvane::snapshot
