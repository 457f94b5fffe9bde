#pragma once

// Needs no JUCE header, so the thread-safety program can build the ring record on its own.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace juce
{
/** The mix-in of focusable widgets (parameter controls, the range control, the sketch host): it
    carries the record that says how the widget's keyboard-focus ring looks and where it lies. The
    focus-ring parent draws the ring of whichever widget has the keyboard focus.
*/
class KVXFocusRing
{
public:
    /** The look and place of one focus ring, in the focused widget's coordinates.

        Its owner writes the fields in place (the sketch host on the drawing thread, the others on
        the message thread) while the frame copies the record on the drawing thread. Every field is
        an atomic of its own and is read one by one, so a copy taken in the middle of a change may
        mix old and new fields: it is drawn for one frame and the next frame sees it whole. Copies
        and comparisons are field by field; copying is for the frame's own snapshots.
    */
    class Data
    {
    public:
        /** A record of defaults: no element, no ring drawn. */
        Data() = default;

        /** Loads every field of `other` one by one. */
        Data (const Data& other) noexcept { *this = other; }

        /** Stores every field of `other`, each read once. */
        Data& operator= (const Data& other) noexcept;

        /** True when every field equals the same field of `other`. */
        bool operator== (const Data& other) const noexcept;

        /** Identifies the focused element for change detection (−1 none). */
        std::atomic<int32_t> elementId{-1};
        /** Red, green, blue and alpha, 0 to 1. */
        std::array<std::atomic<float>, 4> colour{};
        /** Nominal dash and gap lengths, points; the painter stretches them to fit the path. */
        std::atomic<float> dashOn{4.0f};
        std::atomic<float> dashOff{3.0f};
        /** How far the ring lies outside the rectangle, points. */
        std::atomic<float> inset{3.0f};
        /** Whether a ring is drawn at all. */
        std::atomic<bool> visible{false};
        /** The rectangle the ring goes around, points. */
        std::atomic<float> x{0.0f};
        std::atomic<float> y{0.0f};
        std::atomic<float> cornerRadius{0.0f};
        std::atomic<float> width{0.0f};
        std::atomic<float> height{0.0f};
        /** Points. */
        std::atomic<float> strokeWidth{2.0f};
        /** 0 rounded rectangle, 1 straight line, 2 bracket open to the left, 3 two horizontal lines. */
        std::atomic<int32_t> kind{0};
        /** Applied to the ring's path: juce::AffineTransform's mat00, mat01, mat02, mat10, mat11,
            mat12, in that order (identity by default). */
        std::array<std::atomic<float>, 6> transform{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    };

    /** A widget with a record of defaults. Message thread. */
    KVXFocusRing() : focusRingData (std::make_shared<Data>()) {}
    virtual ~KVXFocusRing() = default;

    KVXFocusRing (const KVXFocusRing&) = delete;
    KVXFocusRing& operator= (const KVXFocusRing&) = delete;

    /** This widget's ring record, shared with the focus-ring parent while the widget has focus. */
    std::shared_ptr<Data> focusRingData;
};

inline KVXFocusRing::Data& KVXFocusRing::Data::operator= (const Data& other) noexcept
{
    if (this == &other)
        return *this;

    elementId.store (other.elementId.load());

    for (size_t i = 0; i < colour.size(); ++i)
        colour[i].store (other.colour[i].load());

    dashOn.store (other.dashOn.load());
    dashOff.store (other.dashOff.load());
    inset.store (other.inset.load());
    visible.store (other.visible.load());
    x.store (other.x.load());
    y.store (other.y.load());
    cornerRadius.store (other.cornerRadius.load());
    width.store (other.width.load());
    height.store (other.height.load());
    strokeWidth.store (other.strokeWidth.load());
    kind.store (other.kind.load());

    for (size_t i = 0; i < transform.size(); ++i)
        transform[i].store (other.transform[i].load());

    return *this;
}

inline bool KVXFocusRing::Data::operator== (const Data& other) const noexcept
{
    for (size_t i = 0; i < colour.size(); ++i)
        if (colour[i].load() != other.colour[i].load())
            return false;

    for (size_t i = 0; i < transform.size(); ++i)
        if (transform[i].load() != other.transform[i].load())
            return false;

    return elementId.load() == other.elementId.load() && dashOn.load() == other.dashOn.load() &&
           dashOff.load() == other.dashOff.load() && inset.load() == other.inset.load() &&
           visible.load() == other.visible.load() && x.load() == other.x.load() && y.load() == other.y.load() &&
           cornerRadius.load() == other.cornerRadius.load() && width.load() == other.width.load() &&
           height.load() == other.height.load() && strokeWidth.load() == other.strokeWidth.load() &&
           kind.load() == other.kind.load();
}
} // namespace juce
