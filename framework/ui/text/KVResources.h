#pragma once

#include <cstddef>

/** Files built into the plug-in as bytes, each generated from its file under resources/ by
    tools/embed (see the generated sources). Read-only; any thread.
*/
namespace KVResources
{
/** The drawing document: gzip-compressed UTF-8 JSON (resources/KVDrawing.json.gz). */
extern const unsigned char KVDrawing_json_gz[];

/** Number of bytes of KVDrawing_json_gz. */
extern const size_t KVDrawing_json_gzSize;
} // namespace KVResources
