/*
 * Ties a component to its shared Scaffold and keeps the Scaffold's colours. The constructor links
 * them both ways, and the destructor cuts the back link while the drawing thread may still hold
 * the Scaffold. A new painter, visibility or alpha raises `dirty` for the next frame. Readers of
 * the palette load its pointer without a lock, while writers take the mutex and either change a
 * colour in place or publish a larger palette.
 */
#include "framework/ui/skia/KVXSkiaComponent.h"

namespace juce
{
KVXSkiaComponent::KVXSkiaComponent() : scaffold (std::make_shared<Scaffold>())
{
    scaffold->owner = this;
    setOpaque (true);
}

// The drawing thread may hold the render state longer than the component lives.
KVXSkiaComponent::~KVXSkiaComponent() { scaffold->owner = nullptr; }

void KVXSkiaComponent::setPainter (std::shared_ptr<PainterBase> newPainter)
{
    // A painter already tied to a Scaffold keeps it; only a fresh painter is pointed at this
    // component's.
    if (newPainter != nullptr && newPainter->scaffold == nullptr)
        newPainter->scaffold = scaffold.get();

    scaffold->painter.store (std::move (newPainter));
    scaffold->dirty.exchange (true);
}

void KVXSkiaComponent::visibilityChanged() { scaffold->dirty.exchange (true); }

void KVXSkiaComponent::alphaChanged() { scaffold->dirty.exchange (true); }

KVXSkiaComponent::Scaffold::Scaffold() : lookAndFeel (KVXLookAndFeelWrapper::sharedInstance()) {}

KVXSkiaComponent::Scaffold::~Scaffold()
{
    lookAndFeel.reset();
    palette.store (nullptr);

    if (auto target = renderTarget.lock())
        target->requestRelease();

    if (auto layerTexture = texture.lock())
        layerTexture->requestRelease();

    painter.store (nullptr);
    // The surface draws into the pixels: it goes first.
    surface = nullptr;
    pixels.freeArray();
    children.clear();
}

uint32_t KVXSkiaComponent::Scaffold::findColour (int32_t id) const
{
    if (const auto own = palette.load())
        if (const auto* colour = own->find (id))
            return colour->load();

    if (lookAndFeel != nullptr)
        if (const auto* colour = lookAndFeel->getPalette().find (id))
            return colour->load();

    return 0;
}

void KVXSkiaComponent::Scaffold::setColour (int32_t id, uint32_t argb)
{
    const std::scoped_lock lock (paletteMutex);
    const auto current = palette.load();

    if (current != nullptr)
    {
        if (auto* colour = current->find (id))
        {
            if (colour->load() != argb)
                colour->exchange (argb);

            return;
        }
    }

    // For a new id, every earlier entry is copied into a fresh palette that is then published, so
    // a reader still holding the old palette keeps a complete list.
    auto entries = current != nullptr ? current->entries() : std::vector<KVXColorPalette::Entry>{};
    entries.emplace_back (id, argb);
    palette.store (std::make_shared<KVXColorPalette> (entries));
}
} // namespace juce
