/*
 * Collects text runs into a pending paragraph on the message thread. showPendingText lays that
 * paragraph out, sizes the block and hands it whole to the painter, which draws a snapshot of it
 * on the drawing thread.
 */
#include "framework/ui/widgets/text/KVXTextBlock.h"

#include <cmath>

namespace juce
{
KVXTextBlock::KVXTextBlock() : painterOwner (std::make_shared<Painter>()), painter (painterOwner.get())
{
    setPainter (painterOwner);
}

KVXTextBlock::~KVXTextBlock() = default;

void KVXTextBlock::setText (const std::string& text)
{
    if (pending == nullptr)
    {
        pending = std::make_shared<KVXParagraph>();
        pending->resetBuilder (false);
    }
    else if (pending->isEmpty())
    {
        // An existing but empty pending paragraph has its builder restarted before new text is
        // added.
        pending->resetBuilder (false);
    }

    pending->addText (text, font);
}

void KVXTextBlock::showPendingText (float width)
{
    if (pending == nullptr)
        return;

    pending->layout (width);
    const auto* laidOut = pending->getParagraph();
    const float height = laidOut != nullptr ? laidOut->getHeight() : 0.0f;
    // Both sizes round up: a width of 250.4 and a height of 31.2 give 251 × 32.
    setSize (static_cast<int> (std::ceil (width)), static_cast<int> (std::ceil (height)));

    painter->setParagraph (std::move (pending));
    pending.reset();
    scaffold->dirty.store (true);
}

void KVXTextBlock::Painter::paint (corvane::sk::SkCanvas* canvas)
{
    const auto paragraph = shown.load();

    if (canvas == nullptr || paragraph == nullptr || paragraph->isEmpty())
        return;

    if (auto* laidOut = paragraph->getParagraph())
        laidOut->paint (canvas, 0.0f, 0.0f);
}
} // namespace juce
