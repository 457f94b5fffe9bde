// Generates the drawing document built into the plug-in and the translation file installed beside
// it: the window artwork, the control wells and every label, shaped and outlined in each language.
//
//     corvane-drawgen <source folder> <output folder> [--png <folder> [--language <code>]]
//
// writes KVDrawing.json, KVDrawing.json.gz and 0007_i18n.gz into the output folder (the
// repository's resources/ when run as `corvane-drawgen . resources`); the next build embeds the
// document into the plug-in.
// With --png, it also paints the editor's window in both themes from the documents it wrote, as
// the editor layers them, for people to look at (layout-<language>-light.png and -dark.png).
// Every run writes the same bytes.

#include "tools/drawgen/DrawingDocument.h"
#include "tools/drawgen/LayoutPicture.h"
#include "tools/drawgen/Md5.h"

#include <zlib.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>

namespace
{
void writeFile (const std::string& path, const std::string& bytes)
{
    std::ofstream out (path, std::ios::binary);
    out.write (bytes.data(), static_cast<std::streamsize> (bytes.size()));
    if (!out)
        throw std::runtime_error ("drawgen: cannot write " + path);
}

/** The gzip format at the best compression; zlib's header has no name and the time 0, so the
    bytes depend only on the text. */
std::string gzip (const std::string& text)
{
    z_stream stream{};
    if (deflateInit2 (&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error ("drawgen: zlib");

    std::string compressed (deflateBound (&stream, text.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*> (const_cast<char*> (text.data()));
    stream.avail_in = static_cast<uInt> (text.size());
    stream.next_out = reinterpret_cast<Bytef*> (compressed.data());
    stream.avail_out = static_cast<uInt> (compressed.size());
    const auto result = deflate (&stream, Z_FINISH);
    compressed.resize (stream.total_out);
    deflateEnd (&stream);

    if (result != Z_STREAM_END)
        throw std::runtime_error ("drawgen: zlib");
    return compressed;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3 && argc != 5 && argc != 7)
    {
        std::fprintf (stderr,
                      "usage: corvane-drawgen <source folder> <output folder> [--png <folder> [--language <code>]]\n");
        return 2;
    }

    try
    {
        const std::string source = argv[1], output = argv[2];
        std::string pictures, language = "en";
        for (int i = 3; i + 1 < argc; i += 2)
        {
            const std::string option = argv[i];
            if (option == "--png")
                pictures = argv[i + 1];
            else if (option == "--language")
                language = argv[i + 1];
            else
                throw std::runtime_error ("drawgen: unknown option " + option);
        }

        drawgen::LabelOutliner outliner (source + "/resources/fonts");
        const drawgen::TranslationTable table (source + "/tools/drawgen/translations.tsv");
        auto documents = drawgen::buildDrawingDocuments (outliner, table);

        // The digest of the document without it; nothing reads it back.
        auto withoutDigest = documents.embedded;
        withoutDigest.erase ("md5");
        documents.embedded["md5"] = drawgen::md5Hex (withoutDigest.dump());

        const auto text = documents.embedded.dump() + "\n";
        writeFile (output + "/KVDrawing.json", text);
        writeFile (output + "/KVDrawing.json.gz", gzip (text));
        writeFile (output + "/0007_i18n.gz", gzip (documents.translations.dump()));

        if (!pictures.empty())
            for (const int theme : {0, 1})
                drawgen::paintLayoutPicture (documents.embedded, documents.translations, language, theme,
                                             pictures + "/layout-" + language + (theme == 1 ? "-dark" : "-light") +
                                                 ".png");
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf (stderr, "corvane-drawgen: %s\n", e.what());
        return 1;
    }
}
