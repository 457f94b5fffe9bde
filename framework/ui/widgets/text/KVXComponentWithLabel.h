#pragma once

#include "framework/ui/skia/KVXComponent.h"
#include "framework/ui/text/lines/KVXShapedText.h"
#include "framework/ui/widgets/text/KVXTextButton.h"

#include <cstdint>
#include <memory>
#include <string>

namespace juce
{
/** A dialog row: a caption, and an "Optional" marker when asked for, drawn left of a child field
    or button (T is `KVXTextEditor` or `KVXTextButton`).

    The caption rectangle is 96 points wide from the row's left edge, as tall as the child and level
    with it; the row ends at the child's right edge and as far below the child as the child is below
    the row's top. The caption starts at the
    rectangle's left edge, the marker ends at its right edge. Everything but the painter's `paint`
    runs on the message thread.
*/
template <typename T> class KVXComponentWithLabel : public KVXComponent
{
public:
    /** Draws caption and marker; its fields are set before it is installed and never change. */
    class Painter : public KVXSkiaComponent::PainterBase
    {
    public:
        Painter (std::string captionText, bool isOptional, Rectangle<int> rectangle)
            : caption (std::move (captionText)),
              optional (isOptional), captionRect{rectangle.getX(), rectangle.getY(), rectangle.getWidth(),
                                                 rectangle.getHeight()}
        {
        }

        /** Drawing thread. */
        void paint (corvane::sk::SkCanvas* canvas) override
        {
            if (canvas == nullptr)
                return;

            const auto r = corvane::sk::SkRect::MakeXYWH (
                static_cast<float> (captionRect[0]), static_cast<float> (captionRect[1]),
                static_cast<float> (captionRect[2]), static_cast<float> (captionRect[3]));

            if (optional)
                drawTextInRect (canvas, "Optional", markerFont(), 1, r);

            drawTextInRect (canvas, caption.c_str(), captionFont(), 1, r);
        }

        /** The styles of the caption and of the smaller, translucent marker. The marker's alpha
            (that of the dialogs' button outlines) keeps it at 4.5:1 over the dialogs' backdrop even
            where the window under it is white; 0x88 left it at 3.4:1. */
        static KVXFont captionFont() { return KVXFont (0, 0xffffffffu, 0, 0xff111111u, 0, 14.0f); }
        static KVXFont markerFont() { return KVXFont (1, 0xb2ffffffu, 2, 0xff111111u, 0, 10.0f); }

        const std::string caption;
        const bool optional;
        const int32_t captionRect[4]; ///< x, y, width, height
    };

    /** Adds and shows `childComponent` at `childBounds` and sizes the row around it. */
    KVXComponentWithLabel (std::shared_ptr<T> childComponent, Rectangle<int> childBounds, const std::string& caption,
                           bool optional)
        : child (std::move (childComponent))
    {
        child->setBounds (childBounds);
        addAndMakeVisible (*child);
        setSize (childBounds.getRight(), childBounds.getBottom() + childBounds.getY());

        const Rectangle<int> captionArea (0, childBounds.getY(), captionWidth, childBounds.getHeight());
        painterOwner = std::make_shared<Painter> (caption, optional, captionArea);
        painter = painterOwner.get();
        setPainter (painterOwner);
    }

    /** Takes the child out before it may outlive the row. */
    ~KVXComponentWithLabel() override { removeAllChildren(); }

    /** The child's own result, so a focused field inside keeps its caret blinking. */
    bool updateAnimations (bool force) override { return child != nullptr && child->updateAnimations (force); }

    const std::shared_ptr<T>& getChild() const noexcept { return child; }
    Painter& getPainter() noexcept { return *painter; }

    /** The caption rectangle's width, points. */
    static constexpr int captionWidth = 96;

private:
    std::shared_ptr<T> child;
    std::shared_ptr<Painter> painterOwner;
    Painter* painter = nullptr;

    JUCE_DECLARE_NON_COPYABLE (KVXComponentWithLabel)
};

/** The labelled check box of the dialogs: a two-state cycling check-box button with its outline,
    192 × 26 at (108, 4) in a 300 × 34 row, taking the keyboard focus on clicks. Message thread. */
std::shared_ptr<KVXComponentWithLabel<KVXTextButton>> makeLabelledCheckBox (const std::string& caption, bool optional);
} // namespace juce
