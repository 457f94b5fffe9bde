#pragma once

#include "AudioSource.h"
#include "RenderStopped.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

/** Reads a WAV file block by block, so that memory stays the same however long the file is.

    Accepts RIFF/WAVE files with PCM samples of 8, 16, 24 or 32 bits, or IEEE float samples of 32
    or 64 bits (plain or in the extensible format). The file is read front to back only, so a pipe
    works as well as a file. Every failure throws std::runtime_error "'PATH': CAUSE". A data chunk
    that ends before the size its header gives is not an error: the frames that are there are
    read, and isShort() says so; nor is an odd-sized chunk without the pad byte RIFF asks for
    after it, which getWarnings() reports. Sizes a writer leaves unknown (streaming to a pipe)
    are no length: the audio goes to the end of the file. A pipe or device that has nothing to give is waited
    for, and the wait ends with RenderStopped as soon as the stop signal is set. Main thread only.
*/
class WavReader : public AudioSource
{
public:
    /** Opens the file and reads its header up to the first audio frame. stopSignal is watched
        while a pipe or device makes the reader wait (see RenderStopped.h). */
    explicit WavReader (std::string path, const std::atomic<int>& stopSignal = noStopRequest);

    ~WavReader() override;

    WavReader (const WavReader&) = delete;
    WavReader& operator= (const WavReader&) = delete;

    unsigned getSampleRate() const override { return sampleRate; }
    unsigned getNumChannels() const override { return numChannels; }

    /** The header's frame count, or fewer when the file is a regular file too short to hold it.
        When the header leaves the length open, a regular file's frames up to its end, and none
        for a pipe or device. */
    std::optional<std::uint64_t> getExpectedFrames() const override { return expectedFrames; }

    size_t read (float* const* channels, size_t numFrames) override;

    /** Frames the header's data chunk size stands for; none when the sizes are the placeholders
        a writer puts in before it knows the length, and the audio is read to the file's end. */
    std::optional<std::uint64_t> getDeclaredFrames() const noexcept { return declaredFrames; }

    /** Frames read so far. */
    std::uint64_t getFramesRead() const noexcept { return framesRead; }

    /** True when the audio is known to end before the header's frame count: from the file's size
        on opening, or once reading met the end of the file early. */
    bool isShort() const noexcept { return declaredFrames && expectedFrames && *expectedFrames < *declaredFrames; }

    /** The path as given. */
    const std::string& getPath() const noexcept { return path; }

    /** What the header had wrong that reading got past, one message each ("CAUSE", without the
        path). */
    const std::vector<std::string>& getWarnings() const noexcept { return warnings; }

    /** True when status (from stat) is of the file being read, whatever its name. */
    bool isSameFile (const struct stat& status) const noexcept
    {
        return status.st_dev == device && status.st_ino == inode;
    }

private:
    enum class Encoding
    {
        pcm8,
        pcm16,
        pcm24,
        pcm32,
        float32,
        float64
    };

    [[noreturn]] void fail (const std::string& cause) const;
    size_t readBytes (unsigned char* destination, size_t count);
    size_t readFromFile (unsigned char* destination, size_t count);
    void waitForInput();
    void skipBytes (std::uint64_t count);
    void readHeader();
    void decode (const unsigned char* source, float* const* channels, size_t frames) const noexcept;

    const std::string path;
    const std::atomic<int>& stopSignal;
    int fd = -1;
    bool regularFile = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::uint64_t fileSize = 0;
    std::uint64_t position = 0;
    unsigned sampleRate = 0;
    unsigned numChannels = 0;
    unsigned bytesPerSample = 0;
    unsigned frameBytes = 0;
    Encoding encoding = Encoding::pcm16;
    std::optional<std::uint64_t> declaredFrames;
    std::optional<std::uint64_t> expectedFrames;
    std::uint64_t framesRead = 0;
    std::vector<unsigned char> bytes;
    std::vector<std::string> warnings;

    // Bytes read ahead while looking for a chunk that a missing pad byte moved, given back
    // before anything more is read.
    unsigned char pending[8]{};
    size_t numPending = 0;
};
