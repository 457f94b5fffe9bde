#pragma once

#include "dsp/MeterMessaging.h"

#include <array>
#include <atomic>
#include <memory>

namespace juce
{
/** What the editor needs to know about the running DSP: block sizes and rates (running and
    host), channel counts, layout codes, the reported latency and the meter transport. Without a
    DSP host every number is 0 and both layout codes are -1. A plain value.
*/
struct KVXAudioParamsForUI
{
    unsigned runningBlockSize = 0;               /**< Active DSP's block size (doubled in HQ Mode). */
    int hostBlockSize = 0;                       /**< The host's largest block. */
    double runningSampleRate = 0.0;              /**< Active DSP's rate, Hz (doubled in HQ Mode). */
    double hostSampleRate = 0.0;                 /**< The host's rate, Hz. */
    unsigned numInputChannels = 0;               /**< Main input channels. */
    int numOutputChannels = 0;                   /**< Main output channels. */
    int latency = 0;                             /**< Latency reported to the host, samples. */
    int inputLayout = -1;                        /**< Layout code of the main input. */
    int outputLayout = -1;                       /**< Layout code of the main output. */
    std::weak_ptr<MeterMessaging> meterMessaging; /**< The active DSP's meter transport. */
};

/** Hands records from one writer thread to one reader thread without locks: the writer fills a
    spare record and swaps it into the middle; the reader swaps the middle out when a new one is
    there, or keeps using the latest it took.
*/
template <typename T>
class KVXTripleBuffer
{
public:
    KVXTripleBuffer () = default;

    KVXTripleBuffer (const KVXTripleBuffer&) = delete;
    KVXTripleBuffer& operator= (const KVXTripleBuffer&) = delete;

    /** Publishes a record. Writer thread. */
    void write (const T& record)
    {
        *writeRecord = record;
        writeRecord = middle.exchange (writeRecord);
        consumed.exchange (false);
    }

    /** The newest record: a newly published one when there is one, else the one taken last;
        null before the first publication. Reader thread. */
    const T* read ()
    {
        if (! consumed.exchange (true))
        {
            readRecord = middle.exchange (readRecord);
            latest.store (readRecord);
        }

        return latest.load();
    }

private:
    std::array<T, 3> records;
    T* readRecord = &records[2];
    T* writeRecord = &records[0];
    std::atomic<T*> middle {&records[1]};
    std::atomic<T*> latest {nullptr};
    std::atomic<bool> consumed {true};
};
} // namespace juce
