#pragma once

#include "product/layout/QNTControlLayout.h"
#include "product/layout/QNTProductGeometry.h"
#include "product/metering/QNTHUDItem.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

/** The editor's fixed layout: its main rectangles, the toolbar item placements, the keyboard focus
    order of the parameters, the (empty) list of HUD items and the (empty) HUD panel.

    Built once when the plug-in is loaded, never changed; any thread may read it.
*/
class QNT0007EditorLayout
{
public:
    /** Positions in the rectangle list. */
    enum Area : unsigned
    {
        mainArea = 0,     /**< Meters and main controls. */
        linkPanel = 1,    /**< The link and sidechain panel on the right. */
        middleColumn = 2, /**< The column holding the power button. */
        meterArea = 3,    /**< Meters and main controls, as read by the meter layer. */
        presetBar = 4,    /**< Under the main area. */
        bottomBar = 5,    /**< Under the preset bar. */
        bottomRight = 6,  /**< The bottom-right corner. */
        belowEditor = 7   /**< An empty area below the editor. */
    };

    /** Size of the whole editor in points. */
    static constexpr QNTSize editorSize{732.0f, 388.0f};

    /** The editor's eight main rectangles, indexed by Area. */
    // clang-format off
    static constexpr std::array<QNTRect, 8> rectangles { {
        { 0, 0, 430, 336 },
        { 492, 0, 240, 388 },
        { 430, 0, 62, 388 },
        { 0, 0, 430, 336 },
        { 0, 336, 430, 30 },
        { 0, 366, 430, 22 },
        { 670, 366, 62, 22 },
        { 0, 388, 0, 0 },
    } };
    // clang-format on

    /** Parameter indices in presentation order, every parameter once; the descriptors' order
        members are derived from it. The editor's keyboard focus traversal and the context menu's
        hit search walk it. */
    // clang-format off
    static constexpr auto presentationOrder = std::to_array<int32_t> ({ 1,  18, 2,  3,  4,  5,  6,  7,  8,  17, 0,
                                                                        9,  10, 11, 12, 13, 14, 15, 16, 19, 20, 21 });
    // clang-format on

    /** A HUD item: a list of entries. The product has none. */
    struct HUDItem
    {
        /** The item's entries. */
        std::vector<int32_t> entries;
    };

    /** The toolbar item placements keyed 0 to 19. Any thread. */
    static const std::map<int32_t, QNTControlLayout>& controlLayouts();

    /** One placement; a missing key throws std::out_of_range "map::at:  key not found". Any thread. */
    static const QNTControlLayout& controlLayout (int32_t key);

    /** The height of the header at the top of the main pane, which holds the readout: the readout
        with its top gap repeated below it. Points. Any thread. */
    static float headerHeight();

    /** The meters' window of the artwork, the panel the gain-reduction history draws in: between
        the two level sliders, 4 points below the header that holds the readout, 3 points above the
        ratio control. Window points. Any thread. */
    static QNTRect meterDisplay();

    /** The HUD items; empty. Any thread. */
    static const std::vector<HUDItem>& hudItems();

    /** The HUD panel the editor builds: a zero rectangle and no buttons. Any thread. */
    static const QNTHUDDescription& hudDescription();
};
