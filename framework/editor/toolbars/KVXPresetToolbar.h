#pragma once

#include "framework/processor/presets/KVXPresetController.h"
#include "framework/ui/skia/KVXComponent.h"

#include <memory>

namespace juce
{
/** The strip along the top of the preset browser: a 24-point band with a soft shadow and the
    title "Presets". Takes no clicks. Message thread, except the painter. */
class KVXPresetToolbar : public KVXComponent
{
public:
    class Painter;

    /** Height of the band, points. */
    static constexpr int bandHeight = 24;

    explicit KVXPresetToolbar (std::shared_ptr<KVXPresetController> controller);
    ~KVXPresetToolbar() override;

    /** Nothing to lay out: the painter draws from the bounds. */
    void resized() override {}

    JUCE_DECLARE_NON_COPYABLE (KVXPresetToolbar)

private:
    std::shared_ptr<KVXPresetController> controller;
    std::shared_ptr<Painter> painter;
};

/** Draws the band, its shadow and the title in the band's place within the toolbar's bounds. */
class KVXPresetToolbar::Painter : public KVXSkiaComponent::PainterBase
{
public:
    void paint (corvane::sk::SkCanvas* canvas) override;
};
} // namespace juce
