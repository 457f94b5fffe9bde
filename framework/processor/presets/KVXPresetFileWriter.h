#pragma once

#include <juce_core/juce_core.h>

#include <nlohmann/json.hpp>

#include <string>

namespace juce
{
/** Writes preset documents in the one text form every preset file has: 4-space indentation,
    object members in byte order of their keys, UTF-8 without byte-order mark, CR LF line ends,
    no line end after the last brace.

    The user preset file is shared by every instance of every product of the maker, so a write
    must never leave a half-written file behind: it is replaced through QNTAtomicFile, the
    replacement all shared files are written with. Message thread (any thread for toText).
*/
class KVXPresetFileWriter
{
public:
    /** The document's file text. Throws nlohmann's type error 316 on invalid UTF-8. */
    static std::string toText (const nlohmann::json& document);

    /** Replaces the file's content with the document's text; the folder must exist. A symbolic
        link stays and the file it points to is replaced. On failure the old file is left whole
        and the result names the file. */
    static Result write (const File& file, const nlohmann::json& document);

    /** Replaces the file's content with the text as it is (see write). */
    static Result writeText (const File& file, const std::string& text);
};
} // namespace juce
