/*
 * Loads the drawing document from gzip-compressed JSON and keeps it in a slot that readers take
 * snapshots of. Each lookup walks nested keys down to an element array and reads that array for a
 * theme. A missing key or a value that is not an object gives null at any step, so the walk ends
 * in an empty list. The translation file is merged at most once, on the first lookup in a language
 * other than English, and only after its shape has been checked. The merged copy replaces the
 * document whole, so walks already in progress keep the snapshot they started with.
 */
#include "framework/ui/text/drawings/KVDrawingJSON.h"

#include "framework/processor/parameters/KVXParameterFormatting.h"
#include "framework/ui/text/drawings/KVResources.h"
#include "framework/ui/text/fonts/KVXInstalledFiles.h"
#include "product/parameters/QNT0007Constants.h"

#include <juce_core/juce_core.h>

#include <utility>

namespace juce
{
namespace
{
using nlohmann::json;

/** The member `key` of an object, or null (also for a value that is no object). */
const json* memberOf (const json* value, const std::string& key)
{
    // Lets lookups chain calls without checking each level in between.
    if (value == nullptr || !value->is_object())
        return nullptr;

    const auto found = value->find (key);
    return found != value->end() ? &*found : nullptr;
}

KVDrawingList readFound (const json* elements, const std::string& themeKey,
                         const std::set<unsigned>& hiddenParameters = {})
{
    return elements != nullptr ? readDrawingList (*elements, themeKey, hiddenParameters) : KVDrawingList{};
}

std::string codeOf (int language) { return languageCode (language).toStdString(); }

/** True when `value` is an element array under `depth` levels of objects. */
bool hasShape (const json& value, int depth)
{
    // Example: "param-labels" has depth 2, so {"12":{"de":[…]}} passes and {"12":{"de":{}}} fails.
    // An empty object passes at any depth above 0.
    if (depth == 0)
        return value.is_array();

    if (!value.is_object())
        return false;

    for (const auto& member : value)
        if (!hasShape (member, depth - 1))
            return false;

    return true;
}

/** A translation file is a JSON object whose entries have the document's shape; others are left
    out whole, so one broken entry cannot replace a table the lookups walk. */
bool isTranslationDocument (const json& file)
{
    // The object levels (language, parameter, value, item, state) above each entry's elements.
    static const std::pair<const char*, int> entryDepths[] = {{"bg", 0},
                                                              {"bg-adv", 0},
                                                              {"clump-labels", 1},
                                                              {"clump-labels-adv", 1},
                                                              {"param-labels", 2},
                                                              {"param-bgs", 1},
                                                              {"param-string-translations", 3},
                                                              {"hud-controls", 3},
                                                              {"flags", 1}};

    if (!file.is_object())
        return false;

    // Keys the file lacks are allowed. Only the entries that are present must match their depth.
    for (const auto& [key, depth] : entryDepths)
        if (const auto* entry = memberOf (&file, key); entry != nullptr && !hasShape (*entry, depth))
            return false;

    return true;
}
} // namespace

json loadDrawingJson (const void* data, size_t size)
{
    MemoryInputStream compressed (data, size, true);
    // The decompressor does not own the memory stream, which lives on this stack frame.
    GZIPDecompressorInputStream expanded (&compressed, false, GZIPDecompressorInputStream::gzipFormat);
    MemoryBlock text;
    // Input that is not gzip decompresses to nothing or to garbage, and the parse below then
    // fails.
    expanded.readIntoMemoryBlock (text);

    try
    {
        const auto* begin = static_cast<const char*> (text.getData());
        // Parse errors throw (allow_exceptions is true), and comments are not accepted. Any
        // failure becomes a null document.
        return json::parse (begin, begin + text.getSize(), nullptr, true, false);
    }
    catch (...)
    {
        return nullptr;
    }
}

std::string KVDrawingJSON::themeKey (int theme) { return theme == 1 ? "dark" : "default"; }

KVDrawingJSON::KVDrawingJSON()
    : KVDrawingJSON (loadDrawingJson (KVResources::KVDrawing_json_gz, KVResources::KVDrawing_json_gzSize))
{
}

// The document is stored as shared const JSON so that snapshots can be handed out without copying.
KVDrawingJSON::KVDrawingJSON (json initial) : document (std::make_shared<const json> (std::move (initial))) {}

// Works like KVDrawingData::sharedInstance. The embedded document is decompressed and parsed
// inside the lock, so concurrent callers wait and then share the result.
std::shared_ptr<KVDrawingJSON> KVDrawingJSON::sharedInstance()
{
    static SpinLock lock;
    static std::weak_ptr<KVDrawingJSON> instance;

    const SpinLock::ScopedLockType scope (lock);

    if (auto alive = instance.lock())
        return alive;

    auto made = std::make_shared<KVDrawingJSON>();
    instance = made;
    return made;
}

void KVDrawingJSON::mergeTranslations()
{
    std::call_once (translationsMerged,
                    [this]
                    {
                        // An exception leaving call_once leaves the merge undone, and every later
                        // lookup would try again and throw again, on the drawing thread too: a
                        // failed merge is done all the same.
                        try
                        {
                            mergeTranslationFile();
                        }
                        catch (...)
                        {
                        }
                    });
}

void KVDrawingJSON::mergeTranslationFile()
{
    // A default-constructed File means the installed file was not found.
    const auto file = KVXInstalledFiles::find (String (QNT0007Constants::languageFile()));

    if (file == File())
        return;

    MemoryBlock bytes;

    if (!file.loadFileAsData (bytes))
        return;

    // A file that is not gzip, not JSON or not an object of the document's shape leaves the
    // document as it is (update would throw for null and for values that are no objects).
    const auto translations = loadDrawingJson (bytes.getData(), bytes.getSize());

    if (!isTranslationDocument (translations))
        return;

    // Copies the current snapshot, because the published document is const and may be in use by
    // readers.
    auto merged = std::make_shared<json> (*document.load());
    // With merge_objects set to true, nested objects are merged key by key rather than replaced.
    // For example, {"param-labels":{"12":{"de":[…]}}} adds "de" next to an existing "en".
    merged->update (translations.begin(), translations.end(), true);
    // Publishing the new document with one store means each reader sees either the old document or
    // the merged one, never a mix.
    document.store (std::move (merged));
}

void KVDrawingJSON::mergeIfTranslated (int language)
{
    // Language 0 is English, which the embedded document already holds, so no file is read for it.
    if (language != 0)
        mergeTranslations();
}

KVDrawingList KVDrawingJSON::readBackground (bool advancedPane, int theme, const std::set<unsigned>& hiddenParameters)
{
    // The held snapshot keeps alive the raw pointers that memberOf returns until readDrawingList
    // has finished.
    const auto held = getDocument();
    return readFound (memberOf (held.get(), advancedPane ? "bg-adv" : "bg"), themeKey (theme), hiddenParameters);
}

KVDrawingList KVDrawingJSON::readGroupLabels (bool advancedPane, int language, int theme,
                                              const std::set<unsigned>& hiddenParameters)
{
    mergeIfTranslated (language);
    const auto held = getDocument();
    const auto* labels = memberOf (held.get(), advancedPane ? "clump-labels-adv" : "clump-labels");
    return readFound (memberOf (labels, codeOf (language)), themeKey (theme), hiddenParameters);
}

KVDrawingList KVDrawingJSON::readFlag (const std::string& name)
{
    const auto held = getDocument();
    // Flags never trigger the merge and always use the "default" style key.
    return readFound (memberOf (memberOf (held.get(), "flags"), name), "default");
}

KVDrawingList KVDrawingJSON::readParameterBackground (unsigned parameter, int theme)
{
    const auto held = getDocument();
    // Parameter numbers are keyed as decimal strings: parameter 12 is looked up as "12".
    return readFound (memberOf (memberOf (held.get(), "param-bgs"), std::to_string (parameter)), themeKey (theme));
}

KVDrawingList KVDrawingJSON::readParameterLabel (unsigned parameter, int language, int theme)
{
    mergeIfTranslated (language);
    const auto held = getDocument();
    const auto* labels = memberOf (memberOf (held.get(), "param-labels"), std::to_string (parameter));
    return readFound (memberOf (labels, codeOf (language)), themeKey (theme));
}

KVDrawingList KVDrawingJSON::readChoiceLabel (unsigned parameter, unsigned value, int language, int theme)
{
    mergeIfTranslated (language);
    const auto held = getDocument();
    const auto* values = memberOf (memberOf (held.get(), "param-string-translations"), std::to_string (parameter));
    const auto* languages = memberOf (values, std::to_string (value));
    const auto* translated = memberOf (languages, codeOf (language));
    // Falls back to "en" only when the requested language's entry is missing. If "en" is missing
    // too, the list is empty.
    return readFound (translated != nullptr ? translated : memberOf (languages, "en"), themeKey (theme));
}

KVDrawingList KVDrawingJSON::readHudDrawing (unsigned item, unsigned state, int language)
{
    mergeIfTranslated (language);
    const auto held = getDocument();
    const auto* states = memberOf (memberOf (held.get(), "hud-controls"), std::to_string (item));
    // Unlike choice labels, HUD drawings have no English fallback.
    return readFound (memberOf (memberOf (states, std::to_string (state)), codeOf (language)), "default");
}
} // namespace juce
