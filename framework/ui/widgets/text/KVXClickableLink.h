#pragma once

#include "framework/ui/handover/QNTSharedSlot.h"
#include "framework/ui/skia/KVXComponent.h"
#include "framework/ui/text/lines/KVXShapedText.h"

#include <atomic>
#include <memory>
#include <string>

namespace juce
{
/** A short underlined text that opens a web page when clicked (the "?" beside a dialog field).

    The page is opened through `KVXWebPageLauncher`, which starts nothing for anything but an http
    or https address. Everything but the painter's `paint` runs on the message thread.
*/
class KVXClickableLink : public KVXComponent
{
public:
    class Painter;

    /** A link with no text and no address; the painter is installed. */
    KVXClickableLink();
    ~KVXClickableLink() override;

    /** Shows `text` and opens `address` on a click. The address is kept exactly as given (a
        `juce::URL` would re-encode its query), so the browser gets what the owner chose. The owner
        sizes and places the link. */
    void setLink (const std::string& text, const String& address);

    /** The address a click opens; empty when clicks are ignored. */
    const String& getAddress() const noexcept { return address; }

    /** The pointing hand, also for a link without an address. */
    void mouseEnter (const MouseEvent& event) override;

    /** Opens the address when there is one; the click goes nowhere else. */
    void mouseDown (const MouseEvent& event) override;

private:
    std::shared_ptr<Painter> painterOwner;
    Painter* painter;
    String address;

    JUCE_DECLARE_NON_COPYABLE (KVXClickableLink)
};

/** Draws the link's text centred with a translucent underline, shaping a new text on the first
    frame after it changed. `paint`: drawing thread; `setText`: message thread. */
class KVXClickableLink::Painter : public KVXSkiaComponent::PainterBase
{
public:
    /** Shows `text` from the next frame on. Message thread. */
    void setText (std::string text);

    void paint (corvane::sk::SkCanvas* canvas) override;

    /** The style of the text, and the underline's colour, width and distance below the baseline. */
    static const KVXFont& textFont();
    static constexpr uint32 underlineColour = 0x55ffffffu;
    static constexpr float underlineWidth = 2.0f;
    static constexpr float underlineGap = 3.0f;

private:
    std::atomic<bool> textChanged{false};
    QNTSharedSlot<std::string> text;
    KVXShapedText shaped; // drawing thread
};
} // namespace juce
