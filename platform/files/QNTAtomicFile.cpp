#include "platform/files/QNTAtomicFile.h"

#include <atomic>
#include <cerrno>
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
    std::error_code error;
    auto file = link;

    if (std::filesystem::is_symlink (link, error))
    {
        const auto target = std::filesystem::read_symlink (link, error);

        if (error)
            return false;

        file = target.is_absolute() ? target : link.parent_path() / target;
    }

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
