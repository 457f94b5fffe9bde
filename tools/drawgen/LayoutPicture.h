#pragma once

#include "tools/drawgen/Elements.h"

#include <string>

namespace drawgen
{
/** Paints the editor's window (732 × 388 points at twice the size) from a drawing document and
    its translations, as the editor does: the advanced pane's then the main pane's background and
    group labels, then every control's well, name and first value, in the language and theme
    (1 dark, 0 light). Writes a PNG file; throws std::runtime_error when it cannot. */
void paintLayoutPicture (const Json& document, const Json& translations, const std::string& language, int theme,
                         const std::string& path);
} // namespace drawgen
