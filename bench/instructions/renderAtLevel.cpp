// corvane-render-at LEVEL [corvane-render options] IN.wav OUT.wav
//
// corvane-render with the vector implementation chosen by hand instead of by the processor probe:
// LEVEL 5 is SSE4.1, 7 is AVX, 7f AVX with FMA, 8f AVX2 with FMA; "auto" keeps the chooser's own
// pick on the processor the program sees (under valgrind, the CPUID valgrind presents). Prints the renderer's JSON
// line; exits non-zero when the level is not available or the render fails, so a count is never taken from a render
// that stopped early.

#include "tools/render/RenderOptions.h"
#include "tools/render/Renderer.h"
#include "vector/QNTSIMDChoice.h"

#include <atomic>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: corvane-render-at LEVEL [corvane-render options] IN.wav OUT.wav" << std::endl;
        return 2;
    }

    try
    {
        const std::string choice = argv[1];

        if (choice != "auto")
        {
            const bool fma = !choice.empty() && choice.back() == 'f';
            const int level = std::stoi (choice);

            if (!vQNT_vSSETestInit (level, fma))
            {
                std::cerr << "corvane-render-at: vector level " << choice << " is not available here" << std::endl;
                return 1;
            }
        }
        else if (vQNT_simd == nullptr)
        {
            std::cerr << "corvane-render-at: the chooser found no vector implementation" << std::endl;
            return 1;
        }

        const std::atomic<int> noStop{0};
        std::cout << renderThroughPlugin (parseRenderOptions (argc - 1, argv + 1), noStop) << std::endl;
        return EXIT_SUCCESS;
    }
    catch (const std::exception& error)
    {
        std::cerr << "corvane-render-at: " << error.what() << std::endl;
        return 1;
    }
}
