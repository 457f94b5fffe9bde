#pragma once

#include "framework/ui/canvas/geometry/SkPath.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace drawgen
{
namespace sk = corvane::sk;

/** The generated documents keep their keys in the order written, so every run writes the same bytes. */
using Json = nlohmann::ordered_json;

/** A colour for the light theme and one for the dark theme, 32-bit ARGB. */
struct ThemeColour
{
    uint32_t light = 0, dark = 0;
};

/** A number as stored: rounded to hundredths (the documents draw at editor points, so finer
    steps cannot be seen and only grow the files), written without a fraction when it has none. */
Json number (double value);

/** A box as stored: [x, y, width, height]. */
Json box (const sk::SkRect& rect);

/** "sk_pts" and "sk_verbs" of a path of moves, lines, quadratics, cubics and closes. Throws
    std::runtime_error for a conic. */
void writePath (Json& element, const sk::SkPath& path);

/** An element filled with a colour per theme; `bounds` defaults to the path's bounds. */
Json filled (const std::string& tag, const sk::SkPath& path, ThemeColour fill, std::optional<sk::SkRect> bounds = {});

/** An element outlined 1 point wide with a colour per theme and no fill. */
Json stroked (const std::string& tag, const sk::SkPath& path, ThemeColour stroke);

/** An element filled and outlined. */
Json filledAndStroked (const std::string& tag, const sk::SkPath& path, ThemeColour fill, ThemeColour stroke);

/** An element drawing only a soft shadow of its path, clipped to `clip`, in both themes. */
Json shadowed (const std::string& tag, const sk::SkPath& path, float radius, ThemeColour opacityPercent,
               const sk::SkRect& clip);

/** A rectangle with rounded corners built of cubics (the reader's paths carry no conics). */
sk::SkPath roundedRect (const sk::SkRect& rect, float radius);

/** A 1-point horizontal or vertical hairline centred on pixel rows or columns. */
sk::SkPath hairline (float x0, float y0, float x1, float y1);
} // namespace drawgen
