#pragma once

#include "RenderStopped.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

/** Writes 32-bit float WAV block by block.

    A regular file, or a path where nothing is yet, is written into a temporary file of its own
    beside the target, which replaces the target only on commit; destroyed without a commit, it
    removes the temporary file, so a failed or interrupted render never leaves a partial output
    behind. A symbolic link is followed, so the file it points at is replaced and the link stays.
    A FIFO or a character device (/dev/null, /dev/stdout on a pipe or terminal) is written
    directly as the audio comes, with a header whose sizes say "unknown" (0xFFFFFFFF), as for any
    WAV streamed through a pipe; a FIFO is waited for until it has a reader. Anything else (a
    folder, a block device, a socket, a link to nothing) is refused.

    Every failure throws std::runtime_error "'PATH': CAUSE"; a stop signal set while it waits for
    a FIFO throws RenderStopped. Main thread only.
*/
class WavWriter
{
public:
    /** Checks the target and creates the temporary file with its header, or opens the FIFO or
        device and writes the header. stopSignal is watched while a FIFO makes the writer wait. */
    WavWriter (std::string path, unsigned sampleRate, unsigned numChannels,
               const std::atomic<int>& stopSignal = noStopRequest);

    /** Removes the temporary file unless committed. */
    ~WavWriter();

    WavWriter (const WavWriter&) = delete;
    WavWriter& operator= (const WavWriter&) = delete;

    /** True when numFrames frames of numChannels channels fit in one WAV file (4 GB in all). */
    static bool holds (std::uint64_t numFrames, unsigned numChannels) noexcept;

    /** Appends numFrames frames from one float array per channel. */
    void write (const float* const* channels, size_t numFrames);

    /** Completes the header and renames the temporary file to the target; for a FIFO or device,
        closes it. */
    void commit();

    /** True when the target is written directly (a FIFO or device), without a temporary file. */
    bool isDirect() const noexcept { return direct; }

    /** The temporary file's path; empty when writing directly. */
    const std::string& getTemporaryPath() const noexcept { return temporaryPath; }

private:
    [[noreturn]] void fail (const std::string& cause);
    void openTemporaryFile();
    void openDirectly (bool fifo);
    void writeBytes (const unsigned char* source, size_t count, std::uint64_t offset);
    void writeInOrder (const unsigned char* source, size_t count);
    std::vector<unsigned char> makeHeader() const;

    const std::string path;
    const unsigned sampleRate;
    const unsigned numChannels;
    const std::atomic<int>& stopSignal;
    std::string target;
    std::string temporaryPath;
    bool direct = false;
    int fd = -1;
    std::uint64_t framesWritten = 0;
    std::uint64_t dataEnd = 0;
    std::vector<float> interleaved;
};
