#pragma once

#include <filesystem>

/** Holds the lock that every writer of one shared file takes, across threads and processes.

    The lock is an exclusive advisory lock on a companion file ("<file name>.lock" in the same
    folder), never on the file itself, since the file is replaced by a rename on every write and a
    lock on the old one would guard nothing. Each lock opens the companion file anew, so two locks
    of one process exclude each other as two processes do. Blocks until the lock is free. Any
    thread but the audio thread.
*/
class QNTFileLock
{
public:
    /** Waits for the lock of the given file; its folder must exist. */
    explicit QNTFileLock (const std::filesystem::path& file);

    /** Releases the lock. */
    ~QNTFileLock();

    QNTFileLock (const QNTFileLock&) = delete;
    QNTFileLock& operator= (const QNTFileLock&) = delete;

    /** False when the companion file could not be opened or locked. */
    bool isLocked() const noexcept { return locked; }

private:
    int descriptor = -1;
    bool locked = false;
};
