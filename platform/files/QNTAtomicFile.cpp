#include "platform/files/QNTAtomicFile.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace
{
bool writeAll (int descriptor, std::string_view text)
{
    const char* data = text.data();
    auto remaining = text.size();

    while (remaining > 0)
    {
        const auto written = ::write (descriptor, data, remaining);

        if (written < 0)
        {
            if (errno == EINTR)
                continue;

            return false;
        }

        data += written;
        remaining -= static_cast<size_t> (written);
    }

    return true;
}

// The rename is only durable once the folder's entry is on the disk too; failing that is not
// worth reporting, the file itself is whole either way.
void syncFolder (const std::filesystem::path& folder)
{
    const auto descriptor = ::open (folder.c_str(), O_RDONLY | O_CLOEXEC);

    if (descriptor >= 0)
    {
        ::fsync (descriptor);
        ::close (descriptor);
    }
}

// The file a replacement writes: the one a symbolic link points to, else the file itself; none
// when the link cannot be read.
std::optional<std::filesystem::path> replacedFile (const std::filesystem::path& link)
{
    std::error_code error;

    if (!std::filesystem::is_symlink (link, error))
        return link;

    const auto target = std::filesystem::read_symlink (link, error);

    if (error)
        return std::nullopt;

    return target.is_absolute() ? target : link.parent_path() / target;
}

// The writer's process id of a temporary file's name ("." name "." pid "-" count ".tmp"), or 0
// when the name is not one of the file's temporaries.
pid_t writerOf (const std::string& name, const std::string& fileName)
{
    const auto prefix = "." + fileName + ".";
    constexpr std::string_view suffix = ".tmp";

    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with (prefix) || !name.ends_with (suffix))
        return 0;

    const auto middle = std::string_view (name).substr (prefix.size(), name.size() - prefix.size() - suffix.size());
    const auto dash = middle.find ('-');

    if (dash == std::string_view::npos || dash + 1 == middle.size())
        return 0;

    pid_t pid = 0;
    const auto pidEnd = middle.data() + dash;

    if (const auto [end, error] = std::from_chars (middle.data(), pidEnd, pid); error != std::errc() || end != pidEnd)
        return 0;

    unsigned long count = 0;
    const auto countEnd = middle.data() + middle.size();

    if (const auto [end, error] = std::from_chars (pidEnd + 1, countEnd, count);
        error != std::errc() || end != countEnd)
        return 0;

    return pid > 0 ? pid : 0;
}

// A name no other writer (thread or process) picks at the same moment; a writer killed before
// its rename leaves its own temporary file, which never stands in the way of the next one.
int createTemporary (const std::filesystem::path& file, std::filesystem::path& temporary)
{
    static std::atomic<unsigned> counter{0};

    for (int attempt = 0; attempt < 100; ++attempt)
    {
        std::string name (".");
        name.append (file.filename().string())
            .append (".")
            .append (std::to_string (::getpid()))
            .append ("-")
            .append (std::to_string (counter.fetch_add (1)))
            .append (".tmp");
        temporary = file.parent_path() / name;

        const auto descriptor =
            ::open (temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);

        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }

    return -1;
}
} // namespace

bool QNTAtomicFile::replace (const std::filesystem::path& link, std::string_view text)
{
    // Renaming over a symbolic link would replace the link (say, into a synchronised folder)
    // by a plain file; the file it points to is the one to replace.
    const auto resolved = replacedFile (link);

    if (!resolved)
        return false;

    const auto& file = *resolved;
    std::filesystem::path temporary;
    const auto descriptor = createTemporary (file, temporary);

    if (descriptor < 0)
        return false;

    const auto written = writeAll (descriptor, text) && ::fsync (descriptor) == 0;

    if (::close (descriptor) != 0 || !written)
    {
        ::unlink (temporary.c_str());
        return false;
    }

    if (::rename (temporary.c_str(), file.c_str()) != 0)
    {
        ::unlink (temporary.c_str());
        return false;
    }

    syncFolder (file.parent_path());
    return true;
}

std::optional<std::string> QNTAtomicFile::read (const std::filesystem::path& file)
{
    std::error_code error;

    if (!std::filesystem::is_regular_file (file, error))
        return std::nullopt;

    std::ifstream stream (file, std::ios::binary);

    if (!stream)
        return std::nullopt;

    std::ostringstream bytes;
    bytes << stream.rdbuf();

    if (stream.bad())
        return std::nullopt;

    return std::move (bytes).str();
}

int QNTAtomicFile::removeStaleTemporaries (const std::filesystem::path& link,
                                           std::filesystem::file_time_type::duration olderThan)
{
    const auto file = replacedFile (link);

    if (!file)
        return 0;

    const auto fileName = file->filename().string();
    const auto now = std::filesystem::file_time_type::clock::now();
    int removed = 0;
    std::error_code error;

    for (std::filesystem::directory_iterator entry (file->parent_path(), error), end; !error && entry != end;
         entry.increment (error))
    {
        const auto pid = writerOf (entry->path().filename().string(), fileName);

        if (pid == 0 || !entry->is_regular_file (error))
            continue;

        // A writer that is gone never renames its file. A write takes moments: a temporary older
        // than any write takes was left by a writer whose process id another process has now.
        const bool writerGone = ::kill (pid, 0) != 0 && errno == ESRCH;
        const auto written = entry->last_write_time (error);
        const bool old = !error && now - written > olderThan;

        if ((writerGone || old) && ::unlink (entry->path().c_str()) == 0)
            ++removed;

        error.clear();
    }

    return removed;
}
