// The editing operations of KVXPresetController: everything that changes the user preset file.

#include "framework/processor/presets/KVXPresetController.h"

#include "framework/processor/presets/KVXPresetFileWriter.h"
#include "platform/files/QNTFileLock.h"
#include "product/parameters/QNT0007Constants.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

namespace juce
{
namespace
{
using Json = nlohmann::json;

// The section a user file starts with, kept as text like the file it ends up in.
constexpr const char* userSectionTemplate = R"({"section": "User", "about": "User presets. Hooray!\n", "presets": []})";

// Returns the UTF-8 bytes of the text, so names and notes with non-ASCII characters reach the file
// as UTF-8.
std::string utf8 (const String& text) { return text.toStdString(); }

// Builds one preset entry in the form the user file stores. The values go into an object keyed by
// the parameter index as decimal text, not into an array.
Json presetObject (const String& name, const String& note, const String& url, const String& uuid,
                   const KVXPresetController::Values& values)
{
    auto stored = Json::object();

    // Each float is widened to double before storing, so the file holds the float's exact binary
    // value. For example, 0.1f is written as 0.10000000149011612.
    for (size_t i = 0; i < values.size(); ++i)
        stored[std::to_string (i)] = static_cast<double> (values[i]);

    // A braced list of key/value pairs becomes a JSON object with these five members. With
    // nlohmann's default map, the members are written in key order.
    return Json{
        {"name", utf8 (name)}, {"note", utf8 (note)}, {"url", utf8 (url)}, {"uuid", utf8 (uuid)}, {"values", stored}};
}

// A non-object entry never matches, and neither does a uuid stored as another type such as a
// number. The comparison is exact text.
bool hasUuid (Json& preset, const std::string& uuid)
{
    // Looking the member up the writable way adds "uuid": null to a preset that lacks one; the
    // reader treats that as no uuid, and files written so far look like that.
    return preset.is_object() && preset["uuid"] == uuid;
}

// For example, index 7 gives the message "KVXPresetController: no preset at index 7".
Result noPresetAt (uint32_t index)
{
    return Result::fail ("KVXPresetController: no preset at index " + String (index));
}
} // namespace

// Runs one edit of the user file: lock, read, change, write. A failure from change, or a JSON
// exception it throws, returns before anything is written, so the file on disk keeps its old
// bytes.
Result KVXPresetController::editUserFile (MissingUserFile whenMissing, const std::function<Result (Json&)>& change)
{
    const auto file = getUserPresetFile();
    const auto path = file.getFullPathName();

    // The first check, made before the lock, lets leaveAlone and fail return without creating a
    // folder or a lock.
    if (!file.existsAsFile())
    {
        if (whenMissing == MissingUserFile::leaveAlone)
            return Result::ok();

        if (whenMissing == MissingUserFile::fail)
            return Result::fail ("KVXPresetController: there is no user preset file " + path);
    }

    // Another instance may be creating the folder at this very moment; that is no failure, so
    // not JUCE's createDirectory, which reports the lost race as one.
    std::error_code error;
    const std::filesystem::path folder (file.getParentDirectory().getFullPathName().toStdString());
    // The error_code overloads never throw. Whether the folder now exists is judged only by the
    // is_directory test that follows, which gives false on error.
    std::filesystem::create_directories (folder, error);

    if (!std::filesystem::is_directory (folder, error))
        return Result::fail ("KVXPresetController: cannot create the folder of " + path);

    // Every instance of every product of the maker edits this file: take the lock, then read the
    // file afresh, so that nobody's change made since our last reload is lost.
    const QNTFileLock lock (file.getFullPathName().toStdString());

    if (!lock.isLocked())
        return Result::fail ("KVXPresetController: cannot lock " + path);

    // The file is checked again under the lock because another instance may have created or
    // removed it since the first check.
    if (!file.existsAsFile() && whenMissing != MissingUserFile::create)
        return whenMissing == MissingUserFile::leaveAlone
                   ? Result::ok()
                   : Result::fail ("KVXPresetController: there is no user preset file " + path);

    // This starts as null. A missing or empty file leaves it null, and writing through operator[]
    // then turns it into an object.
    Json document;

    try
    {
        // The bytes as they are: a text conversion would make something of bytes that are not
        // UTF-8 and so let the file be rewritten with them changed.
        MemoryBlock bytes;

        // With create and no file, nothing is loaded. The bytes stay empty and the document stays
        // null.
        if (file.existsAsFile() && !file.loadFileAsData (bytes))
            return Result::fail ("KVXPresetController: cannot read " + path);

        // Exceptions are enabled and comments are not accepted. Any syntax error, including a
        // comment in the file, throws and is caught below.
        if (bytes.getSize() > 0)
            document = Json::parse (static_cast<const char*> (bytes.getData()),
                                    static_cast<const char*> (bytes.getData()) + bytes.getSize(), nullptr, true, false);
    }
    catch (const Json::exception&)
    {
        // Writing anything over a file we cannot read would throw away every preset in it.
        return Result::fail ("KVXPresetController: the user preset file is not valid JSON and was left unchanged: " +
                             path);
    }

    try
    {
        // Applying operator[] with a key to a member of the wrong type throws a type error. It
        // lands in the catch below and is reported as an unexpected layout.
        const auto changed = change (document);

        if (changed.failed())
            return changed;
    }
    catch (const Json::exception&)
    {
        return Result::fail ("KVXPresetController: the user preset file has an unexpected layout and was left "
                             "unchanged: " +
                             path);
    }

    return KVXPresetFileWriter::write (file, document);
}

// Matches by name, not by uuid, inside the first section only. A preset of the same name in a
// later section stays untouched.
Result KVXPresetController::saveUserPreset (const String& name, const String& note, const String& url,
                                            const String& uuid, Values values)
{
    const auto& code = QNT0007Constants::productCode();

    const auto written = editUserFile (
        MissingUserFile::create,
        [&] (Json& document)
        {
            // The short-circuit reaches document[code] only when it is safe to index. When
            // "sections" is missing, only that member is set, and a "favorite" already there is
            // kept. A document that is a JSON array throws at document[code] and is reported as a
            // layout error.
            if (!document.is_object() || !document.contains (code) || !document[code].is_object() ||
                !document[code].contains ("sections"))
                document[code]["sections"] = Json::array ({Json::parse (userSectionTemplate)});

            // If the first section has no "presets" member, operator[] creates it as null, and
            // push_back then makes it an array.
            auto& list = document[code]["sections"][0]["presets"];
            auto preset = presetObject (name, note, url, uuid, values);
            const auto nameText = utf8 (name);

            if (list.is_array())
            {
                // Only the first entry with that name is overwritten. For example, with two
                // presets named "Pad", the second keeps its values. The overwritten entry takes
                // the new uuid.
                for (auto& existing : list)
                {
                    if (existing.is_object() && existing.contains ("name") && existing["name"] == nameText)
                    {
                        existing = std::move (preset);
                        return Result::ok();
                    }
                }
            }

            list.push_back (std::move (preset));
            return Result::ok();
        });

    if (written.failed())
        return written;

    // The reload puts the saved preset into presets, so the uuid can be looked up.
    loadAllPresets();

    // This sets the saved values as one undoable change. applyPreset may do nothing when the
    // preset is already selected and unmodified, but the flag below is forced either way.
    if (const auto index = findPresetIndex (uuid))
        applyPreset (*index, true, true);

    presetModified = false;
    // Emitted even when the flag was already false.
    presetModifiedChanged.emit (false);
    return Result::ok();
}

String KVXPresetController::saveNewUserPreset (const String& name, const String& note, const String& url, Values values,
                                               Result* outcome)
{
    // A fresh random uuid, so this save never matches an existing uuid. It can still overwrite a
    // first-section preset that has the same name.
    const auto uuid = Uuid().toDashedString();
    const auto result = saveUserPreset (name, note, url, uuid, values);

    if (outcome != nullptr)
        *outcome = result;

    return result.wasOk() ? uuid : String();
}

Result KVXPresetController::replaceUserPreset (const String& uuid, const String& name, const String& note,
                                               const String& url, Values values)
{
    // Only the argument order differs.
    return saveUserPreset (name, note, url, uuid, values);
}

Result KVXPresetController::updateUserPreset (const String& uuid, const String& url, Values values)
{
    const auto index = findPresetIndex (uuid);

    // An unknown uuid or a factory preset returns success without touching the file.
    if (!index.has_value() || presets[*index].isUser == 0)
        return Result::ok();

    // The stored name and note are reused. Because saving matches by name, this rewrites the first
    // first-section preset with that name.
    const auto name = presets[*index].name;
    const auto note = presets[*index].note;
    return saveUserPreset (name, note, url, uuid, values);
}

Result KVXPresetController::editUserPreset (const String& uuid, const String& newName, const String& newNote)
{
    const auto index = findPresetIndex (uuid);

    if (!index.has_value())
        return Result::fail ("KVXPresetController: no preset has the uuid " + uuid);

    // An unchanged name and note return before the file is locked or any signal is sent.
    if (presets[*index].name == newName && presets[*index].note == newNote)
        return Result::ok();

    const auto& code = QNT0007Constants::productCode();
    const auto uuidText = utf8 (uuid);

    const auto written = editUserFile (MissingUserFile::fail,
                                       [&] (Json& document)
                                       {
                                           // On a file lacking these members, the chain creates
                                           // them as null. The list is then not an array, the
                                           // failure below is returned, and nothing is written.
                                           auto& list = document[code]["sections"][0]["presets"];

                                           if (list.is_array())
                                           {
                                               for (auto& preset : list)
                                               {
                                                   if (hasUuid (preset, uuidText))
                                                   {
                                                       preset["name"] = utf8 (newName);
                                                       preset["note"] = utf8 (newNote);
                                                       return Result::ok();
                                                   }
                                               }
                                           }

                                           // Only presets of the user section can be edited; the
                                           // name must not land anywhere else.
                                           return Result::fail ("KVXPresetController: the preset " + uuid +
                                                                " is not in the user section");
                                       });

    if (written.failed())
        return written;

    // The name signal goes out before the reload, and only when the renamed preset is the
    // remembered one.
    if (getLastPresetUuid() == uuid)
        presetNameChanged.emit (newName, false);

    loadAllPresets();
    return Result::ok();
}

Result KVXPresetController::editPresetLists (uint32_t index,
                                             const std::function<void (Json& list, const std::string& uuid)>& edit)
{
    if (presets.empty())
        return Result::ok();

    if (index >= presets.size())
        return noPresetAt (index);

    // Without a user file, every listed preset comes from the factory file, so there is nothing to
    // change.
    if (!getUserPresetFile().existsAsFile())
        return Result::ok();

    const auto& code = QNT0007Constants::productCode();
    // The uuid is copied out before the edit because the reload rebuilds presets.
    const auto uuid = utf8 (presets[index].uuid);

    const auto written = editUserFile (MissingUserFile::leaveAlone,
                                       [&] (Json& document)
                                       {
                                           if (!document.is_object() || !document.contains (code) ||
                                               !document[code].is_object() || !document[code].contains ("sections"))
                                               return Result::ok();

                                           // Every section is visited, so a uuid that occurs in
                                           // several sections is handled in each.
                                           for (auto& section : document[code]["sections"])
                                               if (section.is_object() && section.contains ("presets"))
                                                   edit (section["presets"], uuid);

                                           return Result::ok();
                                       });

    if (written.failed())
        return written;

    loadAllPresets();
    return Result::ok();
}

Result KVXPresetController::deleteUserPreset (uint32_t index)
{
    return editPresetLists (index,
                            [] (Json& list, const std::string& uuid)
                            {
                                // erase returns the iterator after the removed entry, so every
                                // match in the list is removed, not just the first.
                                for (auto it = list.begin(); it != list.end();)
                                    it = hasUuid (*it, uuid) ? list.erase (it) : std::next (it);
                            });
}

Result KVXPresetController::moveUserPreset (uint32_t index, uint32_t position)
{
    return editPresetLists (index,
                            [position] (Json& list, const std::string& uuid)
                            {
                                // Only the first match in each section is moved.
                                const auto found = std::find_if (list.begin(), list.end(),
                                                                 [&] (Json& p) { return hasUuid (p, uuid); });

                                if (found == list.end())
                                    return;

                                // The entry is copied before erase, because erase invalidates the
                                // found iterator.
                                auto preset = *found;
                                list.erase (found);

                                // A list that is an object gets past find and erase. Throwing this
                                // type error makes editUserFile report the layout instead of
                                // inserting.
                                if (!list.is_array())
                                    throw Json::type_error::create (
                                        309, std::string ("cannot use insert() with ") + list.type_name(), &list);

                                // A position past the end (beyond what the browser can ask for) puts it last.
                                const auto at = std::min (static_cast<size_t> (position), list.size());
                                // For example, list [A,B,C,D] with B moved to position 2 becomes
                                // [A,C,D] and then [A,C,B,D]. Position 9 gives [A,C,D,B].
                                list.insert (list.begin() + static_cast<std::ptrdiff_t> (at), std::move (preset));
                            });
}

Result KVXPresetController::setFavoritePreset (uint32_t index)
{
    // Choosing the preset that is already the favourite changes nothing and writes nothing.
    if (presets.empty() || (hasFavorite && index == favoriteIndex))
        return Result::ok();

    if (index >= presets.size())
        return noPresetAt (index);

    const auto& code = QNT0007Constants::productCode();
    const auto uuid = utf8 (presets[index].uuid);

    const auto written = editUserFile (MissingUserFile::create,
                                       [&] (Json& document)
                                       {
                                           // Only the "favorite" member is set, creating the
                                           // product object if needed. The user file records the
                                           // uuid even when it belongs to a factory preset.
                                           document[code]["favorite"] = uuid;
                                           return Result::ok();
                                       });

    if (written.failed())
        return written;

    // loadAllPresets runs next and chooses the favourite again from the file.
    favoriteIndex = index;
    loadAllPresets();
    favoriteChanged.emit();
    return Result::ok();
}
} // namespace juce
