/*
 * Tests the render tool's option handling: parseParameterSetting turning "ID=VALUE" into a
 * parameter index and a stored value, the std::invalid_argument messages it refuses with, the help
 * text from printRenderUsage checked row by row against the QNT0007Parameters descriptors, and
 * parseRenderOptions on whole command lines. Each help test finds a parameter's line by its first
 * id, placed after a newline and two spaces.
 */
#include "tools/render/RenderOptions.h"

#include "product/parameters/QNT0007Parameters.h"

#include <gtest/gtest.h>

#include <regex>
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

    // A choice name yields its stored value, which need not be its position: "rt=20:1" gives 3,
    // but "scf=Off" gives 20 and "auto=off" gives -20. Names match whatever their case ("hq=ON",
    // "auto=off"), and a number is taken as it is ("rt=1.0" gives 1).
    const Case cases[] = {
        {"rt=20:1", P::ratio, 3.0f},
        {"rt=2:1", P::ratio, 0.0f},
        {"rt=3", P::ratio, 3.0f},
        {"rt=1.0", P::ratio, 1.0f},
        {"th=-36", P::threshold, -36.0f},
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

    // Each refusal lists what would have been accepted. A name that matches no choice lists the
    // names, and only the valid ones ("Reserved 1" is left out for tbr). A number that is not a
    // choice position lists "position = name" pairs, while a plain number outside its range gives
    // the range. Empty text and "nan" count as not a number; 1e40 and -1e400 count as out of
    // range.
    const Case cases[] = {
        {"rt=30:1", "value '30:1' for 'rt' is not a number nor one of 2:1, 4:1, 8:1, 20:1"},
        {"tbr=Reserved 1", "value 'Reserved 1' for 'tbr' is not a number nor one of Max GR, LUFS (LT), Loudness Range"},
        {"co=lots", "value 'lots' for 'co' is not a number"},
        {"rt=7", "value 7 for 'rt' is not one of its choices: 0 = 2:1, 1 = 4:1, 2 = 8:1, 3 = 20:1"},
        {"rt=2.5", "value 2.5 for 'rt' is not one of its choices: 0 = 2:1, 1 = 4:1, 2 = 8:1, 3 = 20:1"},
        {"hq=0.5", "value 0.5 for 'hq' is not one of its choices: 0 = Off, 1 = On"},
        {"tbr=3", "value 3 for 'tbr' is not one of its choices: 0 = Max GR, 1 = LUFS (LT), 2 = Loudness Range"},
        {"th=1e40", "value 1e40 for 'th' is outside -36 to 0"},
        {"th=-1e400", "value -1e400 for 'th' is outside -36 to 0"},
        {"th=0.05", "value 0.05 for 'th' is outside -36 to 0"},
        {"th=", "value '' for 'th' is not a number"},
        {"th=nan", "value 'nan' for 'th' is not a number"},
        {"nope=1", "unknown parameter id 'nope'"},
        {"rt", "--set needs ID=VALUE, got 'rt'"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);

        try
        {
            parseParameterSetting (c.text);
            // Reached only when nothing is thrown; any exception other than std::invalid_argument
            // leaves the loop and fails the test.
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
        // Parameters with fewer than two choice names are numeric and are checked by the next
        // test.
        if (row.choiceNames.size() < 2)
            continue;

        SCOPED_TRACE (row.name);
        const auto start = help.find ("\n  " + std::string (row.ids.front()) + " ");
        ASSERT_NE (start, std::string::npos);
        // The length stops before the newline, so the line holds no '\n'.
        const auto line = help.substr (start + 1, help.find ('\n', start + 1) - start - 1);

        for (size_t n = 0; n < row.choiceNames.size(); ++n)
        {
            // Positions past the end of excludedIntegers count as valid; a true entry marks a
            // position that must not appear.
            const bool valid = n >= row.excludedIntegers.size() || !row.excludedIntegers[n];
            const auto entry = std::to_string (n) + " = " + row.choiceNames[n];
            EXPECT_EQ (line.find (entry) != std::string::npos, valid) << line;
        }
    }

    // The whole line for rt must match exactly, padding and the default's name included.
    EXPECT_NE (help.find ("  rt    Ratio: 0 = 2:1, 1 = 4:1, 2 = 8:1, 3 = 20:1; default 20:1\n"), std::string::npos);
}

// Every parameter that takes a number says in what unit, after its range.
TEST (RenderOptions, HelpGivesEachNumbersUnit)
{
    std::ostringstream stream;
    printRenderUsage (stream);
    const auto help = stream.str();
    // After the colon come two numbers, then a unit word that does not begin with a space, a digit
    // or ';', then ';' or the end of the line.
    const std::regex rangeAndUnit (": -?[0-9.]+ to -?[0-9.]+ [^ ;0-9][^ ;]*[;\n]");

    for (const auto& row : P::descriptors())
    {
        if (row.choiceNames.size() >= 2)
            continue;

        SCOPED_TRACE (row.name);
        const auto start = help.find ("\n  " + std::string (row.ids.front()) + " ");
        ASSERT_NE (start, std::string::npos);
        // Unlike the choice test, this length keeps the trailing '\n', which the regex needs when
        // the unit ends the line.
        const auto line = help.substr (start + 1, help.find ('\n', start + 1) - start);
        EXPECT_TRUE (std::regex_search (line, rangeAndUnit)) << line;
    }
}

std::string refusalOf (std::vector<const char*> arguments)
{
    // Put in argv[0] so that parseRenderOptions sees the listed words as arguments one onward.
    arguments.insert (arguments.begin(), "corvane-render");

    try
    {
        parseRenderOptions (static_cast<int> (arguments.size()), arguments.data());
    }
    catch (const std::invalid_argument& error)
    {
        return error.what();
    }

    return "accepted";
}

// A word too many is named, with the option it followed; "-" is no file name.
TEST (RenderOptions, CommandLineRefusalsNameTheArgument)
{
    struct Case
    {
        std::vector<const char*> arguments;
        const char* message;
    };

    // Used by three cases: "-" is refused as the input, as the output, and as the output after
    // --demo.
    const char* const dash = "'-': not a file name here; standard input is /dev/stdin and standard output /dev/stdout";
    const Case cases[] = {
        {{"in.wav", "out.wav", "--set", "th=-6", "dB"}, "unexpected argument 'dB' after '--set th=-6'"},
        {{"--hq", "on", "in.wav", "out.wav"}, "unexpected argument 'on' after '--hq'"},
        {{"in.wav", "--set=th=-6", "dB", "out.wav"}, "unexpected argument 'dB' after '--set=th=-6'"},
        {{"--demo", "out.wav", "--block", "256", "frames"}, "unexpected argument 'frames' after '--block 256'"},
        {{"--demo", "--hq", "on", "out.wav"}, "unexpected argument 'on' after '--hq'"},
        {{"--demo", "out.wav", "extra.wav"}, "unexpected argument 'extra.wav'"},
        {{"a.wav", "b.wav", "c.wav"}, "unexpected argument 'c.wav'"},
        {{"in.wav"}, "needs an input and an output file"},
        {{"-", "out.wav"}, dash},
        {{"in.wav", "-"}, dash},
        {{"--demo", "-"}, dash},
        {{"in.wav", "out.wav"}, "accepted"},
        {{"in.wav", "--hq", "out.wav"}, "accepted"},
    };

    // In the last case, --hq takes no value, so "out.wav" after it is the output and is not
    // reported as an extra word.
    for (const auto& c : cases)
    {
        std::string commandLine;

        for (const auto* argument : c.arguments)
            commandLine += std::string (" ") + argument;

        SCOPED_TRACE (commandLine);
        EXPECT_EQ (refusalOf (c.arguments), c.message);
    }
}
} // namespace
