#pragma once

#include <cstddef>

/** Files built into the plug-in as bytes, each generated at build time from its file under
    resources/ by tools/embed. Read-only; any thread.
*/
namespace KVResources
{
/** The drawing document: gzip-compressed UTF-8 JSON (resources/KVDrawing.json.gz). */
extern const unsigned char KVDrawing_json_gz[];

/** Number of bytes of KVDrawing_json_gz. */
extern const size_t KVDrawing_json_gzSize;
/** The numbers-and-symbols font (TrueType, font ids 3 to 5; resources/fonts/QntNumbersCompressed.ttf). */
extern const unsigned char QntNumbersCompressed_ttf[];

/** Number of bytes of QntNumbersCompressed_ttf. */
extern const size_t QntNumbersCompressed_ttfSize;

/** The plugin symbols font (OpenType CFF, font id 6; resources/fonts/PluginSymbols.otf). */
extern const unsigned char PluginSymbols_otf[];

/** Number of bytes of PluginSymbols_otf. */
extern const size_t PluginSymbols_otfSize;

/** The custom font (variable TrueType, font id 12; resources/fonts/CustomEmbedFont.ttf). */
extern const unsigned char CustomEmbedFont_ttf[];

/** Number of bytes of CustomEmbedFont_ttf. */
extern const size_t CustomEmbedFont_ttfSize;
} // namespace KVResources
