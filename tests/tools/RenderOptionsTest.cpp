#include "tools/render/RenderOptions.h"

#include "product/parameters/QNT0007Parameters.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace
{
using P = QNT0007Parameters;

TEST (RenderOptions, SettingTakesANumberOrAValueName)
{
    struct Case
    {
        const char* text;
        unsigned index;
        float value; // exact: a name stands for one stored value
    };

    const Case cases[] = {
        {"rt=20:1", P::ratio, 3.0f},
        {"rt=2:1", P::ratio, 0.0f},
        {"rt=3", P::ratio, 3.0f},
        {"lm=Mid/Side", P::linkMode, 1.0f},
        {"scs=external", P::sidechainSource, 1.0f},
        {"power=Off", P::masterOnOff, 0.0f},
        {"hq=ON", P::hqMode, 1.0f},
        {"tbr=Loudness Range", P::topBarReadout, 2.0f},
        {"scf=Off", P::sidechainHPF, 20.0f},
        {"auto=off", P::autoGain, -20.0f},
        {"th=-6.5", P::threshold, -6.5f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto [index, value] = parseParameterSetting (c.text);
        EXPECT_EQ (index, c.index);
        EXPECT_EQ (value, c.value);
    }
}

TEST (RenderOptions, SettingRefusalsSayWhatIsAccepted)
{
    struct Case
    {
        const char* text;
        const char* message;
    };

    const Case cases[] = {
        {"rt=30:1", "value '30:1' for 'rt' is not a number nor one of 2:1, 4:1, 8:1, 20:1"},
        {"tbr=Reserved 1", "value 'Reserved 1' for 'tbr' is not a number nor one of Max GR, LUFS (LT), Loudness Range"},
        {"co=lots", "value 'lots' for 'co' is not a number"},
        {"rt=7", "value 7 for 'rt' is outside 0 to 3"},
        {"nope=1", "unknown parameter id 'nope'"},
        {"rt", "--set needs ID=VALUE, got 'rt'"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);

        try
        {
            parseParameterSetting (c.text);
            ADD_FAILURE() << "accepted";
        }
        catch (const std::invalid_argument& error)
        {
            EXPECT_STREQ (error.what(), c.message);
        }
    }
}

// Every valid position of every choice parameter is listed on its parameter's line by number and
// name, and the reserved readouts are not.
TEST (RenderOptions, HelpListsEachChoiceByName)
{
    std::ostringstream stream;
    printRenderUsage (stream);
    const auto help = stream.str();

    for (const auto& row : P::descriptors())
    {
        if (row.choiceNames.size() < 2)
            continue;

        SCOPED_TRACE (row.name);
        const auto start = help.find ("\n  " + std::string (row.ids.front()) + " ");
        ASSERT_NE (start, std::string::npos);
        const auto line = help.substr (start + 1, help.find ('\n', start + 1) - start - 1);

        for (size_t n = 0; n < row.choiceNames.size(); ++n)
        {
            const bool valid = n >= row.excludedIntegers.size() || !row.excludedIntegers[n];
            const auto entry = std::to_string (n) + " = " + row.choiceNames[n];
            EXPECT_EQ (line.find (entry) != std::string::npos, valid) << line;
        }
    }

    EXPECT_NE (help.find ("  rt    Ratio: 0 = 2:1, 1 = 4:1, 2 = 8:1, 3 = 20:1; default 20:1\n"), std::string::npos);
}
} // namespace
