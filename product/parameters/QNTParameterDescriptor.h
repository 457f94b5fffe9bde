#pragma once

#include "dsp/host/QNTParameterRow.h"
#include "product/layout/QNTProductGeometry.h"

#include <cstdint>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

/** Everything the plug-in knows about one parameter: identity, range, steps, texts, the look and
    place of its control, what it switches off and how it behaves on channel layouts where it does
    not apply.

    The product holds one constant record per parameter (see QNT0007Parameters). Records are plain
    values: copying one copies every list, map and string; readers on any thread may take copies.
*/
struct QNTParameterDescriptor
{
    /** The label font of a control: a font id of the framework's font list, a size and attributes. */
    struct LabelFont
    {
        /** Index into the framework's font list. */
        int32_t fontId = 0;

        /** Size in points. */
        float pointSize = 0.0f;

        /** Named font attributes. */
        std::map<std::string, int32_t> attributes;
    };

    /** A value that is shown as text instead of a number. */
    struct ValueLabel
    {
        /** The real value, compared exactly. */
        float value = 0.0f;

        /** The text shown for it. */
        const char* text = "";
    };

    /** A click target along the control's axis that sets one value. */
    struct ValueMark
    {
        /** The real value the mark sets. */
        float value = 0.0f;

        /** Start of the mark along the axis, in points from the control's start (exclusive). */
        float start = 0.0f;

        /** End of the mark along the axis, in points from the control's start (exclusive). */
        float end = 0.0f;
    };

    /** What happens to the parameter on one channel layout. */
    struct LayoutRule
    {
        /** 0: held at value and unavailable; 1: available again at its default; 2: as 0 and forced. */
        int32_t mode = 1;

        /** The held real value; meaningful only when valueValid is set. */
        float value = 0.0f;

        /** Whether value holds a value. */
        bool valueValid = false;

        /** The held real value; throws std::runtime_error when there is none (set-up code only). */
        float getValue() const;
    };

    /** The product version that introduced the parameter. */
    struct Version
    {
        /** Patch number. */
        uint8_t patch = 0;

        /** Minor number. */
        uint8_t minor = 0;

        /** Major number. */
        uint8_t major = 0;

        /** major x 65536 + minor x 256 + patch, the host's version hint. */
        constexpr int32_t asInteger() const { return major * 65536 + minor * 256 + patch; }
    };

    /** Key of a layout rule: (main input layout code, main output layout code); -1 matches any. */
    using LayoutKey = std::pair<int32_t, int32_t>;

    int32_t index = 0;                        /**< Parameter index 0..21, the record's position. */
    int32_t order = 0;                        /**< Position in the presentation order, 0 first. */
    float defaultValue = 0.0f;                /**< Default in the parameter's real unit. */
    float minimum = 0.0f;                     /**< Lowest real value. */
    float maximum = 1.0f;                     /**< Highest real value. */
    bool horizontal = true;                   /**< The control's axis: true x, false y. */
    QNTStepFraction mediumStep;               /**< The step between the fine and the coarse one (kind 1). */
    QNTStepFraction fineStep;                 /**< The quantisation and display step (kind 0). */
    QNTStepFraction coarseStep;               /**< The large step (kind 2). */
    const char* name = "";                    /**< Display name, also the host-visible name. */
    const char* compactName = "";             /**< The name with its spaces (and slash) removed. */
    std::vector<int32_t> switchOffCompanions; /**< Set to 0 when this one becomes 1 in a gesture. */
    std::vector<int32_t> linkedParameters;    /**< Meta-link dependents of this parameter. */
    QNTColour primaryColour;                  /**< First colour of the control. */
    QNTColour secondaryColour;                /**< Second colour of the control. */
    QNTRect bounds;                           /**< The control's rectangle in the editor. */
    QNTPoint bodyOffset;                      /**< The control's active body, relative to bounds. */
    QNTSize bodySize;                         /**< Extent of the active body. */
    QNTPoint frameOffset;                     /**< The control's outline inset, relative to bounds. */
    QNTSize frameSize;                        /**< Extent of the outline. */
    float cornerRadius = 0.0f;                /**< Corner radius of the body and hit shape, points. */
    std::vector<const char*> ids;             /**< Short ids; the first is written to preset files. */
    int32_t rangePartner = -1;                /**< Partner of a two-handle range control, or -1. */
    int32_t companion = -1;                   /**< Parameter kept at or below factor x this, or -1. */
    float companionFactor = -1.0f;            /**< Factor of the companion and range-partner rules. */
    int32_t unitCode = 0;                     /**< 0 none, 1 %, 2 on/off, 4 dB, 5 Hz, 8 ms, 9 multiplier. */
    int32_t controlStyle = 0;                 /**< Which control the editor builds for the parameter. */
    int32_t displayStyle = 0;                 /**< Display style code read by the value formatter. */
    int32_t auxStyle = 0;                     /**< 2 for the gain trims, 0 elsewhere. */
    std::vector<LabelFont> labelFonts;        /**< Label font of the control. */
    int32_t alwaysBright = 0;                 /**< 1 marks a momentary trigger, never drawn dimmed. */
    int32_t valueKind = 0;                    /**< 0 continuous, 1 discrete, 2 not automatable. */
    int32_t displayKind = 0;                  /**< 0 linear, 1 logarithmic. */
    int32_t focusClass = 0;                   /**< 0, 1 in keyboard traversal; 2, 3 only with secondaries. */
    int32_t dragReference = 0;                /**< Reference value for drag acceleration. */
    bool adaptiveDecimals = false;            /**< Widen the format's decimals below 10 in magnitude. */
    int32_t trackLength = 0;                  /**< Drag track length in points. */
    std::vector<QNTRect> choiceHitAreas;      /**< Per choice, the area that selects it. */
    std::vector<const char*> choiceNames;     /**< Short name of each choice, in value order. */
    std::map<std::string, std::vector<std::string>> localisedChoiceNames; /**< Per language code. */
    std::vector<const char*> longChoiceNames;                             /**< "Name: choice" texts. */
    const char* unitText = nullptr;                         /**< Unit appended to displayed numbers, or null. */
    const char* format = "";                                /**< printf format of the displayed number. */
    std::vector<ValueLabel> valueLabels;                    /**< Values shown as text instead of a number. */
    std::map<float, std::vector<int32_t>> disableMap;       /**< While this has the key's value, these are disabled. */
    std::vector<int32_t> dependents;                        /**< Every parameter whose enabled state this can change. */
    int32_t collectsMasters = 0;                            /**< 1: the control gathers its masters. */
    std::vector<int32_t> masterExceptions;                  /**< Parameters ignored when gathering masters. */
    std::map<float, std::vector<int32_t>> sketchDisableMap; /**< As disableMap, for the drawings. */
    std::vector<int32_t> sketchDependents;                  /**< Parameters whose drawings this can mark inactive. */
    std::vector<std::vector<int32_t>> hideLists;            /**< At list position v, what value v hides. */
    std::vector<std::vector<int32_t>> showLists;            /**< At list position v, what value v shows. */
    std::map<int32_t, std::vector<int32_t>> linkMap;        /**< Meta-link map (link kind 2). */
    int32_t linkTarget = 0;                                 /**< Meta-link target (link kind 1). */
    bool hasLinkTarget = false;                             /**< linkTarget is set. */
    std::vector<int32_t> linkTargetList;                    /**< Meta-link targets (link kind 1). */
    int32_t linkSource = 0;                                 /**< Preset link: parameter the value is taken from. */
    bool presetLink = false;                                /**< Preset link is active. */
    int32_t linkSwitch = 0;                                 /**< Preset link: parameter whose value 1 enables it. */
    int32_t linkInversion = 0;                              /**< 1 inverts the link. */
    std::map<LayoutKey, LayoutRule> layoutRules;            /**< Per channel-layout availability. */
    std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>>
        layoutExcludedValues;              /**< Per value, allowed channel pairs. */
    std::vector<float> preferredValues;    /**< Ascending values a coarse step snaps to. */
    std::vector<ValueMark> valueMarks;     /**< Click targets along the axis, in stored order. */
    float stepCount = 0.0f;                /**< Number of distinct values, as stored. */
    std::vector<float> choiceValues;       /**< Numeric meaning of each choice. */
    std::vector<std::regex> entryPatterns; /**< Patterns for typed value entry. */
    std::vector<bool> excludedIntegers;    /**< Bit n set: integer value n is not valid. */
    int32_t panel = -1;                    /**< 0: link and sidechain panel; -1 elsewhere. */
    Version sinceVersion;                  /**< Product version that introduced the parameter. */
    bool auxFlag = false;                  /**< Drawing flag of the control. */

    /** The rule that applies on a layout, trying (in, out), (in, -1), (-1, out), (-1, -1) in turn.
        Returns null when the record has no rules (leave the parameter alone), and a mode-1 rule
        without a value when it has rules but none matches. Any thread. */
    const LayoutRule* findLayoutRule (int32_t inputLayout, int32_t outputLayout) const;

    /** Whether this parameter, at the given real value, disables the control of parameter
        dependent (exact match of the value against the disable map's keys). Any thread. */
    bool disables (float realValue, int32_t dependent) const;

    /** As disables, for the drawings of the sketch layer. Any thread. */
    bool disablesDrawing (float realValue, int32_t dependent) const;

    /** A continuous parameter whose range strictly contains 0. */
    bool isBipolar() const;
};
