/*
 * Builds a 900 by 630 page showing the widgets in their states. WidgetsRoot paints the themed
 * page, four panels and a caption list, and keeps each added widget alive through shared pointers
 * in owned. The caption list is shared with the root's draw lambda and keeps growing after the
 * root exists while widgets are placed, so every caption pushed before the first frame is drawn.
 * States a windowless scene cannot reach through real focus are shown by adding the widget hidden,
 * next to a sibling that paints it through drawFocused. Once everything is placed, each
 * KVXComponent in owned is ticked once with updateAnimations before the root is returned.
 */
#include "tools/snapshot/scenes/Scenes.h"

#include "framework/ui/colour/KVXLookAndFeel.h"
#include "framework/ui/colour/KVXLookAndFeelWrapper.h"
#include "framework/ui/text/lines/KVXShapedText.h"
#include "framework/ui/widgets/text/KVXClickableLink.h"
#include "framework/ui/widgets/KVXFocusRingParent.h"
#include "framework/ui/widgets/KVXModalViewer.h"
#include "framework/ui/widgets/text/KVXTextBlock.h"
#include "framework/ui/widgets/text/KVXTextButton.h"
#include "framework/ui/widgets/text/KVXTextButtonRow.h"
#include "framework/ui/widgets/text/KVXTextEditor.h"
#include "framework/ui/widgets/text/KVXTextEditorWithLabel.h"
#include "framework/ui/widgets/KVXViewport.h"

namespace corvane::snapshot
{
using namespace juce;
using namespace corvane::sk;

namespace
{
/** The widgets scene's root: it owns every widget of the scene, whatever its base class. */
class WidgetsRoot : public SceneComponent
{
public:
    using SceneComponent::SceneComponent;

    // Children are detached before owned drops its references, so no widget is destroyed while it
    // is still in this root's child list.
    ~WidgetsRoot() override
    {
        removeAllChildren();
        owned.clear();
    }

    /** Adds and shows `widget` at `bounds` (or, when `visible` is clear, keeps it out of the frame). */
    template <typename T> T& add (std::shared_ptr<T> widget, Rectangle<int> bounds, bool visible = true)
    {
        widget->setBounds (bounds);
        // A hidden widget is still a child and still owned; only drawFocused's sibling shows it.
        if (visible)
            addAndMakeVisible (*widget);
        else
            addChildComponent (*widget);
        // Holding a shared pointer keeps the widget alive as long as the root, so the returned
        // reference and any drawFocused capture stay valid for the scene's life.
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
    // Width and height are captured by value, so the drawing keeps the size given here even if the
    // bounds change later.
    explicit RingedControl (Rectangle<int> bounds)
        : SceneComponent (bounds,
                          [w = static_cast<float> (bounds.getWidth()),
                           h = static_cast<float> (bounds.getHeight())] (SkCanvas* canvas)
                          {
                              canvas->drawRRect (SkRRect::MakeRectXY (SkRect::MakeWH (w, h), 4, 4),
                                                 fill (SkColorSetARGB (255, 95, 95, 111)));
                              // The inner bar starts 4 pixels in, is 6 tall and centred
                              // vertically, and spans 60% of the width. For the 120 by 20 control
                              // below, it covers 4 to 76 across and 7 to 13 down.
                              canvas->drawRRect (
                                  SkRRect::MakeRectXY (SkRect::MakeXYWH (4, h / 2 - 3, w * 0.6f, 6), 3, 3),
                                  fill (SkColorSetARGB (255, 66, 161, 199)));
                          })
    {
        // The ring fields are stored once here: visible, the control's own width and height, and
        // the same corner radius of 4 as the slot, with all four colour components at 1.0.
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
    // The widget is captured by reference and must outlive the returned function. In this file
    // both are children of the same root, which owns the widget.
    return [&widget] (SkCanvas* canvas)
    {
        auto& scaffold = *widget.scaffold;
        // Focus state and bounds are written again before every paint, so the painter always sees
        // the focused flag and the widget's current size.
        scaffold.focusState = 1;
        scaffold.bounds = widget.getLocalBounds();

        // The painter is read atomically; when none is set, the frame draws nothing for this
        // widget.
        if (const auto painter = scaffold.painter.load())
            painter->paint (canvas);
    };
}

// Every widget label in the scene uses this font; only the size varies, with 18 used for the modal
// viewer's close button.
KVXFont widgetFont (float size = 13.0f) { return KVXFont (0, 0xFFFFFFFFu, 1, 0xFF111111u, 0, size); }

void setButtonColours (KVXTextButton& button)
{
    // The six colours go to colour ids 0 to 5 in array order.
    const uint32 colours[6] = {0xFF5F5F6Fu, 0xFF7F7F8Bu, 0xFF42A1C7u, 0xFFFFFFFFu, 0x33FFFFFFu, 0x66FFFFFFu};
    for (int id = 0; id < 6; ++id)
        button.scaffold->setColour (id, colours[id]);
}

std::shared_ptr<KVXTextButton> makeButton (int shape, const std::string& text, unsigned state, bool hovered)
{
    auto button = std::make_shared<KVXTextButton> (0u, 2u);
    setButtonColours (*button);
    button->tooltipsEnabled = false;
    // An empty text leaves the button without a label, as the check-box row needs.
    if (!text.empty())
        button->setText (text, widgetFont(), false);
    button->setState (state, false);

    // Shape, outline and hover are staged in writerData and only reach the painter through
    // publish, so all three change together.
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
    // The size is only a default; add sets the final bounds again.
    editor->setSize (180, 26);
    editor->setText (text);
    return editor;
}
} // namespace

// Every widget in its states on panels of the dialogs' colour, which is the same in both themes;
// the page, captions and scroll bars follow the theme.
std::unique_ptr<SceneComponent> buildWidgets (const SceneOptions& options)
{
    // The theme is set on the shared look-and-feel before the palette is read, so the three
    // colours below belong to the chosen theme. They are copied into the root's lambda by value.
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
    // These four headers sit on the page at y 22, just above the panels' top edges at 30 and 370.
    // They are drawn in the theme's ink at size 13, while captions on a panel use translucent
    // white at size 11.
    captions->push_back ({14, 22, "Text buttons, button row", false});
    captions->push_back ({464, 22, "Text editors, focus ring", false});
    captions->push_back ({14, 362, "Text block, links, labelled rows", false});
    captions->push_back ({464, 362, "Viewport, modal viewer", false});

    // The lambda holds the shared caption list, so the list outlives this function and later
    // additions are drawn.
    auto root = std::make_unique<WidgetsRoot> (
        Rectangle<int> (0, 0, 900, 630),
        [page, ink, panel, captions] (SkCanvas* canvas)
        {
            canvas->drawColor (page);
            // The page has a left column at x 10 (440 wide) and a right column at x 460 (430
            // wide). The top row starts at y 30 (300 tall) and the bottom row at y 370 (250 tall).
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
    // Column captions sit at x 120, 204, 288 and 372, 16 pixels right of each button column at 104
    // + 84 × column.
    for (int column = 0; column < 4; ++column)
        captions->push_back ({120.0f + 84.0f * static_cast<float> (column), 50, columns[column], true});

    struct ShapeRow
    {
        const char* name;
        int shape;
        int width, height;
        const char* text;
    };
    // Each row pairs a caption with a shape number and a size. The check-box row has no text.
    const ShapeRow rows[] = {{"circle", 0, 28, 28, "A"},
                             {"rounded", 1, 76, 24, "Rounded"},
                             {"rectangle", 3, 76, 24, "Square"},
                             {"check box", 2, 76, 26, ""}};

    for (int row = 0; row < 4; ++row)
    {
        // Rows start at y 62, 102, 142 and 182, and each row caption is drawn 18 below its row's
        // top.
        const int y = 62 + 40 * row;
        captions->push_back ({20, static_cast<float> (y) + 18.0f, rows[row].name, true});

        for (int column = 0; column < 4; ++column)
        {
            const Rectangle<int> bounds (104 + 84 * column, y, rows[row].width, rows[row].height);
            // Column 1 is state 1 ("on") and column 2 is hovered. Columns 0 and 3 are off and not
            // hovered.
            auto button = makeButton (rows[row].shape, rows[row].text, column == 1 ? 1u : 0u, column == 2);

            // The first three columns are plain visible buttons. The focused column needs the
            // hidden button plus a painting sibling at the same bounds.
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
    // Only the last button, "Save", is set to state 1.
    buttonRow->buttons.back()->setState (1, false);
    captions->push_back ({20, 246, "button row", true});
    // The row keeps the size it computed for itself and is only moved to 104,224, below the last
    // button row, which ends at 208.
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
    // Moving the caret to 7 and then extending it to 13 selects characters 7 to 12 of "Bright
    // master bus", the word "master".
    selected->moveCaretTo (7, false);
    selected->moveCaretTo (13, true);

    captions->push_back ({470, 138, "read-only", true});
    auto readOnly = makeEditor ("Factory preset", fieldBackground);
    readOnly->setReadOnly (true);
    root->add (readOnly, {570, 120, 180, 26});

    captions->push_back ({470, 176, "focused", true});
    auto focused = makeEditor ("Caret at the end", fieldBackground);
    auto& hiddenEditor = root->add (focused, {570, 158, 180, 26}, false);
    // getTotalNumChars is 16 for "Caret at the end", which puts the caret after the final "d".
    focused->moveCaretTo (focused->getTotalNumChars(), false);
    root->addChild ({570, 158, 180, 26}, drawFocused (hiddenEditor));

    captions->push_back ({470, 226, "focus ring", true});
    auto ringed = std::make_shared<RingedControl> (Rectangle<int> (570, 212, 120, 20));
    root->add (ringed, ringed->getBounds());
    auto ringParent = std::make_shared<KVXFocusRingParent>();
    // The ring parent is added with empty bounds, so it takes no area of its own.
    root->add (ringParent, {});
    // followFocus gets the root and the ringed control, whose ring data was filled in its
    // constructor, and the result is applied as the frame ring.
    ringParent->applyFrameRing (ringParent->followFocus (*root, ringed.get()));

    // Text block, link and labelled rows, as a dialog stacks them.
    auto block = std::make_shared<KVXTextBlock>();
    // Both calls add runs to the block, which must be laid out by showPendingText at a 300-pixel
    // width before getBounds gives the wrapped size used by add.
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
    // The labelled rows stack 38 pixels apart: y 456, 494, 532 and 570.
    root->add (name, name->getBounds().withPosition (20, 456));
    auto note = std::make_shared<KVXTextEditorWithLabel> ("Note", false, panel);
    note->editor->setPlaceholder ("Optional note", 0x80FFFFFFu);
    root->add (note, note->getBounds().withPosition (20, 494));
    auto favourite = makeLabelledCheckBox ("Lock", true);
    // The check box inside the labelled row gets the same six colours as the other buttons. "Lock"
    // is switched on, and "Favourite" stays off.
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
            // Fourteen columns and ten rows of 30-pixel squares fill the 420 by 300 content
            // exactly, with a lighter square wherever i + j is even.
            canvas->drawColor (SkColorSetARGB (255, 60, 60, 72));
            for (int i = 0; i < 14; ++i)
                for (int j = 0; j < 10; ++j)
                    if ((i + j) % 2 == 0)
                        canvas->drawRect (
                            SkRect::MakeXYWH (30.0f * static_cast<float> (i), 30.0f * static_cast<float> (j), 30, 30),
                            fill (SkColorSetARGB (255, 90, 110, 140)));
        });
    auto viewport = std::make_shared<KVXViewport>();
    // At 200 by 140 the viewport is smaller than the content on both axes, so both scroll bars
    // come into play.
    root->add (viewport, {470, 380, 200, 140});
    viewport->setViewedComponent (content);
    // Calling scrollBarMoved directly sets the starting offsets without any input events: 60 down
    // and 100 across.
    viewport->scrollBarMoved (&viewport->getVerticalScrollBar(), 60.0);
    viewport->scrollBarMoved (&viewport->getHorizontalScrollBar(), 100.0);

    // What the modal viewer dims, then the viewer with a small dialog.
    for (int i = 0; i < 2; ++i)
    {
        // These buttons at x 690, y 392 and 426 lie inside the viewer's area (680 to 890, 380 to
        // 610). Because the viewer is added afterwards, it draws over them.
        auto under = makeButton (1, i == 0 ? "Below" : "Dimmed", 0u, false);
        root->add (under, {690, 392 + 34 * i, 90, 24});
    }

    auto viewer = std::make_shared<KVXModalViewer>();
    viewer->settings.dismissible = true;
    auto dialog = std::make_shared<SceneComponent> (
        Rectangle<int> (0, 0, 210, 230),
        [] (SkCanvas* canvas)
        {
            // The dialog's card covers 14 to 196 across and 90 to 210 down inside the 210 by 230
            // view. The text and buttons below are placed inside it.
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
    // addAndMakeVisible only links the child in, so heldChildren keeps it alive for as long as the
    // dialog exists.
    dialog->heldChildren.push_back (dialogRow);
    auto question = std::make_shared<KVXTextBlock>();
    question->setText ("Delete the preset \u201cWarm master\u201d?");
    question->showPendingText (160.0f);
    question->setTopLeftPosition (26, 110);
    dialog->addAndMakeVisible (*question);
    dialog->heldChildren.push_back (question);

    // The dialog is set as the current view and held by the viewer like the dialog's own children.
    viewer->currentView = dialog;
    viewer->addAndMakeVisible (*dialog);
    viewer->heldChildren.push_back (dialog);
    viewer->closeButton->setText ("\u00d7", widgetFont (18.0f), false);
    setButtonColours (*viewer->closeButton);
    // At 172,94 the 20-pixel close button sits in the card's top-right corner, whose right edge is
    // at 196 and top at 90.
    viewer->closeButton->setBounds (172, 94, 20, 20);
    viewer->addAndMakeVisible (*viewer->closeButton);
    root->add (viewer, {680, 380, 210, 230});
    // Showing is set only after the viewer and its content are in place.
    viewer->showing.store (true);

    // The dynamic_cast passes over owned widgets that are not KVXComponents; the rest each get one
    // updateAnimations call before the root is handed out.
    for (auto& widget : root->owned)
        if (auto* ticked = dynamic_cast<KVXComponent*> (widget.get()))
            ticked->updateAnimations (true);

    return root;
}
} // namespace corvane::snapshot
