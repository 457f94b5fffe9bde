#pragma once

// Which of JUCE's OpenGL render threads are alive, read from Linux's list of the process's threads.

#include <juce_core/juce_core.h>

#include <set>

namespace corvane_ui_test
{
/** The ids of the threads named as JUCE names its one shared OpenGL render thread ("OpenGL
    Renderer"). The threads that Mesa's software rasteriser starts from that thread inherit the
    name and stay for the process's life; compare with a set taken after a close. A plug-in loaded
    into the process has its own copy of JUCE and its own render thread, under the same name. */
inline std::set<juce::String> renderThreads()
{
    std::set<juce::String> found;

    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        if (task.getChildFile ("comm").loadFileAsString().trim() == "OpenGL Renderer")
            found.insert (task.getFileName());

    return found;
}

/** The render threads that are not among `before`. */
inline std::set<juce::String> renderThreadsBeyond (const std::set<juce::String>& before)
{
    auto now = renderThreads();

    for (const auto& id : before)
        now.erase (id);

    return now;
}
} // namespace corvane_ui_test
