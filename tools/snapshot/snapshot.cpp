// corvane-snapshot: renders a named scene through the real layer frame and writes a PNG.

#include "tools/snapshot/SnapshotRenderer.h"
#include "tools/snapshot/SnapshotScenes.h"

#include "framework/processor/parameters/KVXParameterFormatting.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

namespace
{
using namespace corvane::snapshot;

// After the fixed text, the help lists each scene's name and description in the order scenes()
// returns them.
void printHelp (std::ostream& out)
{
    out << "Usage: corvane-snapshot --scene NAME [--scale S] [--frames N] [--theme T] [--language L]\n"
           "                        [--gpu] [--out FILE.png]\n"
           "Renders a scene of Skia components through the layer compositing of the editor\n"
           "(OpenGL 3.2 core on an X display; use xvfb-run -a without one) and writes a PNG.\n\n"
           "  --scene NAME   the scene to draw (below)\n"
           "  --scale S      display scale, 0.25 to 8 (default 1)\n"
           "  --frames N     frames to run before reading back, 1 to 1000 (default 3)\n"
           "  --theme T      light or dark (default light)\n"
           "  --language L   a language code: en, ko, ja, pt, fr, it, es, ar, zh-Hans, zh-Hant, zxx, he\n"
           "                 (default en)\n"
           "  --gpu          the product display draws its views through GL, as with GPU\n"
           "                 Acceleration enabled (meters scene; default raster)\n"
           "  --out FILE     the PNG to write (default NAME.png)\n"
           "  --help         this text\n\nScenes:\n";

    for (const auto& scene : scenes())
        out << "  " << scene.name << "  " << scene.description << "\n";
}

// Defaults are scale 1 and 3 frames. An empty out is replaced with the scene name plus ".png" at
// the end of parse.
struct Options
{
    std::string scene;
    float scale = 1.0f;
    int frames = 3;
    std::string out;
    SceneOptions sceneOptions;
};

// Every usage and runtime error ends the process with code 2. Because fail is noreturn, the
// parsers can end on it without a return.
[[noreturn]] void fail (const std::string& message)
{
    std::cerr << "corvane-snapshot: " << message << "\n";
    std::exit (2);
}

// Requiring used to equal the text's length rejects trailing characters: "2x" parses as 2 with
// used 1 and fails. Values outside the inclusive range, NaN, and stod exceptions all reach fail.
double parseNumber (const std::string& option, const std::string& text, double low, double high)
{
    try
    {
        size_t used = 0;
        const auto value = std::stod (text, &used);

        if (used == text.size() && value >= low && value <= high)
            return value;
    }
    catch (const std::exception&)
    {
    }

    fail (option + " takes a number from " + std::to_string (low) + " to " + std::to_string (high) + ", not \"" + text +
          "\"");
}

int parseTheme (const std::string& text)
{
    if (text == "light")
        return 0;

    if (text == "dark")
        return 1;

    fail ("--theme takes light or dark, not \"" + text + "\"");
}

int parseLanguage (const std::string& text)
{
    // Walks language indices from 0 until languageCode gives an empty code, returning the first
    // index whose code matches the text exactly.
    for (int language = 0;; ++language)
    {
        const auto code = ::languageCode (language);

        if (code.isEmpty())
            break;

        if (code.toStdString() == text)
            return language;
    }

    fail ("--language takes a language code such as en, ja or he, not \"" + text + "\"");
}

Options parse (int argc, char** argv)
{
    Options options;

    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];

        // Help prints and exits 0 at once, even if earlier or later arguments are invalid.
        if (arg == "--help" || arg == "-h")
        {
            printHelp (std::cout);
            std::exit (0);
        }

        // --gpu is the only flag that takes no value.
        if (arg == "--gpu")
        {
            options.sceneOptions.gpu = true;
            continue;
        }

        // Every other argument must be followed by a value, so a trailing option without one stops
        // here.
        if (i + 1 >= argc)
            fail ("unknown option or missing value: " + arg + " (see --help)");

        // The next argument is taken as the value even if it starts with "--". A repeated option
        // keeps its last value.
        const std::string value = argv[++i];

        if (arg == "--scene")
            options.scene = value;
        else if (arg == "--scale")
            options.scale = static_cast<float> (parseNumber (arg, value, 0.25, 8.0));
        else if (arg == "--frames")
            options.frames = static_cast<int> (parseNumber (arg, value, 1, 1000));
        else if (arg == "--theme")
            options.sceneOptions.theme = parseTheme (value);
        else if (arg == "--language")
            options.sceneOptions.language = parseLanguage (value);
        else if (arg == "--out")
            options.out = value;
        else
            fail ("unknown option: " + arg + " (see --help)");
    }

    if (options.scene.empty())
        fail ("--scene is required (see --help)");

    // Checking the name here lets main dereference findScene's result without a null check.
    if (findScene (options.scene) == nullptr)
        fail ("no scene called \"" + options.scene + "\" (see --help)");

    if (options.out.empty())
        options.out = options.scene + ".png";

    return options;
}
} // namespace

int main (int argc, char** argv)
{
    // parse runs outside the try, so its failures exit directly through fail.
    const auto options = parse (argc, argv);

    try
    {
        SnapshotRenderer renderer;
        const auto& scene = *findScene (options.scene);
        Pixels pixels;

        // A scene with its own capture drives the renderer itself. Any other scene is built,
        // rendered frames times, and read back after the last frame.
        if (scene.capture)
        {
            pixels = scene.capture (renderer, options.sceneOptions, options.scale, options.frames);
        }
        else
        {
            auto root = scene.build (options.sceneOptions);

            for (int frame = 0; frame < options.frames; ++frame)
                renderer.renderFrame (*root, options.scale);

            pixels = renderer.readPixels();
        }
        // A relative --out path is resolved against the working directory; an absolute one is used
        // as it is.
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (options.out);

        if (!writePng (pixels, file))
            fail ("cannot write " + file.getFullPathName().toStdString());

        std::cout << "wrote " << file.getFullPathName() << " (" << pixels.width << " x " << pixels.height << ")\n";
    }
    catch (const std::exception& error)
    {
        // Any standard exception from rendering or writing ends the process with its message and
        // code 2.
        fail (error.what());
    }

    return 0;
}
