#pragma once

namespace juce
{
class AudioProcessorEditor;
class KVXAudioProcessor;
class KVXAudioProcessorEditor;

/** What the editor library lends the processor, which never includes the editor's code: the
    factory of the plug-in window and the receivers of the work the audio thread posts to it.

    The plug-in target (or the editor library) registers one table of static storage duration
    with KVXAudioProcessor::setEditorBinding before the host asks for a window. An entry left null
    means that part is missing: without a factory the plug-in has no window, without a receiver
    the posted work does nothing.
*/
struct KVXEditorBinding
{
    /** Builds the window of a processor; JUCE owns the result. Message thread. */
    AudioProcessorEditor* (*createEditor) (KVXAudioProcessor& processor) = nullptr;

    /** Hands the host tempo (beats per minute) of a block to the window's tempo record
        (KVXHostTempo::receive). The window's timer, through the timer queue. */
    void (*hostTempo) (KVXAudioProcessorEditor* editor, double beatsPerMinute) = nullptr;

    /** The host transport started (true) or stopped (false); the window restarts its display's
        fade-in when it starts. The drawing thread, through the render queue. */
    void (*playState) (KVXAudioProcessorEditor* editor, bool playing) = nullptr;
};
} // namespace juce
