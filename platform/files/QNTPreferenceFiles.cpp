#include "platform/files/QNTPreferenceFiles.h"

#include "platform/files/QNTAtomicFile.h"
#include "platform/files/QNTFileLock.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace
{
using Json = nlohmann::json;

std::filesystem::path homeFolder()
{
    if (const auto* home = std::getenv ("HOME"); home != nullptr && *home != '\0')
        return home;

    std::vector<char> buffer (16384);
    passwd entry{};
    passwd* found = nullptr;

    if (::getpwuid_r (::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && *found->pw_dir != '\0')
        return found->pw_dir;

    return {};
}

// The object the bytes hold, or none when they are not a JSON object.
std::optional<Json> parseObject (const std::string& bytes)
{
    auto parsed = Json::parse (bytes, nullptr, false);

    if (parsed.is_discarded() || !parsed.is_object())
        return std::nullopt;

    return parsed;
}

// Beyond a preference file's size: unusable whatever it holds. A file that cannot be measured is
// left to the read, which reports it.
bool tooLarge (const std::filesystem::path& file)
{
    std::error_code error;
    const auto bytes = std::filesystem::file_size (file, error);
    return !error && bytes > QNTPreferenceFiles::maximumFileBytes;
}

// Renames the file to "<name>.unreadable-<n>" with the first n that names no file yet, so that an
// earlier file set aside is never overwritten either.
bool setAside (const std::filesystem::path& file)
{
    for (int n = 1; n < 1000; ++n)
    {
        const auto aside = file.string() + ".unreadable-" + std::to_string (n);

        if (::renameat2 (AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return true;

        if (errno != EEXIST)
            return false;
    }

    return false;
}
} // namespace

std::filesystem::path QNTPreferenceFiles::folder()
{
    const auto* configured = std::getenv ("XDG_CONFIG_HOME");

    if (configured != nullptr && std::filesystem::path (configured).is_absolute())
        return std::filesystem::path (configured) / "Quintrel";

    const auto home = homeFolder();
    return home.empty() ? home : home / ".config" / "Quintrel";
}

std::filesystem::path QNTPreferenceFiles::fileOf (const std::string& applicationId)
{
    const auto base = folder();
    return base.empty() ? base : base / (applicationId + ".json");
}

Json QNTPreferenceFiles::read (const std::string& applicationId)
{
    try
    {
        const auto file = fileOf (applicationId);

        if (!file.empty() && !tooLarge (file))
            if (const auto bytes = QNTAtomicFile::read (file))
                if (auto stored = parseObject (*bytes))
                    return std::move (*stored);
    }
    catch (const std::exception&)
    {
    }

    return Json::object();
}

bool QNTPreferenceFiles::synchronize (const std::string& applicationId, const Json& changes)
{
    if (!changes.is_object() || changes.empty())
        return true;

    try
    {
        const auto file = fileOf (applicationId);

        if (file.empty())
            return false;

        // Another process may be creating the folder at this moment; losing that race is fine.
        std::error_code error;
        std::filesystem::create_directories (file.parent_path(), error);

        const QNTFileLock lock (file);

        if (!lock.isLocked())
            return false;

        // Writers killed between their write and their rename leave their temporary files; each
        // is named after its writer, so without this they pile up.
        QNTAtomicFile::removeStaleTemporaries (file, std::chrono::minutes (1));

        auto stored = Json::object();

        if (tooLarge (file))
        {
            if (!setAside (file))
                return false;
        }
        else if (const auto bytes = QNTAtomicFile::read (file))
        {
            if (auto parsed = parseObject (*bytes))
                stored = std::move (*parsed);
            else if (!setAside (file))
                return false;
        }
        else if (std::filesystem::exists (file, error))
        {
            // There but unreadable (no permission, a folder): writing our members alone over it
            // would lose every other one.
            return false;
        }

        for (const auto& [key, value] : changes.items())
            stored[key] = value;

        // Replacement characters for text that is not UTF-8: a preference is never worth
        // failing the whole file for.
        return QNTAtomicFile::replace (file, stored.dump (4, ' ', false, Json::error_handler_t::replace) + "\n");
    }
    catch (const std::exception&)
    {
        return false;
    }
}
