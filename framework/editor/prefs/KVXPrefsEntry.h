#pragma once

#include "framework/editor/prefs/KVXPrefsDomain.h"

#include <memory>
#include <string>

namespace juce
{
/** One key under one application id of the preference store, read or written as an int or a
    text. The two types are distinct: a text never reads as an int, nor a number as a text.

    A read takes the value this use has written, else the one in the store as the domain's use
    first read it (KVXPrefsDomain).
    A write is kept by the domain the entry was made from and lands when that domain ends; an
    entry written after its domain ended lands at once, so that no write is lost. Copied by value.
    Message thread.
*/
class KVXPrefsEntry
{
public:
    /** The key under the domain's application id; `found` starts false. */
    KVXPrefsEntry (const KVXPrefsDomain& domain, std::string key);

    /** Stores the int; `found` becomes true. */
    KVXPrefsEntry& setInt (int value);

    /** The stored int, or 0 with `found` false when the key is missing or holds anything but a
        whole number in the 32-bit range (a text, a boolean, 1.5, 4294967296). */
    int getInt();

    /** Stores the text; `found` becomes true. */
    KVXPrefsEntry& setString (const std::string& text);

    /** The whole stored text, or an empty one with `found` false when the key is missing or holds
        no text. */
    std::string getString();

    /** The key. */
    const std::string& getKey() const noexcept { return key; }

    /** The application id. */
    const std::string& getApplicationId() const noexcept { return applicationId; }

    /** Whether the last read found a usable value; true after a write. */
    bool found = false;

private:
    std::string key;
    std::string applicationId;
    std::shared_ptr<KVXPrefsDomain::Use> use;
};
} // namespace juce
