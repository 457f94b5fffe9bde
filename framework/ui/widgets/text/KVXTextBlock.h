#pragma once

#include "framework/ui/handover/QNTSharedSlot.h"
#include "framework/ui/skia/KVXComponent.h"
#include "framework/ui/text/fonts/KVXFont.h"
#include "framework/ui/text/lines/KVXParagraph.h"

#include <memory>
#include <string>

namespace juce
{
/** A block of wrapped text in a dialog (an explanation, a note): runs are collected into a pending
    paragraph, which the owner lays out at the block's width and hands to the painter whole.

    A paragraph handed over is never changed again; the next `setText` starts a new one. Everything
    but the painter's `paint` runs on the message thread.
*/
class KVXTextBlock : public KVXComponent
{
public:
    class Painter;

    /** An empty block in `font`; the painter is installed. Message thread. */
    KVXTextBlock();
    ~KVXTextBlock() override;

    /** Adds `text` (UTF-8) as one run in `font` to the pending paragraph, starting that paragraph
        when there is none. Runs added before the next hand-over end up in one paragraph. */
    void setText (const std::string& text);

    /** The hand-over: lays the pending paragraph out at `width` points, sizes the block to that
        width and the paragraph's height, gives the paragraph to the painter and asks for a repaint.
        The block then has no pending paragraph. Nothing happens while none is pending. */
    void showPendingText (float width);

    /** The paragraph being built, not yet shown; null when none. */
    const std::shared_ptr<KVXParagraph>& getPendingParagraph() const noexcept { return pending; }

    /** The painter, which holds the shown paragraph. */
    Painter& getPainter() noexcept { return *painter; }

    /** The style of the runs `setText` adds: set it before adding them. */
    KVXFont font{1, 0xffffffffu, 0, 0xff111111u, 0, 14.0f};

private:
    std::shared_ptr<Painter> painterOwner;
    Painter* painter;
    std::shared_ptr<KVXParagraph> pending;

    JUCE_DECLARE_NON_COPYABLE (KVXTextBlock)
};

/** Draws the shown paragraph at the block's top left. `paint`: drawing thread; `setParagraph`:
    message thread. */
class KVXTextBlock::Painter : public KVXSkiaComponent::PainterBase
{
public:
    /** Shows `paragraph`, which must not be changed afterwards. Message thread. */
    void setParagraph (std::shared_ptr<KVXParagraph>&& paragraph) { shown.store (std::move (paragraph)); }

    /** The shown paragraph, or null. Any thread. */
    std::shared_ptr<KVXParagraph> getParagraph() const { return shown.load(); }

    /** Draws the shown paragraph; nothing when none was laid out. */
    void paint (corvane::sk::SkCanvas* canvas) override;

private:
    QNTSharedSlot<KVXParagraph> shown;
};
} // namespace juce
