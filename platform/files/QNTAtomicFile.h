#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

/** Whole-file reads and the one atomic file replacement that every shared file of the maker's
    products is written with (the user preset file, the preference files).

    A replacement writes the text to a temporary file in the same folder, flushes it to the disk
    and renames it over the old file, so a reader, or a process killed at any moment, sees either
    the old or the new file whole, never a part of one. Writers that read, change and write a
    shared file hold its QNTFileLock around all three steps. Any thread but the audio thread.
*/
class QNTAtomicFile
{
public:
    /** Replaces the file's content with the text; the folder must exist. A symbolic link stays
        and the file it points to is replaced. False on failure, which leaves the old file whole
        and no temporary file behind. */
    static bool replace (const std::filesystem::path& file, std::string_view text);

    /** The file's bytes as they are; none when it does not exist or cannot be read. */
    static std::optional<std::string> read (const std::filesystem::path& file);

    /** Removes the temporary files that writers of this file left behind: those of a process
        that no longer exists, and any older than `olderThan`. Call it holding the file's
        QNTFileLock, so that no writer that takes the lock is between its write and its rename.
        Returns how many were removed. */
    static int removeStaleTemporaries (const std::filesystem::path& file,
                                       std::filesystem::file_time_type::duration olderThan);
};
