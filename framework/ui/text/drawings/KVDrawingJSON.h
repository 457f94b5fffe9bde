#pragma once

#include "framework/ui/handover/QNTSharedSlot.h"
#include "framework/ui/text/drawings/KVDrawingList.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace juce
{
/** Expands gzip-compressed UTF-8 JSON (the embedded drawing document, the translation file); null
    when the bytes are not gzip or not JSON. Any thread.
*/
nlohmann::json loadDrawingJson (const void* data, size_t size);

/** The drawing document: the editor's static artwork, labels and choice-value drawings as vector
    drawings per theme and language, and the lookups every component reads its drawings with.

    One per process while anyone holds it (sharedInstance). The document is replaced whole, once,
    when the translation file is merged on the first lookup in a language other than English; each
    lookup holds the document it started with. Lookups and the merge are safe from any thread (the
    message thread and the drawing thread use them).
*/
class KVDrawingJSON
{
public:
    /** The theme numbers' style keys: "dark" for theme 1, "default" for every other. */
    static std::string themeKey (int theme);

    /** The document built into the plug-in (KVResources::KVDrawing_json_gz); null when it cannot
        be read, so every lookup is empty. */
    KVDrawingJSON();

    /** A document given whole (tools, tests). */
    explicit KVDrawingJSON (nlohmann::json document);

    KVDrawingJSON (const KVDrawingJSON&) = delete;
    KVDrawingJSON& operator= (const KVDrawingJSON&) = delete;

    /** The living document, or a new one (loading the embedded document) when none lives; it lives
        until its last holder lets go. Any thread. */
    static std::shared_ptr<KVDrawingJSON> sharedInstance();

    /** The current document; hold it for the whole of a walk. Never null. Any thread. */
    std::shared_ptr<const nlohmann::json> getDocument() const { return document.load(); }

    /** Merges the installed translation file (KVXInstalledFiles, QNT0007Constants::languageFile)
        into the document, the first time only; later calls, also from other threads, wait for the
        first to finish and do nothing. A missing or broken file leaves the document as it is and
        still counts as merged. Never throws. Any thread. */
    void mergeTranslations();

    // The lookups below merge the translations first when `language` is not 0 (English), find
    // their entry without changing the document and read it for the theme with readDrawingList,
    // which throws for a malformed element. A missing entry gives an empty list. `language` is an
    // editor language number (languageCode), `theme` a theme number. Any thread.

    /** "bg-adv" with the advanced pane open, else "bg"; elements of hidden parameters' controls
        follow `hiddenParameters`. */
    KVDrawingList readBackground (bool advancedPane, int theme, const std::set<unsigned>& hiddenParameters);

    /** The group labels in the language, "clump-labels-adv" or "clump-labels"; none in a language
        the document lacks. */
    KVDrawingList readGroupLabels (bool advancedPane, int language, int theme,
                                   const std::set<unsigned>& hiddenParameters);

    /** A flag drawing ("flags" → `name`), always in the "default" style. */
    KVDrawingList readFlag (const std::string& name);

    /** The drawing behind a parameter's control ("param-bgs"). */
    KVDrawingList readParameterBackground (unsigned parameter, int theme);

    /** A parameter's name label ("param-labels") in the language; none in a language the document
        lacks. */
    KVDrawingList readParameterLabel (unsigned parameter, int language, int theme);

    /** The label of a choice parameter's value ("param-string-translations"), in English when the
        value has no drawing in the language. */
    KVDrawingList readChoiceLabel (unsigned parameter, unsigned value, int language, int theme);

    /** A HUD item's drawing for a state ("hud-controls"), always in the "default" style; none in a
        language the document lacks. */
    KVDrawingList readHudDrawing (unsigned item, unsigned state, int language);

private:
    void mergeTranslationFile();
    void mergeIfTranslated (int language);

    std::once_flag translationsMerged;
    QNTSharedSlot<const nlohmann::json> document;
};
} // namespace juce
