#include "tools/snapshot/SnapshotScenes.h"

#include "framework/ui/canvas/SkBlurMask.h"
#include "framework/ui/canvas/SkDashPathEffect.h"
#include "framework/ui/canvas/SkGradientShader.h"
#include "framework/ui/canvas/SkImageFilters.h"
#include "framework/ui/canvas/SkMaskFilter.h"
#include "framework/editor/KVXAudioProcessorEditor.h"
#include "framework/editor/KVXBannerToolbar.h"
#include "framework/editor/KVXEditorMenus.h"
#include "framework/editor/KVXMainToolbar.h"
#include "framework/editor/KVXPopupMenu.h"
#include "framework/editor/KVXPresetModal.h"
#include "framework/editor/KVXTaskButtons.h"
#include "framework/editor/KVXPresetView.h"
#include "framework/processor/KVXParameterFormatting.h"
#include "framework/ui/colour/KVXLookAndFeel.h"
#include "framework/ui/controls/KVXBlankControl.h"
#include "framework/ui/controls/KVXIndexedControl.h"
#include "framework/ui/controls/KVXNumberControl.h"
#include "framework/ui/controls/KVXRangeControl.h"
#include "framework/ui/controls/KVXSlider.h"
#include "framework/ui/controls/KVXToggle.h"
#include "framework/ui/sketch/KVXSketchClock.h"
#include "framework/ui/colour/KVXLookAndFeelWrapper.h"
#include "framework/ui/text/KVDrawingJSON.h"
#include "framework/ui/text/KVXLayoutComponent.h"
#include "framework/ui/text/KVXParagraph.h"
#include "framework/ui/text/KVXShapedText.h"
#include "framework/ui/widgets/KVXClickableLink.h"
#include "framework/ui/widgets/KVXComponentWithLabel.h"
#include "framework/ui/widgets/KVXFocusRingParent.h"
#include "framework/ui/widgets/KVXModalViewer.h"
#include "framework/ui/widgets/KVXTextBlock.h"
#include "framework/ui/widgets/KVXTextButton.h"
#include "framework/ui/widgets/KVXTextButtonRow.h"
#include "framework/ui/widgets/KVXTextEditor.h"
#include "framework/ui/widgets/KVXTextEditorWithLabel.h"
#include "framework/ui/widgets/KVXViewport.h"
#include "product/QNT0007Constants.h"
#include "product/QNT0007Parameters.h"
#include "product/QNTControlTable.h"
#include "tools/snapshot/MetersScene.h"
#include "tools/snapshot/WindowScenes.h"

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

            // The language menu as the editor builds it.
            {
                const Rectangle<int> area (770, 10, 200, 0);
                int y = area.getY() + 4;
                for (PopupMenu::MenuItemIterator it (*languages); it.next();)
                {
                    const auto& item = it.getItem();
                    int width = 0, height = 0;
                    lookAndFeel->measurePopupMenuItem (item.text, false, 24, width, height, PopupMenu::Options(), false);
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

// The widgets scene -------------------------------------------------------------------------------

/** The widgets scene's root: it owns every widget of the scene, whatever its base class. */
class WidgetsRoot : public SceneComponent
{
public:
    using SceneComponent::SceneComponent;

    ~WidgetsRoot() override
    {
        removeAllChildren();
        owned.clear();
    }

    /** Adds and shows `widget` at `bounds` (or, when `visible` is clear, keeps it out of the frame). */
    template <typename T> T& add (std::shared_ptr<T> widget, Rectangle<int> bounds, bool visible = true)
    {
        widget->setBounds (bounds);
        if (visible)
            addAndMakeVisible (*widget);
        else
            addChildComponent (*widget);
        owned.push_back (widget);
        return *widget;
    }

    std::vector<std::shared_ptr<Component>> owned;
};

/** A stand-in for a focusable control (a parameter control carries the focus-ring mix-in the same
    way): a rounded slot the ring goes around. */
class RingedControl : public SceneComponent, public KVXFocusRing
{
public:
    explicit RingedControl (Rectangle<int> bounds)
        : SceneComponent (bounds,
                          [w = static_cast<float> (bounds.getWidth()),
                           h = static_cast<float> (bounds.getHeight())] (SkCanvas* canvas)
                          {
                              canvas->drawRRect (SkRRect::MakeRectXY (SkRect::MakeWH (w, h), 4, 4),
                                                 fill (SkColorSetARGB (255, 95, 95, 111)));
                              canvas->drawRRect (
                                  SkRRect::MakeRectXY (SkRect::MakeXYWH (4, h / 2 - 3, w * 0.6f, 6), 3, 3),
                                  fill (SkColorSetARGB (255, 66, 161, 199)));
                          })
    {
        setWantsKeyboardFocus (true);
        auto& ring = *focusRingData;
        ring.elementId.store (1);
        ring.visible.store (true);
        ring.width.store (static_cast<float> (bounds.getWidth()));
        ring.height.store (static_cast<float> (bounds.getHeight()));
        ring.cornerRadius.store (4.0f);
        ring.colour[0].store (1.0f);
        ring.colour[1].store (1.0f);
        ring.colour[2].store (1.0f);
        ring.colour[3].store (1.0f);
    }
};

/** Draws a widget kept out of the frame as it looks with the keyboard focus. Only one component can
    hold the focus and the scene is in no window, so the flag is set in the widget's own Scaffold,
    which no frame touches while the widget stays hidden. Drawing thread. */
std::function<void (SkCanvas*)> drawFocused (KVXSkiaComponent& widget)
{
    return [&widget] (SkCanvas* canvas)
    {
        auto& scaffold = *widget.scaffold;
        scaffold.focusState = 1;
        scaffold.bounds = widget.getLocalBounds();

        if (const auto painter = scaffold.painter.load())
            painter->paint (canvas);
    };
}

KVXFont widgetFont (float size = 13.0f) { return KVXFont (0, 0xFFFFFFFFu, 1, 0xFF111111u, 0, size); }

void setButtonColours (KVXTextButton& button)
{
    const uint32 colours[6] = {0xFF5F5F6Fu, 0xFF7F7F8Bu, 0xFF42A1C7u, 0xFFFFFFFFu, 0x33FFFFFFu, 0x66FFFFFFu};
    for (int id = 0; id < 6; ++id)
        button.scaffold->setColour (id, colours[id]);
}

std::shared_ptr<KVXTextButton> makeButton (int shape, const std::string& text, unsigned state, bool hovered)
{
    auto button = std::make_shared<KVXTextButton> (0u, 2u);
    setButtonColours (*button);
    button->tooltipsEnabled = false;
    if (!text.empty())
        button->setText (text, widgetFont(), false);
    button->setState (state, false);

    auto& data = button->getPainter().mover.writerData;
    data.shape = shape;
    data.outline = true;
    data.hovered = hovered;
    button->getPainter().mover.publish();
    return button;
}

std::shared_ptr<KVXTextEditor> makeEditor (const String& text, uint32 background)
{
    auto editor = std::make_shared<KVXTextEditor>();
    editor->scaffold->setColour (TextEditor::backgroundColourId, background);
    editor->setSize (180, 26);
    editor->setText (text);
    return editor;
}

// Every widget in its states on panels of the dialogs' colour, which is the same in both themes;
// the page, captions and scroll bars follow the theme.
std::unique_ptr<SceneComponent> buildWidgets (const SceneOptions& options)
{
    auto lookAndFeel = KVXLookAndFeelWrapper::sharedInstance();
    lookAndFeel->setTheme (options.theme);
    const auto& palette = lookAndFeel->getPalette();
    const SkColor page = palette.find (KVXLookAndFeel::frameworkColour11)->load();
    const SkColor ink = palette.find (KVXLookAndFeel::textColour)->load();
    const SkColor panel = palette.find (KVXLookAndFeel::dimmingColour)->load();

    struct Caption
    {
        float x, y;
        std::string text;
        bool onPanel;
    };
    // Filled while the widgets are placed, drawn from the first frame on.
    auto captions = std::make_shared<std::vector<Caption>>();
    captions->push_back ({14, 22, "Text buttons, button row", false});
    captions->push_back ({464, 22, "Text editors, focus ring", false});
    captions->push_back ({14, 362, "Text block, links, labelled rows", false});
    captions->push_back ({464, 362, "Viewport, modal viewer", false});

    auto root = std::make_unique<WidgetsRoot> (
        Rectangle<int> (0, 0, 900, 630),
        [page, ink, panel, captions] (SkCanvas* canvas)
        {
            canvas->drawColor (page);
            for (const auto& area : {SkRect::MakeXYWH (10, 30, 440, 300), SkRect::MakeXYWH (460, 30, 430, 300),
                                     SkRect::MakeXYWH (10, 370, 440, 250), SkRect::MakeXYWH (460, 370, 430, 250)})
                canvas->drawRRect (SkRRect::MakeRectXY (area, 6, 6), fill (panel));

            for (const auto& caption : *captions)
            {
                KVXShapedText text;
                text.shape (caption.text, KVXFont (caption.onPanel ? 1 : 2, caption.onPanel ? 0xB3FFFFFFu : ink, 0,
                                                   0xFF111111u, 0, caption.onPanel ? 11.0f : 13.0f));
                text.draw (canvas, {caption.x, caption.y});
            }
        });

    // Text buttons: one row per shape, one column per state.
    const char* columns[] = {"off", "on", "hovered", "focused"};
    for (int column = 0; column < 4; ++column)
        captions->push_back ({120.0f + 84.0f * static_cast<float> (column), 50, columns[column], true});

    struct ShapeRow
    {
        const char* name;
        int shape;
        int width, height;
        const char* text;
    };
    const ShapeRow rows[] = {{"circle", 0, 28, 28, "A"},
                             {"rounded", 1, 76, 24, "Rounded"},
                             {"rectangle", 3, 76, 24, "Square"},
                             {"check box", 2, 76, 26, ""}};

    for (int row = 0; row < 4; ++row)
    {
        const int y = 62 + 40 * row;
        captions->push_back ({20, static_cast<float> (y) + 18.0f, rows[row].name, true});

        for (int column = 0; column < 4; ++column)
        {
            const Rectangle<int> bounds (104 + 84 * column, y, rows[row].width, rows[row].height);
            auto button = makeButton (rows[row].shape, rows[row].text, column == 1 ? 1u : 0u, column == 2);

            if (column < 3)
            {
                root->add (button, bounds);
                continue;
            }

            auto& hidden = root->add (button, bounds, false);
            root->addChild (bounds, drawFocused (hidden));
        }
    }

    auto buttonRow = std::make_shared<KVXTextButtonRow> (3u);
    const char* answers[] = {"Cancel", "Replace", "Save"};
    for (size_t i = 0; i < buttonRow->buttons.size(); ++i)
    {
        auto& button = *buttonRow->buttons[i];
        setButtonColours (button);
        button.setText (answers[i], widgetFont(), false);
        button.getPainter().mover.writerData.shape = 1;
        button.getPainter().mover.writerData.outline = true;
        button.getPainter().mover.publish();
    }
    buttonRow->buttons.back()->setState (1, false);
    captions->push_back ({20, 246, "button row", true});
    root->add (buttonRow, buttonRow->getBounds().withPosition (104, 224));

    // Text editors.
    const uint32 fieldBackground = panel;
    captions->push_back ({470, 62, "placeholder", true});
    auto empty = makeEditor ({}, fieldBackground);
    empty->setPlaceholder ("Preset name", 0x80FFFFFFu);
    root->add (empty, {570, 44, 180, 26});

    captions->push_back ({470, 100, "selection", true});
    auto selected = makeEditor ("Bright master bus", fieldBackground);
    root->add (selected, {570, 82, 180, 26});
    selected->moveCaretTo (7, false);
    selected->moveCaretTo (13, true);

    captions->push_back ({470, 138, "read-only", true});
    auto readOnly = makeEditor ("Factory preset", fieldBackground);
    readOnly->setReadOnly (true);
    root->add (readOnly, {570, 120, 180, 26});

    captions->push_back ({470, 176, "focused", true});
    auto focused = makeEditor ("Caret at the end", fieldBackground);
    auto& hiddenEditor = root->add (focused, {570, 158, 180, 26}, false);
    focused->moveCaretTo (focused->getTotalNumChars(), false);
    root->addChild ({570, 158, 180, 26}, drawFocused (hiddenEditor));

    captions->push_back ({470, 226, "focus ring", true});
    auto ringed = std::make_shared<RingedControl> (Rectangle<int> (570, 212, 120, 20));
    root->add (ringed, ringed->getBounds());
    auto ringParent = std::make_shared<KVXFocusRingParent>();
    root->add (ringParent, {});
    ringParent->applyFrameRing (ringParent->followFocus (*root, ringed.get()));

    // Text block, link and labelled rows, as a dialog stacks them.
    auto block = std::make_shared<KVXTextBlock>();
    block->setText ("A text block wraps at its width and keeps every run in its font: ");
    block->setText ("this second run joins the same paragraph.");
    block->showPendingText (300.0f);
    root->add (block, block->getBounds().withPosition (20, 380));

    auto link = std::make_shared<KVXClickableLink>();
    link->setLink ("?", "https://example.com/manual");
    root->add (link, {330, 380, 30, 24});
    auto wordLink = std::make_shared<KVXClickableLink>();
    wordLink->setLink ("Manual", "https://example.com/manual");
    root->add (wordLink, {325, 412, 110, 30});

    auto name = std::make_shared<KVXTextEditorWithLabel> ("Name", true, panel);
    name->editor->setText ("Warm master");
    root->add (name, name->getBounds().withPosition (20, 456));
    auto note = std::make_shared<KVXTextEditorWithLabel> ("Note", false, panel);
    note->editor->setPlaceholder ("Optional note", 0x80FFFFFFu);
    root->add (note, note->getBounds().withPosition (20, 494));
    auto favourite = makeLabelledCheckBox ("Lock", true);
    setButtonColours (*favourite->getChild());
    favourite->getChild()->setState (1, false);
    root->add (favourite, favourite->getBounds().withPosition (20, 532));
    auto plain = makeLabelledCheckBox ("Favourite", false);
    setButtonColours (*plain->getChild());
    root->add (plain, plain->getBounds().withPosition (20, 570));

    // A viewport over content that fits neither way, scrolled part of the way.
    auto content = std::make_shared<SceneComponent> (
        Rectangle<int> (0, 0, 420, 300),
        [] (SkCanvas* canvas)
        {
            canvas->drawColor (SkColorSetARGB (255, 60, 60, 72));
            for (int i = 0; i < 14; ++i)
                for (int j = 0; j < 10; ++j)
                    if ((i + j) % 2 == 0)
                        canvas->drawRect (
                            SkRect::MakeXYWH (30.0f * static_cast<float> (i), 30.0f * static_cast<float> (j), 30, 30),
                            fill (SkColorSetARGB (255, 90, 110, 140)));
        });
    auto viewport = std::make_shared<KVXViewport>();
    root->add (viewport, {470, 380, 200, 140});
    viewport->setViewedComponent (content);
    viewport->scrollBarMoved (&viewport->getVerticalScrollBar(), 60.0);
    viewport->scrollBarMoved (&viewport->getHorizontalScrollBar(), 100.0);

    // What the modal viewer dims, then the viewer with a small dialog.
    for (int i = 0; i < 2; ++i)
    {
        auto under = makeButton (1, i == 0 ? "Below" : "Dimmed", 0u, false);
        root->add (under, {690, 392 + 34 * i, 90, 24});
    }

    auto viewer = std::make_shared<KVXModalViewer>();
    viewer->settings.dismissible = true;
    auto dialog = std::make_shared<SceneComponent> (
        Rectangle<int> (0, 0, 210, 230),
        [] (SkCanvas* canvas)
        {
            canvas->drawRRect (SkRRect::MakeRectXY (SkRect::MakeXYWH (14, 90, 182, 120), 6, 6),
                               fill (SkColorSetARGB (255, 40, 40, 48)));
        });
    auto dialogRow = std::make_shared<KVXTextButtonRow> (2u);
    for (size_t i = 0; i < dialogRow->buttons.size(); ++i)
    {
        auto& button = *dialogRow->buttons[i];
        setButtonColours (button);
        button.setText (i == 0 ? "Cancel" : "Delete", widgetFont(), false);
        button.getPainter().mover.writerData.shape = 1;
        button.getPainter().mover.writerData.outline = true;
        button.getPainter().mover.publish();
    }
    dialogRow->setTopLeftPosition (24, 160);
    dialog->addAndMakeVisible (*dialogRow);
    dialog->heldChildren.push_back (dialogRow);
    auto question = std::make_shared<KVXTextBlock>();
    question->setText ("Delete the preset \u201cWarm master\u201d?");
    question->showPendingText (160.0f);
    question->setTopLeftPosition (26, 110);
    dialog->addAndMakeVisible (*question);
    dialog->heldChildren.push_back (question);

    viewer->currentView = dialog;
    viewer->addAndMakeVisible (*dialog);
    viewer->heldChildren.push_back (dialog);
    viewer->closeButton->setText ("\u00d7", widgetFont (18.0f), false);
    setButtonColours (*viewer->closeButton);
    viewer->closeButton->setBounds (172, 94, 20, 20);
    viewer->addAndMakeVisible (*viewer->closeButton);
    root->add (viewer, {680, 380, 210, 230});
    viewer->showing.store (true);

    for (auto& widget : root->owned)
        if (auto* ticked = dynamic_cast<KVXComponent*> (widget.get()))
            ticked->updateAnimations (true);

    return root;
}

// The preset browser over a fixture list read from a private temporary folder (never the user's
// own presets): a user section with the selection and a noted preset, a factory section with the
// favourite, and a collapsed one.
std::unique_ptr<SceneComponent> buildPresetBrowser (const SceneOptions& options)
{
    // Held until the components hold it too, so they draw in this theme.
    const auto lookAndFeel = KVXLookAndFeelWrapper::sharedInstance();
    lookAndFeel->setTheme (options.theme);

    const auto folder = File::getSpecialLocation (File::tempDirectory).getChildFile ("corvane-snapshot-" + Uuid().toString());
    folder.createDirectory();
    const auto user = folder.getChildFile ("QntUserPresets.json");
    const auto factory = folder.getChildFile ("KVPresets.json");
    user.replaceWithText (R"({"RW5M": {"favorite": "f2", "sections": [{"section": "My Presets", "presets": [
        {"name": "Mastering Bus", "uuid": "u1", "note": "gentle, for the final mix", "values": {"1": -3}},
        {"name": "Drum Room Smash", "uuid": "u2", "note": "fast release, lots of gain reduction on the room microphones", "values": {"1": -12}},
        {"name": "Vocal Rider", "uuid": "u3", "values": {"1": -6}}]}]}})");
    factory.replaceWithText (R"({"RW5M": {"sections": [{"section": "Mastering", "presets": [
        {"name": "Transparent", "uuid": "f1", "values": {"1": -1}},
        {"name": "Loud and Clear", "uuid": "f2", "note": "the default", "values": {"1": -4}},
        {"name": "Brickwall", "uuid": "f3", "values": {"1": -8}}]},
        {"section": "Mixing", "presets": [{"name": "Bus Glue", "uuid": "f4", "values": {"1": -2}}]}]}})");

    auto controller = std::make_shared<KVXPresetController> (KVXPresetController::Host{});
    controller->buildPresetFileList ({{1, user.getFullPathName()}, {0, factory.getFullPathName()}});
    controller->applyPreset (1, false, false);

    auto root = std::make_unique<SceneComponent> (Rectangle<int> (0, 0, 430, 336), [] (SkCanvas*) {});
    auto view = std::make_shared<KVXPresetView> (controller);
    view->setBounds (0, 0, 430, 336);
    root->heldChildren.push_back (view);

    // Showing the browser reloads the files, as every opening does; the folder goes afterwards.
    root->addAndMakeVisible (*view);
    folder.deleteRecursively();
    controller->sections[1].expanded = true;
    view->refresh();
    return root;
}

// One preset dialog over the dimmed window, as the editor shows it, built from a request against a
// fixture preset list in a private temporary folder; the values and the settings URL are fixed.
std::unique_ptr<SceneComponent> buildPresetDialog (int kind, const SceneOptions& options)
{
    const auto lookAndFeel = KVXLookAndFeelWrapper::sharedInstance();
    lookAndFeel->setTheme (options.theme);
    const SkColor page = lookAndFeel->getPalette().find (KVXLookAndFeel::frameworkColour11)->load();

    const auto folder = File::getSpecialLocation (File::tempDirectory).getChildFile ("corvane-snapshot-" + Uuid().toString());
    folder.createDirectory();
    const auto user = folder.getChildFile ("QntUserPresets.json");
    const auto factory = folder.getChildFile ("KVPresets.json");
    user.replaceWithText (R"({"RW5M": {"favorite": "u2", "sections": [{"section": "My Presets", "presets": [
        {"name": "Mastering Bus", "uuid": "u1", "note": "gentle, for the final mix", "values": {"1": -3}},
        {"name": "Drum Room Smash", "uuid": "u2", "note": "fast release", "values": {"1": -12}}]}]}})");
    factory.replaceWithText (R"({"RW5M": {"sections": [{"section": "Mastering", "presets": [
        {"name": "Loud and Clear", "uuid": "f1", "values": {"1": -4}}]}]}})");

    auto controller = std::make_shared<KVXPresetController> (KVXPresetController::Host{});
    controller->buildPresetFileList ({{1, user.getFullPathName()}, {0, factory.getFullPathName()}});
    folder.deleteRecursively();

    auto request = KVXPresetModal::makeSettings (kind);
    const char* uuid = kind == KVXPresetModal::updateKind   ? "u1"
                       : kind == KVXPresetModal::editKind   ? "u2"
                       : kind == KVXPresetModal::deleteKind ? "u1"
                                                            : "f1";
    if (kind != KVXPresetModal::saveKind)
        request.set (KVXPresetModal::uuidKey, std::string (uuid));

    if (kind == KVXPresetModal::replaceKind)
    {
        request.set (KVXPresetModal::nameKey, std::string ("Loud and Clear"));
        request.set (KVXPresetModal::notesKey, std::string ());
        request.values[KVXPresetModal::makeDefaultKey] = false;
    }

    const String url ("https://www.quintrel.com/corvane-lim?power=1&th=-6.0&rt=120&co=0&out=-0.3&mix=100");
    const auto dialog = KVXPresetModal::create (controller, url, request, KVXPresetController::Values{});

    auto root = std::make_unique<SceneComponent> (Rectangle<int> (0, 0, 430, 336),
                                                  [page] (SkCanvas* canvas) { canvas->drawColor (page); });
    auto viewer = std::make_shared<KVXModalViewer>();
    viewer->settings = request;
    viewer->currentView = dialog;
    viewer->addAndMakeVisible (*dialog);
    viewer->heldChildren.push_back (dialog);
    viewer->setBounds (0, 0, 430, 336);
    viewer->showing.store (true);
    root->addAndMakeVisible (*viewer);
    root->heldChildren.push_back (viewer);
    viewer->updateAnimations (true);
    return root;
}

// The controls scene ------------------------------------------------------------------------------

/** The controls scene's root: the parameters the controls edit and the controls themselves; the
    controls go first, as they hold pointers to the parameters. */
class ControlsRoot : public SceneComponent
{
public:
    using SceneComponent::SceneComponent;

    ~ControlsRoot() override
    {
        removeAllChildren();
        controls.clear();
        parameters.clear();
    }

    std::vector<std::unique_ptr<KVXAudioParameter>> parameters;
    std::vector<std::shared_ptr<KVXComponent>> controls;
};

std::vector<Rectangle<float>> stateRectanglesOf (const QNTParameterDescriptor& d)
{
    std::vector<Rectangle<float>> rectangles;

    for (const auto& r : d.choiceHitAreas)
        rectangles.emplace_back (r.x, r.y, r.width, r.height);

    return rectangles;
}

// Every parameter's control built as the editor builds it, from the descriptor's control type, over
// the window artwork of both panes at the parameters' defaults: Threshold holds the keyboard focus
// (its ring drawn by a ring parent, as in the editor) and the pointer rests on Ratio.
std::unique_ptr<SceneComponent> buildControls (const SceneOptions& options)
{
    using P = QNT0007Parameters;
    const auto lookAndFeel = KVXLookAndFeelWrapper::sharedInstance();
    lookAndFeel->setTheme (options.theme);

    auto advanced = std::make_shared<KVXLayoutComponent> (options.language, options.theme, true);
    auto main = std::make_shared<KVXLayoutComponent> (options.language, options.theme, false);
    auto root = std::make_unique<ControlsRoot> (Rectangle<int> (0, 0, 732, 388),
                                                [advanced, main] (SkCanvas* canvas)
                                                {
                                                    advanced->paintSkia (canvas);
                                                    main->paintSkia (canvas);
                                                });

    for (unsigned i = 0; i < P::count; ++i)
        root->parameters.push_back (std::make_unique<KVXAudioParameter> (i, P::descriptor (i).defaultValue));

    KVXControl* focused = nullptr;

    for (unsigned i = 0; i < P::count; ++i)
    {
        const auto& d = QNTControlTable::descriptor (i);
        auto* p = root->parameters[i].get();
        std::shared_ptr<KVXControl> control;

        switch (d.controlStyle)
        {
            case 0:
                if (d.rangePartner >= 0 && i + 1 < P::count)
                {
                    auto range = std::make_shared<KVXRangeControl> (p, i, root->parameters[i + 1].get(), i + 1);
                    range->setBounds (int (d.bounds.x), int (d.bounds.y), int (d.bounds.width), int (d.bounds.height));
                    root->addAndMakeVisible (*range);
                    root->controls.push_back (range);
                    ++i;
                    continue;
                }

                control = std::make_shared<KVXSlider> (p, i, 0, unsigned (d.trackLength));
                break;
            case 1:
            case 2:
            case 3:
            case 13: control = std::make_shared<KVXIndexedControl> (p, i); break;
            case 6: control = std::make_shared<KVXNumberControl> (p, i); break;
            case 7:
            case 8: control = std::make_shared<KVXToggle> (p, i, stateRectanglesOf (d)); break;
            case 11: control = std::make_shared<KVXBlankControl> (p, i); break;
            default: continue;
        }

        control->setBounds (int (d.bounds.x), int (d.bounds.y), int (d.bounds.width), int (d.bounds.height));
        control->applyDisplaySettings ({options.language, options.theme}, true);
        control->setNormalisedValue (p->getValue());
        root->addAndMakeVisible (*control);
        root->controls.push_back (control);

        if (i == P::ratio)
            control->mouseEnter (MouseEvent (Desktop::getInstance().getMainMouseSource(), {}, {},
                                             MouseInputSource::defaultPressure, MouseInputSource::defaultOrientation,
                                             MouseInputSource::defaultRotation, MouseInputSource::defaultTiltX,
                                             MouseInputSource::defaultTiltY, control.get(), control.get(), Time(), {},
                                             Time(), 1, false));

        if (i == P::threshold)
            focused = control.get();
    }

    // The value texts and handles are built by the first tick, as the editor's timer does.
    for (auto& control : root->controls)
        control->updateAnimations (true);

    auto ringParent = std::make_shared<KVXFocusRingParent>();
    root->addAndMakeVisible (*ringParent);
    root->controls.push_back (ringParent);
    ringParent->applyFrameRing (ringParent->followFocus (*root, focused));
    return root;
}
} // namespace

// The editor scene ---------------------------------------------------------------------------------

EditorScene::~EditorScene()
{
    removeAllChildren();
    editor.reset();
    processor.reset();
    home.deleteRecursively();
}

namespace
{
/** The window's display clock while the signal is fed: one 60 Hz step per frame. */
std::atomic<double> windowFeedTime{1000.0};
double readWindowFeedTime() { return windowFeedTime.load(); }

/** Plays six seconds of a 1 kHz sine through the instance as a host does (two 400-sample blocks
    per 60 Hz frame), swelling from -24 dBFS to +1 dBFS and back over four seconds, then holding
    at -8 dBFS, and runs the window's display frame after each pair: the bars, markers, history
    and readout show what they would after such a run. Message thread, window not shown. */
void feedWindow (KVXAudioProcessor& processor, KVXAudioProcessorEditor& editor)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 400;

    auto layout = processor.getBusesLayout();
    layout.inputBuses.set (0, AudioChannelSet::stereo());
    layout.outputBuses.set (0, AudioChannelSet::stereo());
    processor.setBusesLayout (layout);
    processor.setRateAndBufferSizeDetails (rate, 512);
    processor.prepareToPlay (rate, 512);

    KVXSketchClock::setSource (&readWindowFeedTime);
    AudioBuffer<float> buffer (std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()),
                               blockSize);
    MidiBuffer midi;
    int64 played = 0;

    for (int frame = 0; frame < 360; ++frame)
    {
        for (int b = 0; b < 2; ++b)
        {
            const double t = static_cast<double> (played) / rate;
            const double db = t < 4.0 ? -24.0 + 25.0 * std::sin (MathConstants<double>::pi * t / 4.0) : -8.0;
            const double peak = std::pow (10.0, db / 20.0);
            buffer.clear();

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (c, i, static_cast<float> (peak * std::sin (2.0 * MathConstants<double>::pi * 1000.0
                                                                                 * static_cast<double> (played + i) / rate)));

            const ScopedLock lock (processor.getCallbackLock());
            processor.processBlock (buffer, midi);
            played += blockSize;
        }

        editor.softwareDisplayFrame();
        windowFeedTime.store (windowFeedTime.load() + 1.0 / 60.0);
    }

    KVXSketchClock::setSource (nullptr);
}

} // namespace

std::unique_ptr<EditorScene> buildEditorScene (const SceneOptions& options)
{
    const auto home = File::getSpecialLocation (File::tempDirectory).getChildFile ("corvane-snapshot-" + Uuid().toString());
    home.createDirectory();
    const String savedHome = SystemStats::getEnvironmentVariable ("HOME", {});
    const String savedConfig = SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    KVXUserPrefs().darkMode.set (options.theme == 1 ? KVXUserPrefs::DarkMode::on : KVXUserPrefs::DarkMode::off);
    if (options.language != 0)
        KVXUserPrefs().language.set (static_cast<KVXLanguage::Language> (options.language));

    auto processor = std::make_unique<KVXAudioProcessor>();
    auto editor = std::make_unique<KVXAudioProcessorEditor> (*processor);

    setenv ("HOME", savedHome.toRawUTF8(), 1);
    if (savedConfig.isEmpty())
        unsetenv ("XDG_CONFIG_HOME");
    else
        setenv ("XDG_CONFIG_HOME", savedConfig.toRawUTF8(), 1);

    // The background as the window's frame paints it, then the display (once it was fed), with the
    // window's views on top. The display's surfaces are made at the capture's pixel scale.
    const auto width = editor->isAdvancedPaneOpen() ? KVXAudioProcessorEditor::openWidth
                                                    : KVXAudioProcessorEditor::closedWidth;
    auto scene = std::make_unique<EditorScene> (
        Rectangle<int> (0, 0, width, KVXAudioProcessorEditor::windowHeight),
        [main = editor->mainLayout, advanced = editor->advancedLayout, window = editor.get()] (SkCanvas* canvas)
        {
            advanced->paintSkia (canvas);
            main->paintSkia (canvas);
            window->drawDisplayInSoftware (canvas, canvas->getTotalMatrix().getScaleX());
        });

    scene->addAndMakeVisible (*editor->root);
    scene->home = home;
    scene->processor = std::move (processor);
    scene->editor = std::move (editor);
    return scene;
}

const std::vector<Scene>& scenes()
{
    static const std::vector<Scene> all{
        {"tree", "nested components, a translucent subtree and the canvas primitives", buildTree},
        {"layout", "the window background and group labels of both panes (--theme, --language)", buildLayout},
        {"text", "every font id, each language's labels, a paragraph, menu items, a tooltip and the language menu (--theme)", buildText},
        {"toolbars", "the toolbars and task buttons in both themes, and menus with headers and a custom item",
         buildToolbars},
        {"widgets", "every widget in its states, a focus ring and a modal viewer (--theme)", buildWidgets},
        {"preset-browser", "the preset browser over a fixture preset list (--theme)", buildPresetBrowser},
        {"editor", "the whole plug-in window at its default state after six seconds of a signal (--theme, --language)",
         [] (const SceneOptions& o) -> std::unique_ptr<SceneComponent>
         {
             auto scene = buildEditorScene (o);
             feedWindow (*scene->processor, *scene->editor);
             return scene;
         }},
        {"dialog-save", "the preset dialog that saves a new preset (--theme)",
         [] (const SceneOptions& o) { return buildPresetDialog (KVXPresetModal::saveKind, o); }},
        {"dialog-update", "the preset dialog that updates a user preset (--theme)",
         [] (const SceneOptions& o) { return buildPresetDialog (KVXPresetModal::updateKind, o); }},
        {"dialog-edit", "the preset dialog that renames a user preset (--theme)",
         [] (const SceneOptions& o) { return buildPresetDialog (KVXPresetModal::editKind, o); }},
        {"dialog-delete", "the preset dialog that deletes a user preset (--theme)",
         [] (const SceneOptions& o) { return buildPresetDialog (KVXPresetModal::deleteKind, o); }},
        {"dialog-replace", "the preset dialog that replaces a preset of the same name (--theme)",
         [] (const SceneOptions& o) { return buildPresetDialog (KVXPresetModal::replaceKind, o); }},
        {"controls", "every parameter's control over both panes, one focused and one hovered (--theme, --language)",
         buildControls},
        {"meters", "the product display fed by a generated signal, light and dark (--gpu)", nullptr,
         [] (SnapshotRenderer& renderer, const SceneOptions& o, float scale, int frames)
         {
             if (o.gpu)
                 return captureMeters (renderer, o, scale, frames, true);

             auto root = buildMeters (o);

             for (int frame = 0; frame < frames; ++frame)
                 renderer.renderFrame (*root, scale);

             return renderer.readPixels();
         }},
        {"midi-learn", "the window learning MIDI at 100 % and 140 %, pane closed and open (--theme, --language)",
         nullptr, captureMidiLearn},
        {"menus", "the right-click menu on the window's background, a real popup window (--theme, --language)", nullptr,
         captureMenus},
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
