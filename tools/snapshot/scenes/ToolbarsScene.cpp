#include "tools/snapshot/scenes/Scenes.h"

#include "framework/editor/toolbars/KVXBannerToolbar.h"
#include "framework/editor/toolbars/KVXMainToolbar.h"
#include "framework/editor/menus/KVXPopupMenu.h"
#include "framework/editor/toolbars/KVXTaskButtons.h"
#include "framework/ui/colour/KVXLookAndFeel.h"
#include "framework/ui/colour/KVXLookAndFeelWrapper.h"
#include "framework/ui/text/lines/KVXLayoutComponent.h"
#include "framework/ui/text/lines/KVXParagraph.h"

namespace corvane::snapshot
{
using namespace juce;
using namespace corvane::sk;

namespace
{
// One theme's popup menu as the editor builds it (headers, plain items, a highlighted custom
// item with a block of text), measured on the message thread and drawn by the scene's painter
// through its own look-and-feel, so the text caches serve one thread at a time.
struct MenuSample
{
    explicit MenuSample (int theme) : lookAndFeel (std::make_shared<KVXLookAndFeel>())
    {
        lookAndFeel->setTheme (theme);
        const uint32 ink = lookAndFeel->getPalette().find (PopupMenu::textColourId)->load();

        KVXPopupMenu::addHeader (menu, "Plugin Settings");
        menu.addItem (1, "Preferences", true, true);
        menu.addItem (2, "Language");
        KVXPopupMenu::addHeader (menu, "Diagnostics");
        auto content = std::make_unique<Component>();
        content->setSize (200, 46);
        auto custom = std::make_unique<KVXPopupMenu::CustomComponent> (std::move (content), 850);
        custom->setLookAndFeel (lookAndFeel.get());
        custom->setHighlighted (true);
        menu.addCustomItem (-1, std::move (custom), nullptr, "Diagnostics");
        menu.addItem (3, "Copy to Clipboard");

        diagnostics.resetBuilder (false);
        diagnostics.addText ("Corvane Limiter 1.0.0 (VST3)\nOpenGL 3.2, 2 x 2 layers, 60 fps",
                             KVXFont (0, ink, 0, 0xFF111111u, 0, 12));
        diagnostics.layout (196);

        for (PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            auto& item = it.getItem();
            int width = menuWidth, height = 24;

            if (auto* customItem = dynamic_cast<KVXPopupMenu::CustomComponent*> (item.customComponent.get()))
                customItem->getIdealSize (width, height);
            else if (auto* header = dynamic_cast<KVXPopupMenu::Header*> (item.customComponent.get()))
            {
                header->setLookAndFeel (lookAndFeel.get());
                header->getIdealSize (width, height);
            }
            else
                lookAndFeel->measurePopupMenuItem (item.text, item.isSeparator, 24, width, height, PopupMenu::Options(),
                                                   false);

            if (item.customComponent != nullptr)
                item.customComponent->setSize (menuWidth, height);

            rows.push_back ({&item, height});
        }
    }

    ~MenuSample()
    {
        for (const auto& row : rows)
            if (row.item->customComponent != nullptr)
                row.item->customComponent->setLookAndFeel (nullptr);
    }

    /** Draws the menu with its top-left corner at the canvas origin. Drawing thread. */
    void draw (SkCanvas* canvas)
    {
        const float height = static_cast<float> (totalHeight());
        canvas->drawRect (SkRect::MakeWH (menuWidth, height),
                          fill (lookAndFeel->getPalette().find (PopupMenu::backgroundColourId)->load()));
        float y = 4.0f;

        for (const auto& row : rows)
        {
            canvas->save();
            canvas->translate (0.0f, y);

            if (auto* custom = dynamic_cast<KVXPopupMenu::CustomComponent*> (row.item->customComponent.get()))
            {
                custom->drawHighlight (canvas, menuWidth, static_cast<float> (row.height));
                diagnostics.paint (canvas, SkRect::MakeXYWH (12, 0, 196, static_cast<float> (row.height)), 0, 1);
            }
            else if (auto* header = dynamic_cast<KVXPopupMenu::Header*> (row.item->customComponent.get()))
                header->drawHeader (canvas);
            else
                lookAndFeel->paintPopupMenuItem (canvas, {0, 0, menuWidth, row.height}, false, *row.item,
                                                 PopupMenu::Options(), false);

            canvas->restore();
            y += static_cast<float> (row.height);
        }
    }

    int totalHeight() const
    {
        int height = 8;
        for (const auto& row : rows)
            height += row.height;
        return height;
    }

    static constexpr int menuWidth = 230;

    struct Row
    {
        const PopupMenu::Item* item;
        int height;
    };

    std::shared_ptr<KVXLookAndFeel> lookAndFeel; // outlives the menu's components
    PopupMenu menu;
    KVXParagraph diagnostics;
    std::vector<Row> rows;
};
} // namespace

// The lower toolbars and the task buttons over the main pane, once in each theme (light left, dark
// right) in different states, and each theme's popup menu with headers and a custom item.
std::unique_ptr<SceneComponent> buildToolbars (const SceneOptions& options)
{
    auto lookAndFeel = KVXLookAndFeelWrapper::sharedInstance();
    const int savedTheme = lookAndFeel->getTheme();
    auto menus = std::make_shared<std::vector<std::unique_ptr<MenuSample>>>();

    auto root = std::make_unique<SceneComponent> (Rectangle<int> (0, 0, 1240, 388), [] (SkCanvas* canvas)
                                                  { canvas->drawColor (SkColorSetARGB (255, 128, 128, 128)); });

    for (const bool dark : {false, true})
    {
        const int theme = dark ? KVXLookAndFeel::darkTheme : 2;
        // The buttons take their colours from the theme current when they are styled.
        lookAndFeel->setTheme (theme);
        auto layout = std::make_shared<KVXLayoutComponent> (options.language, theme, false);
        auto& panel =
            root->addChild ({dark ? 500 : 0, 0, 492, 388}, [layout] (SkCanvas* canvas) { layout->paintSkia (canvas); });

        auto main = std::make_shared<KVXMainToolbar> (dark);
        auto banner = std::make_shared<KVXBannerToolbar>();
        auto tasks = std::make_shared<KVXTaskButtons>();

        for (const auto& child :
             {std::static_pointer_cast<KVXComponent> (main), std::static_pointer_cast<KVXComponent> (banner),
              std::static_pointer_cast<KVXComponent> (tasks)})
        {
            panel.addAndMakeVisible (*child);
            panel.heldChildren.push_back (child);
        }

        main->setBounds (0, 336, 430, 30);
        banner->setBounds (0, 366, 430, 22);
        tasks->setBounds (430, 0, 62, 388);

        // Light: a stored preset, undo only, both zoom directions. Dark: a modified preset whose
        // long name is cut, undo and redo, at the largest zoom step, the advanced pane open.
        main->setUndoRedoState (true, dark);
        main->setPresetModified (dark);
        main->setPresetName (dark ? "Broadcast Loudness Normalisation for Late-Night Radio" : "Mastering Bus", false);
        banner->updateZoomButtons (dark ? 200 : 100, 100, 2000, 492);
        tasks->getButton (0).setState (dark ? 1u : 0u, false);

        menus->push_back (std::make_unique<MenuSample> (theme));
    }

    lookAndFeel->setTheme (savedTheme);

    root->addChild ({1000, 0, 240, 388},
                    [menus] (SkCanvas* canvas)
                    {
                        float y = 5.0f;
                        for (const auto& menu : *menus)
                        {
                            canvas->save();
                            canvas->translate (5.0f, y);
                            menu->draw (canvas);
                            canvas->restore();
                            y += static_cast<float> (menu->totalHeight()) + 8.0f;
                        }
                    });

    return root;
}
} // namespace corvane::snapshot
