#pragma once

#include <cstddef>

namespace juce
{
/** The factory preset file as it was when the plug-in was built, for formats and installations
    that have no KVPresets.json beside the plug-in. The build generates the text's source from
    resources/KVPresets.json (tools/embed). Any thread.
*/
struct KVXFactoryPresets
{
    /** The file's bytes (UTF-8 JSON), not zero-terminated within getEmbeddedSize. */
    static const char* getEmbeddedText() noexcept;

    /** Number of bytes of the embedded file. */
    static size_t getEmbeddedSize() noexcept;
};
} // namespace juce
