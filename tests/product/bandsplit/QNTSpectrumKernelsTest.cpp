#include "product/bandsplit/QNTSpectrumKernels.h"
#include "vector/QNTSIMDChoice.h"
#include "vector/array/QNTArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

// The convolver's sums of products keep their accumulator in registers instead of calling the
// vector library's split multiply-accumulate once per spectrum: every bin must keep the bits of
// those calls on a cleared accumulator, in each class the processor runs that rounds as a form
// does: the SSE4.1 and AVX classes twice, the fused classes of level 8 and up once.
TEST (QNTSpectrumKernels, SumsKeepTheBitsOfTheLibrarysMultiplyAccumulateInEveryClass)
{
    struct Class
    {
        int level;
        bool fma;
    };

    const Class classes[] = {{5, false}, {7, false}, {8, true}, {9, true}};
    const unsigned counts[] = {0, 1, 2, 3, 9};
    constexpr unsigned bins = 128;
    constexpr unsigned most = 9;

    std::mt19937 generator (5);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    QNTArray<float> spectra (2 * bins * most, true);
    QNTArray<float> kernels (2 * bins * most, true);
    for (unsigned i = 0; i < 2 * bins * most; ++i)
    {
        spectra[i] = value (generator) * 1000.0f;
        kernels[i] = value (generator) / 3.0f;
    }

    std::vector<float const*> x, k;
    for (unsigned p = 0; p < most; ++p)
    {
        x.push_back (spectra.data() + 2 * bins * p);
        k.push_back (kernels.data() + 2 * bins * p);
    }

    for (const auto& c : classes)
    {
        if (!vQNT_vSSETestInit (c.level, c.fma))
            continue; // beyond this processor

        for (unsigned count : counts)
        {
            SCOPED_TRACE (testing::Message()
                          << "level " << c.level << (c.fma ? " with FMA3, " : ", ") << count << " spectra");

            QNTArray<float> expected (2 * bins, true);
            expected.clear();
            for (unsigned p = 0; p < count; ++p)
                vQNT_simd->zvMulAdd (x[p], x[p] + bins, k[p], k[p] + bins, expected.data(), expected.data() + bins,
                                     bins);

            QNTArray<float> sums (2 * bins, true);
            std::fill (sums.data(), sums.data() + 2 * bins, 7.0f); // every bin must be written
            if (c.fma)
                QNTSpectrumKernels::sumProductsAVX2 (x.data(), k.data(), count, sums.data(), bins);
            else
                QNTSpectrumKernels::sumProductsSSE41 (x.data(), k.data(), count, sums.data(), bins);

            for (unsigned b = 0; b < 2 * bins; ++b)
                ASSERT_EQ (std::memcmp (&sums[b], &expected[b], sizeof (float)), 0)
                    << "bin " << b % bins << (b < bins ? " real " : " imaginary ") << sums[b] << " against "
                    << expected[b];
        }
    }

    vQNT_wrapperReset();
}
