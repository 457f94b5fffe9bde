#pragma once

#include <juce_core/juce_core.h>

namespace juce
{
/** Holds the lock that every writer of one preset file takes, across threads and processes.

    The lock is an exclusive advisory lock on a companion file ("<file name>.lock" in the same
    folder), since the preset file itself is replaced by a rename on every write. Each lock opens
    the companion file anew, so two locks of one process exclude each other as two processes do.
    Blocks until the lock is free. Message thread (or any thread that edits presets).
*/
class KVXPresetFileLock
{
public:
    /** Waits for the lock of the given preset file; its folder must exist. */
    explicit KVXPresetFileLock (const File& presetFile);

    /** Releases the lock. */
    ~KVXPresetFileLock();

    KVXPresetFileLock (const KVXPresetFileLock&) = delete;
    KVXPresetFileLock& operator= (const KVXPresetFileLock&) = delete;

    /** False when the companion file could not be opened or locked. */
    bool isLocked() const noexcept { return locked; }

private:
    int descriptor = -1;
    bool locked = false;
};
} // namespace juce
