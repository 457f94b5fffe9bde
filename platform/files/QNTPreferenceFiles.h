#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>

/** Our stand-in for the system's per-user preference store: one JSON object per application id,
    kept in "<application id>.json" in the Quintrel folder of the user's configuration folder
    ($XDG_CONFIG_HOME, or ~/.config when that is unset, empty or not an absolute path).

    Nothing is cached: every read goes to the file. A synchronisation takes the file's
    QNTFileLock, reads the file afresh, changes only the members it was given and replaces the
    file through QNTAtomicFile, so writers in several instances and processes lose no member and a
    killed writer leaves the old file whole (its temporary file is removed by a later
    synchronisation). A file that does not hold a JSON object, or is larger than
    `maximumFileBytes`, is renamed aside (never deleted) by the next synchronisation and reads as
    an empty object until then. Any thread but the audio thread; nothing here throws.
*/
class QNTPreferenceFiles
{
public:
    /** The largest file taken as a preference file. Eleven small preferences take a few hundred
        bytes; a file far larger was not written here, and reading it would hold up every window
        that opens. */
    static constexpr std::uintmax_t maximumFileBytes = 1024 * 1024;

    /** The folder of every preference file; empty when the user has no home folder. */
    static std::filesystem::path folder();

    /** The file of one application id ("com.quintrel" gives ".../Quintrel/com.quintrel.json"). */
    static std::filesystem::path fileOf (const std::string& applicationId);

    /** The stored object of the application id; an empty object when the file is missing, too
        large, does not parse or holds no object. */
    static nlohmann::json read (const std::string& applicationId);

    /** Stores every member of `changes` (an object) in the application id's file, keeping all
        other members there. An empty object touches nothing. False when the file could not be
        locked, set aside or written; the old file, or the one set aside, is then left whole. */
    static bool synchronize (const std::string& applicationId, const nlohmann::json& changes);
};
