#pragma once

#include <string>
#include <vector>

/** A WAV file's audio in memory: sample rate and planar float channels.

    read accepts RIFF/WAVE files with PCM samples of 8, 16, 24 or 32 bits, or IEEE float samples
    of 32 or 64 bits (plain or in the extensible format). write produces 32-bit float WAV. Both
    throw std::runtime_error with a message naming the file and the problem; write goes through a
    temporary file beside the target and renames it at the end, so a failure never leaves a
    half-written output behind.
*/
struct WavFile
{
    /** Frames per second. */
    unsigned sampleRate = 0;

    /** One vector of samples per channel, all of the same length, full scale +-1. */
    std::vector<std::vector<float>> channels;

    /** Frames per channel. */
    size_t getNumFrames() const { return channels.empty() ? 0 : channels[0].size(); }

    /** Reads a whole file. */
    static WavFile read (const std::string& path);

    /** Writes the audio as 32-bit float WAV, replacing the file only once it is complete. */
    void write (const std::string& path) const;
};
