#pragma once

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

/** What corvane-render was asked to do, read from its command line. */
struct RenderOptions
{
    /** Show the usage text and do nothing else. */
    bool help = false;

    /** Render the built-in demo signal instead of an input file. */
    bool demo = false;

    /** Let the output replace the input file when they are the same file. */
    bool overwriteInput = false;

    /** Frames per processor call, 1 to 8192. */
    unsigned blockSize = 512;

    /** The input WAV file; empty with demo. */
    std::string inputPath;

    /** The output WAV file. */
    std::string outputPath;

    /** Parameter index and real value, in the order given. */
    std::vector<std::pair<unsigned, float>> settings;
};

/** Reads the command line (argv[0] is skipped). Throws std::invalid_argument with a message for
    the user on anything it cannot take. */
RenderOptions parseRenderOptions (int argc, const char* const* argv);

/** Reads one "ID=VALUE" setting: a short parameter id and a number in the parameter's unit, or a
    name the plug-in shows for one of its values ("rt=20:1", "lm=Mid/Side", "scf=Off"; any case).
    Throws std::invalid_argument with a message for the user. */
std::pair<unsigned, float> parseParameterSetting (const std::string& text);

/** Writes the usage text, with every parameter's id, name, range and value names. */
void printRenderUsage (std::ostream& out);
