/*
 * Reads corvane-render's command line into RenderOptions and prints its usage text, both from the
 * product's parameter descriptors. Each --set value goes through parseParameterSetting, which
 * tries the parameter's value names (built by namedValues from the plug-in's own formatting)
 * before reading a number and checking it against the choices or the range. parseRenderOptions
 * keeps each file name with the option just before it, so a surplus word can be reported beside
 * the option it most likely belonged to. Every refusal is a std::invalid_argument whose message is
 * meant for the user.
 */
#include "RenderOptions.h"

#include "framework/processor/parameters/KVXParameterFormatting.h"
#include "product/parameters/QNT0007ParameterRows.h"
#include "product/parameters/QNT0007Parameters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <stdexcept>

namespace
{
using P = QNT0007Parameters;

// The largest --block value; the error message quotes it.
constexpr unsigned largestBlockSize = 8192;

// Marked noreturn so that paths ending in it need no return value; std::invalid_argument is what
// the header promises callers.
[[noreturn]] void usageError (const std::string& message) { throw std::invalid_argument (message); }

std::string shortNumber (float v)
{
    // std::to_string prints six decimals, so trailing zeros and then a bare point are cut: 0.5f
    // goes "0.500000" to "0.5", 2.0f goes "2.000000" to "2." to "2", and -0.0f ends as "-0", shown
    // as "0".
    std::string s = std::to_string (v);
    s.erase (s.find_last_not_of ('0') + 1);

    if (!s.empty() && s.back() == '.')
        s.pop_back();

    return s == "-0" ? "0" : s;
}

// A parameter with at least two choice names is read and printed as positions rather than as a
// range of numbers.
bool isChoice (const QNTParameterDescriptor& row) { return row.choiceNames.size() >= 2; }

// The values a parameter shows as a name rather than a number, with those names: the positions of
// a choice parameter that are valid, and the labelled values ("Off") of the others. The names are
// the plug-in's own texts, so --help, --set and a host's display always agree.
std::vector<std::pair<float, std::string>> namedValues (unsigned index)
{
    const auto& row = P::descriptor (index);
    std::vector<std::pair<float, std::string>> named;

    const auto add = [&] (float v)
    { named.emplace_back (v, formatParameterValue (index, true, 0, true, v).text.toStdString()); };

    if (isChoice (row))
    {
        // Walks every integer position from minimum to maximum. excludedIntegers flags positions
        // to skip, and a position past its end counts as valid, so an empty list keeps them all.
        for (auto n = static_cast<int> (row.minimum); n <= static_cast<int> (row.maximum); ++n)
            if (static_cast<size_t> (n) >= row.excludedIntegers.size() ||
                !row.excludedIntegers[static_cast<size_t> (n)])
                add (static_cast<float> (n));
    }

    // Labelled values come after the positions; for a parameter that is not a choice, the list
    // holds only these.
    for (const auto& label : row.valueLabels)
        add (label.value);

    return named;
}

bool sameIgnoringCase (const std::string& a, const std::string& b)
{
    // Equal lengths first, then byte by byte after std::tolower. The cast to unsigned char keeps
    // bytes above 127 from reaching std::tolower as negative values, which it does not accept.
    return a.size() == b.size() &&
           std::equal (a.begin(), a.end(), b.begin(),
                       [] (char x, char y)
                       { return std::tolower ((unsigned char)x) == std::tolower ((unsigned char)y); });
}

// The unit of the numbers --set takes. The gain trims show a bare signed number in the plug-in,
// but they are in dB, as their unit code says.
std::string unitOf (const QNTParameterDescriptor& row)
{
    // An explicit unit text wins. Otherwise unit code 4 is shown as dB and any other code as no
    // unit.
    if (row.unitText != nullptr && *row.unitText != '\0')
        return row.unitText;

    return row.unitCode == 4 ? "dB" : "";
}

// "0 = 2:1, 1 = 4:1": the values with names, as --set takes them either way.
std::string numberedNames (const std::vector<std::pair<float, std::string>>& named)
{
    std::string list;

    // shortNumber prints the positions as "0" and "1" rather than "0.000000".
    for (const auto& [value, name] : named)
        list += (list.empty() ? "" : ", ") + shortNumber (value) + " = " + name;

    return list;
}

std::string listOfNames (const std::vector<std::pair<float, std::string>>& named)
{
    std::string list;

    for (const auto& [value, name] : named)
        list += (list.empty() ? "" : ", ") + name;

    return list;
}
} // namespace

std::pair<unsigned, float> parseParameterSetting (const std::string& text)
{
    // Only the first '=' splits, so the value may itself contain '='. An empty id (text starting
    // with '=') is refused, while an empty value falls through to the number check and fails
    // there.
    const auto equals = text.find ('=');

    if (equals == std::string::npos || equals == 0)
        usageError ("--set needs ID=VALUE, got '" + text + "'");

    const auto id = text.substr (0, equals);
    const auto valueText = text.substr (equals + 1);
    const auto& ids = P::indicesById();
    const auto found = ids.find (id);

    if (found == ids.end())
        usageError ("unknown parameter id '" + id + "'");

    const auto index = found->second;
    const auto named = namedValues (index);

    // Names are tried before numbers, ignoring case, so "rt=20:1" or "scf=off" resolve to their
    // values without being read as numbers.
    for (const auto& [value, name] : named)
        if (sameIgnoringCase (name, valueText))
            return {index, value};

    // Read as a double, so that a number too large for the parameter is out of its range, not
    // "not a number".
    const char* const start = valueText.c_str();
    char* end = nullptr;
    const double number = std::strtod (start, &end);

    // The whole value must be consumed: "6dB" stops strtod at 'd' and is refused, as is "nan".
    // "inf" parses and is later found outside the range.
    if (end == start || end != start + valueText.size() || std::isnan (number))
    {
        if (named.empty())
            usageError ("value '" + valueText + "' for '" + id + "' is not a number");

        usageError ("value '" + valueText + "' for '" + id + "' is not a number nor one of " + listOfNames (named));
    }

    const auto& row = P::descriptor (index);

    // A choice is one of its positions: a fraction is no choice, and rounding it would pick one
    // the user did not ask for.
    if (isChoice (row))
    {
        // Compared exactly against the valid positions: "1" and "1.0" both pick position 1, while
        // "1.5" or an excluded position matches nothing.
        for (const auto& [value, name] : named)
            if (static_cast<double> (value) == number)
                return {index, value};

        usageError ("value " + valueText + " for '" + id + "' is not one of its choices: " + numberedNames (named));
    }

    // Compared as the float the parameter holds; a number beyond any float is beyond the range.
    const auto value = static_cast<float> (std::clamp (number, -1.0e38, 1.0e38));

    if (std::abs (number) > 1.0e38 || value < row.minimum || value > row.maximum)
        usageError ("value " + valueText + " for '" + id + "' is outside " + shortNumber (row.minimum) + " to " +
                    shortNumber (row.maximum));

    return {index, value};
}

RenderOptions parseRenderOptions (int argc, const char* const* argv)
{
    RenderOptions options;

    // Each file name with the option it came right after, if any: a word too many is most likely
    // a value given to an option that takes none, or a second word of a value.
    struct Positional
    {
        std::string argument;
        std::string afterOption;
    };

    std::vector<Positional> positional;
    std::string lastOption;

    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];

        // A value-taking option pulls its value through next(), which advances i, so the value is
        // never also seen as a file name.
        const auto next = [&]() -> std::string
        {
            if (i + 1 >= argc)
                usageError (argument + " needs a value");

            return argv[++i];
        };

        // Holds what a following file name will be reported as coming after: the option word, with
        // its value appended for --set and --block, or nothing after a file name.
        auto option = argument;

        if (argument == "--help" || argument == "-h")
        {
            options.help = true;
        }
        else if (argument == "--demo")
        {
            options.demo = true;
        }
        else if (argument == "--overwrite-input")
        {
            options.overwriteInput = true;
        }
        else if (argument == "--hq")
        {
            options.settings.emplace_back (P::hqMode, 1.0f);
        }
        else if (argument == "--set")
        {
            const auto setting = next();
            option += " " + setting;
            options.settings.push_back (parseParameterSetting (setting));
        }
        else if (argument.rfind ("--set=", 0) == 0)
        {
            options.settings.push_back (parseParameterSetting (argument.substr (6)));
        }
        else if (argument == "--block")
        {
            const auto text = next();
            option += " " + text;
            // Allowing at most five digits keeps std::stoul from overflowing while still letting
            // 99999 reach the range check. Empty or non-digit text gives size 0, which the same
            // check refuses, so "--block -1" and "--block 1k" get one message.
            const bool digits = !text.empty() && text.size() < 6 &&
                                std::all_of (text.begin(), text.end(), [] (char ch) { return ch >= '0' && ch <= '9'; });
            const auto size = digits ? std::stoul (text) : 0ul;

            if (size < 1 || size > largestBlockSize)
                usageError ("--block needs a whole number from 1 to " + std::to_string (largestBlockSize) + ", got '" +
                            text + "'");

            options.blockSize = static_cast<unsigned> (size);
        }
        else if (argument == "-")
        {
            // A lone "-" is caught before the general dash test, so the user is told where
            // standard input and output are.
            usageError ("'-': not a file name here; standard input is /dev/stdin and standard output /dev/stdout");
        }
        else if (argument.size() > 1 && argument[0] == '-')
        {
            usageError ("unknown option '" + argument + "'");
        }
        else
        {
            // Each file name remembers the option just before it. Clearing option means a second
            // file name right after the first is linked to no option.
            positional.push_back ({argument, lastOption});
            option.clear();
        }

        // "--demo OUT.wav" is how the usage writes it.
        if (argument == "--demo")
            option.clear();

        lastOption = option;
    }

    // --help skips the file-count checks below, but an argument that failed to parse has already
    // thrown.
    if (options.help)
        return options;

    const size_t expected = options.demo ? 1 : 2;

    if (positional.size() > expected)
    {
        // With too many words, the last one that followed an option is blamed: "--hq extra IN.wav
        // OUT.wav" gives "unexpected argument 'extra' after '--hq'". If none followed an option,
        // the first word beyond the expected count is named, as 'c' in "a b c".
        const auto stray = std::find_if (positional.rbegin(), positional.rend(),
                                         [] (const Positional& p) { return !p.afterOption.empty(); });
        const auto& unexpected = stray != positional.rend() ? *stray : positional[expected];

        usageError ("unexpected argument '" + unexpected.argument + "'" +
                    (unexpected.afterOption.empty() ? std::string() : " after '" + unexpected.afterOption + "'"));
    }

    if (positional.size() < expected)
        usageError (options.demo ? "--demo needs exactly one output file" : "needs an input and an output file");

    // With --demo the only file is the output. back() is the output in both cases, since the count
    // is exact by now.
    options.inputPath = options.demo ? std::string() : positional[0].argument;
    options.outputPath = positional.back().argument;
    return options;
}

void printRenderUsage (std::ostream& out)
{
    out << "Usage: corvane-render [options] IN.wav OUT.wav\n"
           "       corvane-render [options] --demo OUT.wav\n"
           "\n"
           "Renders IN.wav (PCM 8/16/24/32-bit or float, mono or stereo, 8 to 768 kHz: every rate the\n"
           "plug-in runs at) through the Corvane Limiter plug-in, as a host plays it, into OUT.wav\n"
           "(32-bit float, same rate, channels and length; the latency the plug-in reports is taken out,\n"
           "so OUT lines up with IN), then prints one line of JSON: the reported latency in samples,\n"
           "the output's sample peak in dBFS, the largest gain reduction the output received in dB (0 or\n"
           "negative; 0 with Master On/Off off), and the output's integrated loudness in LUFS and\n"
           "loudness range in LU (null when the programme is too short or too quiet to measure). The\n"
           "file is read, processed and written block by block, so memory does not grow with its\n"
           "length; on a terminal the progress is shown. IN.wav may be a pipe (/dev/stdin; \"-\" is not\n"
           "taken for it, nor for /dev/stdout). A WAV whose header leaves the length unknown, as one\n"
           "streamed through a pipe, is read to its end, the progress in seconds rendered. A WAV whose\n"
           "audio ends before its header says is rendered as far as it goes, with a warning, and so is\n"
           "one with an odd-sized chunk missing its pad byte. Nothing is routed to the sidechain input:\n"
           "it is silent, so with scs=External nothing is limited. Parameters not set start at the\n"
           "product's defaults; your own presets are never read or written.\n"
           "\n"
           "Output: a file (or a new name) is written into a temporary file of the render's own beside\n"
           "it, OUT.wav.XXXXXX.partial, which replaces OUT.wav only once complete: an error, Ctrl-C,\n"
           "SIGTERM or SIGHUP leaves no partial output behind. A symbolic link is followed: the file it\n"
           "points at is replaced and the link stays. A FIFO or a character device (/dev/null,\n"
           "/dev/stdout on a pipe or terminal) is written directly as the render goes, with no\n"
           "temporary file, and the WAV header's sizes say \"unknown\" (0xFFFFFFFF), as for any WAV\n"
           "streamed through a pipe; a FIFO is waited for until it has a reader. When OUT is standard\n"
           "output, the summary goes to standard error. A folder, a block device, a socket or a link\n"
           "to nothing is refused, and so is OUT being IN (by name or through a link) unless\n"
           "--overwrite-input is given. A WAV file holds at most 4 GB (of 32-bit float, about 3 hours of\n"
           "stereo at 48 kHz): an input that announces more is refused before rendering into a file.\n"
           "\n"
           "Options:\n"
           "  --set ID=VALUE  set a parameter by its short id (below) to a number in its own unit,\n"
           "                  e.g. --set th=-6, or to one of its value names, e.g. --set rt=20:1;\n"
           "                  may be repeated\n"
           "  --block N       block size in frames, 1 to 8192 (default 512)\n"
           "  --hq            HQ Mode (2x oversampling), the same as --set hq=On\n"
           "  --overwrite-input\n"
           "                  let OUT.wav replace IN.wav when they are the same file\n"
           "  --demo          render an 8 s stereo demo signal made by the tool instead of IN.wav\n"
           "  --help          show this text\n"
           "\n"
           "Parameters (ID  name: values, default):\n";

    // Each parameter gets one line, showing the first of its ids.
    for (unsigned index = 0; index < P::count; ++index)
    {
        const auto& row = P::descriptor (index);
        const auto named = namedValues (index);
        std::string id = row.ids.front();
        // Pads the id with spaces to six characters so that the names start in one column.
        id.resize (std::max<size_t> (id.size(), 6), ' ');
        out << "  " << id << row.name << ": ";

        const auto unitName = unitOf (row);
        const auto unit = unitName.empty() ? unitName : " " + unitName;
        const auto defaultValue = formatParameterValue (index, true, 0, true, row.defaultValue);

        // A choice line lists only its numbered names and the default, with no range or unit.
        if (isChoice (row))
        {
            out << numberedNames (named) << "; default " << defaultValue.text << "\n";
            continue;
        }

        out << shortNumber (row.minimum) << " to " << shortNumber (row.maximum) << unit;

        if (!named.empty())
            out << "; " << numberedNames (named);

        // The unit follows the default only when the default is shown as a number; a labelled
        // default such as "Off" stands alone.
        out << "; default " << defaultValue.text << (defaultValue.isLabel ? "" : unit) << "\n";
    }
}
