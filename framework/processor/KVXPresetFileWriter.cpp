#include "framework/processor/KVXPresetFileWriter.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace juce
{
namespace
{
bool writeAll (int descriptor, const std::string& text)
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
void syncFolder (const File& folder)
{
    const auto descriptor = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);

    if (descriptor >= 0)
    {
        ::fsync (descriptor);
        ::close (descriptor);
    }
}
} // namespace

std::string KVXPresetFileWriter::toText (const nlohmann::json& document)
{
    const auto dumped = document.dump (4, ' ', false, nlohmann::json::error_handler_t::strict);

    // The serialiser writes line feeds only between tokens (a line feed inside a string is
    // escaped), so every one of them is a line end.
    std::string text;
    text.reserve (dumped.size() + dumped.size() / 8);

    for (const auto c : dumped)
    {
        if (c == '\n')
            text += '\r';

        text += c;
    }

    return text;
}

Result KVXPresetFileWriter::write (const File& file, const nlohmann::json& document)
{
    std::string text;

    try
    {
        text = toText (document);
    }
    catch (const nlohmann::json::exception&)
    {
        return Result::fail ("KVXPresetFileWriter: the presets cannot be written as text");
    }

    return writeText (file, text);
}

Result KVXPresetFileWriter::writeText (const File& link, const std::string& text)
{
    // Renaming over a symbolic link would replace the link (say, into a synchronised folder)
    // by a plain file; the file it points to is the one to replace.
    const auto file = link.isSymbolicLink() ? link.getLinkedTarget() : link;
    const auto failure = Result::fail ("KVXPresetFileWriter: cannot write " + file.getFullPathName());
    const auto folder = file.getParentDirectory();
    const auto temporary = folder.getNonexistentChildFile ("." + file.getFileName() + ".tmp", "", false);

    const auto descriptor = ::open (temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                    S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);

    if (descriptor < 0)
        return failure;

    const auto written = writeAll (descriptor, text) && ::fsync (descriptor) == 0;

    if (::close (descriptor) != 0 || !written)
    {
        ::unlink (temporary.getFullPathName().toRawUTF8());
        return failure;
    }

    if (::rename (temporary.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) != 0)
    {
        ::unlink (temporary.getFullPathName().toRawUTF8());
        return failure;
    }

    syncFolder (folder);
    return Result::ok();
}
} // namespace juce
