#include "framework/processor/presets/KVXPresetFileWriter.h"

#include "platform/files/QNTAtomicFile.h"

namespace juce
{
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

Result KVXPresetFileWriter::writeText (const File& file, const std::string& text)
{
    if (!QNTAtomicFile::replace (file.getFullPathName().toStdString(), text))
        return Result::fail ("KVXPresetFileWriter: cannot write " + file.getFullPathName());

    return Result::ok();
}
} // namespace juce
