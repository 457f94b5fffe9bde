#pragma once

#include "product/layout/QNTProductGeometry.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/** One meter of the editor: its place, colours and the parameter it belongs to.

    The product's four meters are constant records keyed 0 to 3 (see QNT0007Meters); the key is the
    meter index of the meter transport and of the meter views. Plain value, copyable, any thread.
*/
struct QNTMeterDescriptor
{
    int32_t index = 0;              /**< Meter index, equal to the record's key. */
    int32_t parameter = 0;          /**< Parameter the meter shares its place with; see hasParameter. */
    bool hasParameter = false;      /**< Whether parameter names a parameter. */
    const char* name = "";          /**< Display name. */
    const char* compactName = "";   /**< The name with its spaces removed. */
    const char* text = "";          /**< Extra text; empty for every meter of the product. */
    QNTRect bounds;                 /**< The meter's rectangle in the editor, points. */
    bool flagA = false;             /**< Drawing flag read by the meter views. */
    QNTColour primaryColour;        /**< First colour of the meter. */
    QNTColour secondaryColour;      /**< Second colour of the meter. */
    bool flagB = false;             /**< Drawing flag; false for every meter of the product. */
    int32_t kind = 0;               /**< Meter kind; 0 for every meter of the product. */
    std::string label;              /**< Label text; empty. */
    std::vector<uint32_t> channels; /**< Channels shown; empty (all). */
    int32_t group = -1;             /**< Meter group; -1 for none. */
    std::map<std::string, std::vector<int32_t>> namedLists; /**< Named index lists; empty. */
    int32_t overlayParameter = 0;                           /**< Parameter whose control is drawn over the meter. */
    bool visible = true;                                    /**< Whether the meter is shown. */
};
