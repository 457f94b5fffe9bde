/*
 * Renders one language and theme of a generated drawing document into a PNG. It merges the
 * document and its translations into one JSON value, then reads drawing lists from it by key path.
 * Those lists are drawn on a raster canvas at twice the point size, and cairo encodes the pixels.
 * Controls are placed from the product's parameter descriptors.
 */
#include "tools/drawgen/LayoutPicture.h"

#include "framework/ui/canvas/surface/SkSurface.h"
#include "framework/ui/text/drawings/KVDrawingJSON.h"
#include "product/parameters/QNT0007Parameters.h"

#include <cairo.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <vector>

namespace drawgen
{
void paintLayoutPicture (const Json& document, const Json& translations, const std::string& language, int theme,
                         const std::string& path)
{
    using P = QNT0007Parameters;
    constexpr int scale = 2, width = 732, height = 388;

    // Reparsing yields the plain json the reader takes. Updating with merging on adds translated
    // languages inside existing objects instead of replacing whole keys.
    auto merged = nlohmann::json::parse (document.dump());
    merged.update (nlohmann::json::parse (translations.dump()), true);
    const auto themeKey = juce::KVDrawingJSON::themeKey (theme);

    // A key path missing at any level gives an empty list, so absent layers or languages draw
    // nothing instead of throwing.
    const auto read = [&] (std::initializer_list<std::string> keys)
    {
        const nlohmann::json* at = &merged;
        for (const auto& key : keys)
        {
            if (!at->is_object() || !at->contains (key))
                return juce::KVDrawingList{};
            at = &at->at (key);
        }
        return juce::readDrawingList (*at, themeKey, {});
    };

    // 732 × 388 points at scale 2 make 1464 × 776 pixels of four bytes, zeroed so that undrawn
    // areas stay transparent.
    std::vector<uint32_t> pixels (size_t (width * scale) * size_t (height * scale), 0);
    auto surface = corvane::sk::SkSurface::MakeRasterDirect (
        corvane::sk::SkImageInfo::Make (width * scale, height * scale, corvane::sk::kBGRA_8888_SkColorType,
                                        corvane::sk::kPremul_SkAlphaType),
        pixels.data(), size_t (width * scale) * 4);
    if (surface == nullptr)
        throw std::runtime_error ("paintLayoutPicture: no surface");

    auto* canvas = surface->getCanvas();
    canvas->scale (scale, scale);

    read ({"bg-adv"}).draw (canvas);
    read ({"clump-labels-adv", language}).draw (canvas);
    read ({"bg"}).draw (canvas);
    read ({"clump-labels", language}).draw (canvas);

    for (unsigned i = 0; i < P::count; ++i)
    {
        const auto& d = P::descriptor (i);
        const auto key = std::to_string (i);
        canvas->save();
        canvas->translate (d.bounds.x, d.bounds.y);
        read ({"param-bgs", key}).draw (canvas);
        read ({"param-labels", key, language}).draw (canvas);

        // The first value, centred in the control's body by the drawing's size.
        const auto& values = merged["param-string-translations"];
        if (values.contains (key))
        {
            const auto& value = values[key]["0"];
            auto label =
                juce::readDrawingList (value.contains (language) ? value[language] : value["en"], themeKey, {});
            float right = 0, bottom = 0;
            for (const auto& e : label.elements)
                right = std::max (right, e.bounds.fRight), bottom = std::max (bottom, e.bounds.fBottom);

            // Two-way switches show their first value in the first half.
            const bool halves = !d.choiceHitAreas.empty() && d.choiceHitAreas.front().x != d.choiceHitAreas.back().x;
            const auto area = halves ? d.choiceHitAreas.front()
                                     : QNTRect{d.bodyOffset.x, d.bodyOffset.y, d.bodySize.width, d.bodySize.height};
            // Hit areas are made relative to the control by subtracting its position, while the
            // body offset already is, since the canvas is translated to the control.
            const float x = halves ? area.x - d.bounds.x : area.x, y = halves ? area.y - d.bounds.y : area.y;
            canvas->translate (x + (area.width - right) * 0.5f, y + (area.height - bottom) * 0.5f);
            label.draw (canvas);
        }
        canvas->restore();
    }

    auto* image =
        cairo_image_surface_create_for_data (reinterpret_cast<unsigned char*> (pixels.data()), CAIRO_FORMAT_ARGB32,
                                             width * scale, height * scale, width * scale * 4);
    const auto status = cairo_surface_write_to_png (image, path.c_str());
    cairo_surface_destroy (image);
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error ("paintLayoutPicture: cannot write " + path);
}
} // namespace drawgen
