#include "tools/snapshot/SnapshotScenes.h"

#include "framework/ui/canvas/SkBlurMask.h"
#include "framework/ui/canvas/SkDashPathEffect.h"
#include "framework/ui/canvas/SkGradientShader.h"
#include "framework/ui/canvas/SkImageFilters.h"
#include "framework/ui/canvas/SkMaskFilter.h"
#include "framework/editor/KVXBannerToolbar.h"
#include "framework/editor/KVXMainToolbar.h"
#include "framework/editor/KVXPopupMenu.h"
#include "framework/editor/KVXTaskButtons.h"
#include "framework/processor/KVXParameterFormatting.h"
#include "framework/ui/colour/KVXLookAndFeel.h"
#include "framework/ui/colour/KVXLookAndFeelWrapper.h"
#include "framework/ui/text/KVDrawingJSON.h"
#include "framework/ui/text/KVXLayoutComponent.h"
#include "framework/ui/text/KVXParagraph.h"
#include "framework/ui/text/KVXShapedText.h"
#include "product/QNT0007Constants.h"

namespace corvane::snapshot
{
using namespace juce;
using namespace corvane::sk;

SceneComponent::SceneComponent (Rectangle<int> bounds, std::function<void (SkCanvas*)> draw)
    : functionPainter (std::make_shared<FunctionPainter> (std::move (draw)))
{
    setBounds (bounds);
    setPainter (functionPainter);
}

SceneComponent& SceneComponent::addChild (Rectangle<int> bounds, std::function<void (SkCanvas*)> draw)
{
    auto child = std::make_shared<SceneComponent> (bounds, std::move (draw));
    addAndMakeVisible (*child);
    heldChildren.push_back (child);
    return *child;
}

namespace
{
SkPaint fill (SkColor colour)
{
    SkPaint paint;
    paint.setColor (colour);
    paint.setAntiAlias (true);
    return paint;
}

SkPaint stroke (SkColor colour, float width)
{
    auto paint = fill (colour);
    paint.setStroke (true);
    paint.setStrokeWidth (width);
    return paint;
}

// A nested tree three levels deep, a translucent subtree and a strip with each primitive of the
// canvas adapter: fills, strokes, rounded rectangles, a gradient, a dash, a blur and a drop shadow.
std::unique_ptr<SceneComponent> buildTree (const SceneOptions&)
{
    auto root =
        std::make_unique<SceneComponent> (Rectangle<int> (0, 0, 320, 220),
                                          [] (SkCanvas* canvas)
                                          {
                                              canvas->drawColor (SkColorSetARGB (255, 32, 36, 40));
                                              canvas->drawRect (SkRect::MakeXYWH (0.5f, 0.5f, 319.0f, 219.0f),
                                                                stroke (SkColorSetARGB (255, 90, 96, 104), 1.0f));
                                          });

    auto& panel = root->addChild ({10, 10, 140, 120},
                                  [] (SkCanvas* canvas)
                                  {
                                      const auto box = SkRRect::MakeRectXY (SkRect::MakeXYWH (1, 1, 138, 118), 10, 10);
                                      canvas->drawRRect (box, fill (SkColorSetARGB (255, 58, 64, 72)));
                                      canvas->drawRRect (box, stroke (SkColorSetARGB (255, 140, 150, 160), 2.0f));
                                  });

    auto& card = panel.addChild (
        {10, 30, 120, 80},
        [] (SkCanvas* canvas)
        {
            const SkPoint ends[2] = {{0, 0}, {120, 0}};
            const SkColor colours[3] = {SkColorSetARGB (255, 40, 90, 200), SkColorSetARGB (255, 40, 190, 160),
                                        SkColorSetARGB (255, 230, 200, 60)};
            auto paint = fill (SK_ColorBLACK);
            paint.setShader (SkGradientShader::MakeLinear (ends, colours, nullptr, 3, SkTileMode::kClamp));
            canvas->drawRRect (SkRRect::MakeRectXY (SkRect::MakeWH (120, 80), 6, 6), paint);
        });

    card.addChild ({10, 10, 44, 26},
                   [] (SkCanvas* canvas)
                   {
                       canvas->drawRRect (SkRRect::MakeRectXY (SkRect::MakeWH (44, 26), 13, 13), fill (SK_ColorRED));
                       auto line = stroke (SK_ColorWHITE, 3.0f);
                       line.setStrokeCap (SkPaint::kRound_Cap);
                       canvas->drawLine (12, 13, 32, 13, line);
                   });

    card.addChild ({64, 34, 44, 40},
                   [] (SkCanvas* canvas)
                   {
                       auto glow = fill (SkColorSetARGB (255, 255, 255, 255));
                       glow.setMaskFilter (
                           SkMaskFilter::MakeBlur (kNormal_SkBlurStyle, SkBlurMask::ConvertRadiusToSigma (6.0f)));
                       canvas->drawCircle (22, 20, 10, glow);
                   });

    // Drawn at half opacity as one: where the two squares overlap, the lower one must not show through.
    auto& translucent = root->addChild (
        {160, 10, 150, 120},
        [] (SkCanvas* canvas)
        {
            SkPaint shadow;
            shadow.setImageFilter (SkImageFilters::DropShadow (4, 4, 3, 3, SkColorSetARGB (200, 0, 0, 0), nullptr));
            canvas->saveLayer (nullptr, &shadow);
            canvas->drawRRect (SkRRect::MakeRectXY (SkRect::MakeXYWH (6, 6, 132, 102), 8, 8), fill (SK_ColorWHITE));
            canvas->restore();
        });
    translucent.setAlpha (0.5f);
    translucent.addChild ({20, 20, 60, 60},
                          [] (SkCanvas* canvas) { canvas->drawRect (SkRect::MakeWH (60, 60), fill (SK_ColorBLUE)); });
    translucent.addChild ({50, 50, 60, 50},
                          [] (SkCanvas* canvas) { canvas->drawRect (SkRect::MakeWH (60, 50), fill (SK_ColorGREEN)); });

    root->addChild ({10, 140, 300, 70},
                    [] (SkCanvas* canvas)
                    {
                        canvas->drawRect (SkRect::MakeWH (300, 70), fill (SkColorSetARGB (255, 48, 52, 58)));

                        const SkScalar intervals[2] = {10, 5};
                        auto dashed = stroke (SkColorSetARGB (255, 250, 170, 40), 3.0f);
                        dashed.setPathEffect (SkDashPathEffect::Make (intervals, 2, 0));
                        canvas->drawLine (10, 12, 290, 12, dashed);

                        SkPath wave;
                        wave.moveTo (10, 55);
                        wave.cubicTo (60, 20, 110, 70, 160, 35);
                        auto curve = stroke (SkColorSetARGB (255, 120, 220, 255), 2.0f);
                        curve.setStrokeJoin (SkPaint::kRound_Join);
                        canvas->drawPath (wave, curve);

                        canvas->drawCircle (190, 42, 12, stroke (SK_ColorWHITE, 0.0f));

                        SkPaint shadow;
                        shadow.setImageFilter (SkImageFilters::DropShadow (3, 3, 2, 2, SK_ColorBLACK, nullptr));
                        canvas->saveLayer (nullptr, &shadow);
                        canvas->drawRRect (SkRRect::MakeRectXY (SkRect::MakeXYWH (220, 26, 60, 30), 4, 4),
                                           fill (SkColorSetARGB (255, 200, 60, 160)));
                        canvas->restore();
                    });

    return root;
}

// The window artwork as the editor stacks it: the advanced pane's layout component first, the main
// pane's on top, both over the whole window in editor coordinates.
std::unique_ptr<SceneComponent> buildLayout (const SceneOptions& options)
{
    auto advanced = std::make_shared<KVXLayoutComponent> (options.language, options.theme, true);
    auto main = std::make_shared<KVXLayoutComponent> (options.language, options.theme, false);

    return std::make_unique<SceneComponent> (Rectangle<int> (0, 0, 732, 388),
                                             [advanced, main] (SkCanvas* canvas)
                                             {
                                                 advanced->paintSkia (canvas);
                                                 main->paintSkia (canvas);
                                             });
}
// The text side of the editor on one page: a sample line in each font id, the parameter labels of
// every language from the drawing document, a wrapping paragraph of two runs, popup-menu items in
// their states and a tooltip as the look-and-feel draws them.
std::unique_ptr<SceneComponent> buildText (const SceneOptions& options)
{
    const bool dark = options.theme == KVXLookAndFeel::darkTheme;
    const SkColor background = dark ? SkColorSetARGB (255, 26, 26, 26) : SkColorSetARGB (255, 247, 247, 247);
    const uint32 ink = dark ? 0xD9FFFFFFu : 0xD9000000u;

    // A look-and-feel of the scene's own: only this painter uses its text caches, so they stay on
    // one thread, as the editor keeps its caches on the message thread.
    auto lookAndFeel = std::make_shared<KVXLookAndFeel>();
    lookAndFeel->setTheme (options.theme);

    auto document = KVDrawingJSON::sharedInstance();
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

    return std::make_unique<SceneComponent> (
        Rectangle<int> (0, 0, 760, 520),
        [=] (SkCanvas* canvas)
        {
            canvas->drawColor (background);

            // Every font id with a text its font covers.
            for (int id = 0; id < KVXFont::numFontIds; ++id)
            {
                const float y = 24.0f + 26.0f * static_cast<float> (id);
                const bool numbers = id >= 3 && id <= 5;
                const std::string sample = id == 6 ? "ABCDEFG a"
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

            const String tip ("Ceiling of the limiter's output");
            const auto tipBox = lookAndFeel->getTooltipBounds (tip, {536, 372}, {0, 0, 760, 520});
            canvas->save();
            canvas->translate (static_cast<float> (tipBox.getX()), static_cast<float> (tipBox.getY()));
            lookAndFeel->paintTooltip (canvas, tip, tipBox.getWidth(), tipBox.getHeight());
            canvas->restore();
        });
}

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
                lookAndFeel->measurePopupMenuItem (item.text, item.isSeparator, 24, width, height,
                                                   PopupMenu::Options(), false);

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
        auto& panel = root->addChild ({dark ? 500 : 0, 0, 492, 388},
                                      [layout] (SkCanvas* canvas) { layout->paintSkia (canvas); });

        auto main = std::make_shared<KVXMainToolbar> (dark);
        auto banner = std::make_shared<KVXBannerToolbar>();
        auto tasks = std::make_shared<KVXTaskButtons>();

        for (const auto& child : {std::static_pointer_cast<KVXComponent> (main),
                                                          std::static_pointer_cast<KVXComponent> (banner),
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
} // namespace

const std::vector<Scene>& scenes()
{
    static const std::vector<Scene> all{
        {"tree", "nested components, a translucent subtree and the canvas primitives", buildTree},
        {"layout", "the window background and group labels of both panes (--theme, --language)", buildLayout},
        {"text", "every font id, each language's labels, a paragraph, menu items and a tooltip (--theme)", buildText},
        {"toolbars", "the toolbars and task buttons in both themes, and menus with headers and a custom item",
         buildToolbars},
    };

    return all;
}

const Scene* findScene (const std::string& name)
{
    for (const auto& scene : scenes())
        if (scene.name == name)
            return &scene;

    return nullptr;
}
} // namespace corvane::snapshot
