#include "tools/snapshot/scenes/Scenes.h"

#include "framework/editor/menus/KVXEditorMenus.h"
#include "framework/processor/parameters/KVXParameterFormatting.h"
#include "framework/ui/colour/KVXLookAndFeel.h"
#include "framework/ui/text/drawings/KVDrawingJSON.h"
#include "framework/ui/text/lines/KVXParagraph.h"
#include "framework/ui/text/lines/KVXShapedText.h"
#include "product/parameters/QNT0007Constants.h"

namespace corvane::snapshot
{
using namespace juce;
using namespace corvane::sk;

// The text side of the editor on one page: a sample line in each font id, the parameter labels of
// every language from the drawing document, a wrapping paragraph of two runs, popup-menu items in
// their states, a tooltip, and the language menu (each language under its own name, in its own
// script) as the look-and-feel draws them.
std::unique_ptr<SceneComponent> buildText (const SceneOptions& options)
{
    const bool dark = options.theme == KVXLookAndFeel::darkTheme;
    const SkColor background = dark ? SkColorSetARGB (255, 26, 26, 26) : SkColorSetARGB (255, 247, 247, 247);
    const uint32 ink = dark ? 0xD9FFFFFFu : 0xD9000000u;

    // A look-and-feel of the scene's own: only this painter uses its text caches, so they stay on
    // one thread, as the editor keeps its caches on the message thread.
    auto lookAndFeel = std::make_shared<KVXLookAndFeel>();
    lookAndFeel->setTheme (options.theme);

    auto document = juce::KVDrawingJSON::sharedInstance();
    std::vector<std::pair<String, std::vector<KVDrawingList>>> labelRows;
    for (const auto language : QNT0007Constants::allLanguages)
    {
        std::vector<KVDrawingList> labels;
        for (const unsigned parameter : {3u, 4u, 5u, 6u, 8u})
            labels.push_back (document->readParameterLabel (parameter, language, options.theme));
        labelRows.emplace_back (languageCode (language), std::move (labels));
    }

    auto paragraph = std::make_shared<KVXParagraph>();
    paragraph->resetBuilder (false);
    paragraph->addText ("A paragraph wraps at its width and keeps each run's font: ",
                        KVXFont (0, ink, 0, 0xFF111111u, 0, 14));
    paragraph->addText ("a bold run, then numbers -12.5 dB.", KVXFont (2, ink, 0, 0xFF111111u, 0, 14));
    paragraph->layout (260);

    const auto languages = std::make_shared<PopupMenu> (KVXEditorMenus::languageMenu (0));

    return std::make_unique<SceneComponent> (
        Rectangle<int> (0, 0, 980, 520),
        [=] (SkCanvas* canvas)
        {
            canvas->drawColor (background);

            // Every font id with a text its font covers.
            for (int id = 0; id < KVXFont::numFontIds; ++id)
            {
                const float y = 24.0f + 26.0f * static_cast<float> (id);
                const bool numbers = id >= 3 && id <= 5;
                const std::string sample = id == 6   ? "ABCDEFG a"
                                           : numbers ? "-12.5 dB  0123456789 %"
                                                     : "Corvane Limiter 0123";
                KVXShapedText label;
                label.shape (std::to_string (id), KVXFont (0, ink, 0, 0xFF111111u, 0, 12));
                label.draw (canvas, {10.0f, y});
                KVXShapedText text;
                text.shape (sample, KVXFont (id, ink, 0, 0xFF111111u, 0, 18));
                text.draw (canvas, {34.0f, y});
            }

            // Each language's parameter labels side by side. The labels are drawings in their
            // controls' coordinates; these controls carry theirs 44 to 52 points down.
            for (size_t row = 0; row < labelRows.size(); ++row)
            {
                const float y = 10.0f + 28.0f * static_cast<float> (row);
                KVXShapedText code;
                code.shape (labelRows[row].first.toStdString(), KVXFont (0, ink, 0, 0xFF111111u, 0, 12));
                code.draw (canvas, {300.0f, y + 16.0f});

                for (size_t i = 0; i < labelRows[row].second.size(); ++i)
                {
                    canvas->save();
                    canvas->translate (350.0f + 80.0f * static_cast<float> (i), y);
                    canvas->clipRect (SkRect::MakeWH (78, 26));
                    canvas->translate (0.0f, -36.0f);
                    labelRows[row].second[i].draw (canvas);
                    canvas->restore();
                }
            }

            canvas->drawRect (SkRect::MakeXYWH (10, 390, 270, 80), stroke (ink & 0x40FFFFFFu, 1.0f));
            paragraph->paint (canvas, SkRect::MakeXYWH (15, 395, 260, 70), 0, 0);

            // A menu: plain, ticked and highlighted with an icon, a sub-menu, a separator, disabled.
            const Rectangle<int> menuArea (300, 380, 220, 128);
            canvas->drawRect (SkRect::MakeXYWH (300, 380, 220, 128),
                              fill (lookAndFeel->getPalette().find (PopupMenu::backgroundColourId)->load()));
            PopupMenu subMenu;
            subMenu.addItem (1, "English");
            struct MenuRow
            {
                const char* text;
                bool ticked, highlighted, enabled, separator, hasSubMenu, header;
            };
            const MenuRow rows[] = {
                {"Presets", false, false, true, false, false, true},
                {"Preferences", true, true, true, false, false, false},
                {"Language", false, false, true, false, true, false},
                {"", false, false, true, true, false, false},
                {"User Manual", false, false, true, false, false, false},
                {"MIDI Learn", false, false, false, false, false, false},
            };
            int itemY = menuArea.getY() + 4;
            for (const auto& row : rows)
            {
                PopupMenu::Item item (row.text);
                item.isTicked = row.ticked;
                item.isEnabled = row.enabled;
                item.isSeparator = row.separator;
                if (row.hasSubMenu)
                    item.subMenu = std::make_unique<PopupMenu> (subMenu);

                int width = 0, height = 0;
                lookAndFeel->measurePopupMenuItem (row.text, row.separator, 24, width, height, PopupMenu::Options(),
                                                   row.header);
                lookAndFeel->paintPopupMenuItem (canvas, {menuArea.getX(), itemY, menuArea.getWidth(), height},
                                                 row.highlighted, item, PopupMenu::Options(), row.header);
                itemY += height;
            }

            // The language menu as the editor builds it.
            {
                const Rectangle<int> area (770, 10, 200, 0);
                int y = area.getY() + 4;
                for (PopupMenu::MenuItemIterator it (*languages); it.next();)
                {
                    const auto& item = it.getItem();
                    int width = 0, height = 0;
                    lookAndFeel->measurePopupMenuItem (item.text, false, 24, width, height, PopupMenu::Options(),
                                                       false);
                    canvas->drawRect (SkRect::MakeXYWH (770, static_cast<float> (y), 200, static_cast<float> (height)),
                                      fill (lookAndFeel->getPalette().find (PopupMenu::backgroundColourId)->load()));
                    lookAndFeel->paintPopupMenuItem (canvas, {area.getX(), y, area.getWidth(), height}, false, item,
                                                     PopupMenu::Options(), false);
                    y += height;
                }
            }

            const String tip ("Ceiling of the limiter's output");
            const auto tipBox = lookAndFeel->getTooltipBounds (tip, {536, 372}, {0, 0, 760, 520});
            canvas->save();
            canvas->translate (static_cast<float> (tipBox.getX()), static_cast<float> (tipBox.getY()));
            lookAndFeel->paintTooltip (canvas, tip, tipBox.getWidth(), tipBox.getHeight());
            canvas->restore();
        });
}
} // namespace corvane::snapshot
