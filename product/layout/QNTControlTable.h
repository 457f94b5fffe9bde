#pragma once

#include "product/parameters/QNT0007ParameterRows.h"
#include "product/parameters/QNTParameterDescriptor.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

/** What the editor's controls need of a parameter beyond its descriptor: text placement, typed
    entry, tap tempo, per-language nudges, pointer pass-through areas and the like. Plain value. */
struct QNTControlSettings
{
    /** A translation applied to the control in one language, points. */
    struct Offset
    {
        int32_t x = 0;
        int32_t y = 0;
    };

    /** Alignment of the value text: 0 centred, 1 left, 2 right. */
    int32_t textAlignment = 0;

    /** 1: typed values may also be note names (frequency and time controls). */
    int32_t noteEntry = 0;

    /** Tap-tempo factor; 0 means the control has no tap tempo. */
    float tapFactor = 0.0f;

    /** The control's value runs against its axis (1 at the start). */
    bool reversed = false;

    /** Per language tag, a translation of the control. */
    std::map<std::string, Offset> languageOffsets;

    /** The font of values shown by a label rather than a number. */
    QNTParameterDescriptor::LabelFont labelFont;

    /** The choice menu shows each value's drawing instead of its name. */
    bool popupDrawings = false;

    /** The sketch a sketch control belongs to; -1 none. */
    int32_t sketchId = -1;

    /** Which mouse events the control hands on to its parent (bit flags per event kind). */
    std::array<int32_t, 3> parentForwarding{0, 0, 0};

    /** The control shows its first value without animating towards it. */
    bool noInitialAnimation = false;

    /** Areas, in control coordinates, where the pointer passes through to what lies below. */
    std::vector<QNTRect> exclusionRectangles;

    /** The window region that holds the control: 0 the main pane, 1 the Master On/Off column,
        2 and 3 the advanced pane, 5 the bottom strip; any other value places it nowhere. */
    int32_t pane = 0;

    /** The control's three link-group numbers; a positive first number puts it in a group whose
        members a Shift- or Command-click copies its value to. This product links none. */
    std::array<int32_t, 3> linkGroups{-1, -1, -1};

    /** 1 for the Reset Meters control, which never takes part in link groups. */
    int32_t resetMetersMarker = 0;

    /** Bounds used instead of the descriptor's when hasAlternativeBounds is set. */
    QNTRect alternativeBounds;
    bool hasAlternativeBounds = false;
};

/** The one place the controls look up a parameter's descriptor and control settings.

    By default it answers from the product's tables; a test installs a table of its own for as
    long as a ScopedReplacement lives, so that control kinds this product does not use can be
    built and exercised. Lookups are lock-free and may run on any thread; replacing the table is
    for tests, on the message thread, while no control built from the old table is painted.
*/
class QNTControlTable
{
public:
    /** Number of parameters. */
    static constexpr unsigned count = QNT0007ParameterSpecs::count;

    /** One parameter's descriptor and settings. */
    struct Entry
    {
        QNTParameterDescriptor descriptor;
        QNTControlSettings settings;
    };

    /** A whole table, indexed by parameter index. */
    using Table = std::array<Entry, count>;

    /** The product's table: its descriptors with the editor-side settings. Built on first use. */
    static const Table& productTable();

    /** The table lookups answer from now. */
    static const Table& current();

    /** The descriptor of an index; above 21 throws std::out_of_range "array::at". Any thread. */
    static const QNTParameterDescriptor& descriptor (unsigned index);

    /** The control settings of an index; above 21 throws std::out_of_range "array::at". */
    static const QNTControlSettings& settings (unsigned index);

    /** Makes lookups answer from another table while it lives (tests); nests. */
    class ScopedReplacement
    {
    public:
        /** The table must outlive this object and every control built while it lives. */
        explicit ScopedReplacement (const Table& replacement);
        ~ScopedReplacement();

        ScopedReplacement (const ScopedReplacement&) = delete;
        ScopedReplacement& operator= (const ScopedReplacement&) = delete;

    private:
        const Table* previous;
    };

private:
    static std::atomic<const Table*>& installed();
};
