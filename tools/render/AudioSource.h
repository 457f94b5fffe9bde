#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

/** Audio the renderer pulls block by block: a WAV file being read, or the built-in demo signal.

    Main thread only.
*/
class AudioSource
{
public:
    virtual ~AudioSource() = default;

    /** Frames per second. */
    virtual unsigned getSampleRate() const = 0;

    /** Channels per frame. */
    virtual unsigned getNumChannels() const = 0;

    /** Frames the source expects to give in all, as a file may end early; none when nothing
        tells until the end (a stream whose header leaves the length open). */
    virtual std::optional<std::uint64_t> getExpectedFrames() const = 0;

    /** Reads up to numFrames frames into one float array per channel (full scale +-1) and returns
        how many it read; fewer than asked only at the end, 0 once ended. Throws
        std::runtime_error naming the source and the cause when it cannot read.
    */
    virtual size_t read (float* const* channels, size_t numFrames) = 0;
};
