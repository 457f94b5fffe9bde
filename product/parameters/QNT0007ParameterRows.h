#pragma once

#include "dsp/host/QNTParameterRow.h"

#include <array>
#include <cstddef>

/** The product's compact parameter rows, one per parameter index, for the audio side and the
    quantiser. Constant-initialised, so they are valid before any other code runs and may be read
    from any thread, the audio thread included. Hand the DSP `rows.data()` with `count`.
*/
struct QNT0007ParameterSpecs
{
    /** The rows, indexed by parameter index; callers check the index is below count. The product
        has as many parameters as this table has rows: every other count derives from it. */
    // clang-format off
    static constexpr auto rows = std::to_array<QNTParameterSpec> ({
        // index, minimum, maximum, default, fine, coarse, medium, logarithmicStep, secondStepFlag,
        // finerStep, divisor, id, logarithmic, powerOfTwoSteps, finerBelowOne
        { 0,  0.0f,    1.0f,   1.0f,   { 1, 1 },  { 1, 1 },  { 1, 1 },  false, false, false, -1.0f, "power", false, false, false },
        { 1,  -36.0f,  0.0f,   0.0f,   { 1, 10 }, { 3, 1 },  { 1, 2 },  false, false, false, -1.0f, "th",    false, false, false },
        { 2,  0.0f,    3.0f,   3.0f,   { 1, 1 },  { 1, 1 },  { 1, 1 },  false, false, false, -1.0f, "rt",    false, false, false },
        { 3,  0.0f,    200.0f, 100.0f, { 1, 1 },  { 25, 1 }, { 1, 1 },  false, false, false, -1.0f, "co",    false, false, false },
        { 4,  -100.0f, 100.0f, 0.0f,   { 1, 1 },  { 25, 1 }, { 1, 1 },  false, false, false, -1.0f, "wm",    false, false, false },
        { 5,  0.125f,  8.0f,   1.0f,   { 1, 10 }, { 1, 1 },  { 1, 10 }, false, false, false, -1.0f, "cat",   true,  false, false },
        { 6,  0.125f,  8.0f,   1.0f,   { 1, 10 }, { 1, 1 },  { 1, 10 }, false, false, false, -1.0f, "cre",   true,  false, false },
        { 7,  -36.0f,  18.0f,  0.0f,   { 1, 10 }, { 3, 1 },  { 1, 2 },  false, false, false, -1.0f, "out",   false, false, false },
        { 8,  -20.0f,  0.0f,   0.0f,   { 1, 10 }, { 3, 1 },  { 1, 1 },  false, false, false, -1.0f, "auto",  false, false, false },
        { 9,  0.0f,    1.0f,   0.0f,   { 1, 1 },  { 1, 1 },  { 1, 1 },  false, false, false, -1.0f, "lm",    false, false, false },
        { 10, -18.0f,  18.0f,  6.0f,   { 1, 2 },  { 3, 1 },  { 1, 2 },  false, false, false, -1.0f, "lsg",   false, false, false },
        { 11, 0.0f,    100.0f, 50.0f,  { 1, 1 },  { 25, 1 }, { 5, 1 },  false, false, false, -1.0f, "la",    false, false, false },
        { 12, 0.0f,    1.0f,   0.0f,   { 1, 1 },  { 1, 1 },  { 1, 1 },  false, false, false, -1.0f, "scl",   false, false, false },
        { 13, 0.0f,    1.0f,   0.0f,   { 1, 1 },  { 1, 1 },  { 1, 1 },  false, false, false, -1.0f, "scs",   false, false, false },
        { 14, -36.0f,  24.0f,  0.0f,   { 1, 10 }, { 3, 1 },  { 1, 1 },  false, false, false, -1.0f, "sct",   false, false, false },
        { 15, 20.0f,   250.0f, 20.0f,  { 1, 1 },  { 1, 1 },  { 1, 1 },  true,  false, false, -1.0f, "scf",   true,  false, false },
        { 16, 0.0f,    1.0f,   0.0f,   { 1, 1 },  { 1, 1 },  { 1, 1 },  false, false, false, -1.0f, "hq",    false, false, false },
        { 17, 0.0f,    100.0f, 100.0f, { 1, 1 },  { 10, 1 }, { 1, 1 },  false, false, true,  -1.0f, "mix",   false, false, false },
        { 18, 0.0f,    11.0f,  0.0f,   { 1, 1 },  { 1, 1 },  { 1, 1 },  false, false, false, -1.0f, "tbr",   false, false, false },
        { 19, 0.0f,    1.0f,   0.0f,   { 1, 1 },  { 1, 1 },  { 1, 1 },  false, false, false, -1.0f, "rstm",  false, false, false },
        { 20, -30.0f,  30.0f,  0.0f,   { 1, 10 }, { 3, 1 },  { 1, 2 },  false, false, false, -1.0f, "ppig",  false, false, false },
        { 21, -30.0f,  30.0f,  0.0f,   { 1, 10 }, { 3, 1 },  { 1, 2 },  false, false, false, -1.0f, "ppog",  false, false, false },
    });
    // clang-format on

    /** Number of parameters of the product. */
    static constexpr unsigned count = static_cast<unsigned> (rows.size());
};

static_assert (
    []
    {
        for (size_t position = 0; position < QNT0007ParameterSpecs::rows.size(); ++position)
            if (QNT0007ParameterSpecs::rows[position].index != static_cast<int32_t> (position))
                return false;

        return true;
    }(),
    "each row's index must be its position in the table");
