#pragma once

#include <cstdint>
#include <string>
#include <vector>

/** Writes 32-bit float WAV block by block into a temporary file beside the target, which
    replaces the target only on commit; destroyed without a commit, it removes the temporary file,
    so a failed or interrupted render never leaves a partial output behind.

    Every failure throws std::runtime_error "'PATH': CAUSE". Main thread only.
*/
class WavWriter
{
public:
    /** Checks the target's folder and creates the temporary file "PATH.partial" with its header. */
    WavWriter (std::string path, unsigned sampleRate, unsigned numChannels);

    /** Removes the temporary file unless committed. */
    ~WavWriter();

    WavWriter (const WavWriter&) = delete;
    WavWriter& operator= (const WavWriter&) = delete;

    /** Appends numFrames frames from one float array per channel. */
    void write (const float* const* channels, size_t numFrames);

    /** Completes the header and renames the temporary file to the target. */
    void commit();

    /** The temporary file's path. */
    const std::string& getTemporaryPath() const noexcept { return temporaryPath; }

private:
    [[noreturn]] void fail (const std::string& cause);
    void writeBytes (const unsigned char* source, size_t count, std::uint64_t offset);
    std::vector<unsigned char> makeHeader() const;

    const std::string path;
    const std::string temporaryPath;
    const unsigned sampleRate;
    const unsigned numChannels;
    int fd = -1;
    std::uint64_t framesWritten = 0;
    std::uint64_t dataEnd = 0;
    std::vector<float> interleaved;
};
