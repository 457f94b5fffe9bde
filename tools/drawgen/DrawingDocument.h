#pragma once

#include "tools/drawgen/Elements.h"
#include "tools/drawgen/LabelOutliner.h"
#include "tools/drawgen/TranslationTable.h"

namespace drawgen
{
/** The two generated files' contents: the document built into the plug-in (English only) and the
    translation file (every other language and "zxx", merged into it at run time). */
struct DrawingDocuments
{
    Json embedded;
    Json translations;
};

/** Builds the window artwork, the control wells and every label of every language, laid out on
    the product's editor and parameter tables. Throws std::runtime_error when a font is missing. */
DrawingDocuments buildDrawingDocuments (LabelOutliner& outliner, const TranslationTable& table);
} // namespace drawgen
