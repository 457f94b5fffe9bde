#pragma once

// Shared sweeps for the element-wise kernel tests: every implementation, the counts around its lane
// count and block, aligned and misaligned arrays, fresh outputs and outputs over an input, each
// checked with canaries around every array. For the kernels, a formula checked bit for bit on sampled
// inputs (checkElementwise) and a table of values repeated along the arrays (expectElementwise); for
// the front-end functions of one array, a table of cases run through the held object
// (expectFrontEndCases).

#include "VectorTestSupport.h"

#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <map>

namespace corvane_test
{
// Inputs that exercise the arithmetic: ordinary values of both signs, signed zeros, infinities,
// denormals and values near overflow. No NaN goes in, so every NaN a kernel makes is the default
// NaN and results can be compared bit for bit.
template <typename T> std::vector<T> sampleValues (unsigned int count, unsigned int seed)
{
    using Limits = std::numeric_limits<T>;
    const T specials[] = {T (0),
                          -T (0),
                          Limits::infinity(),
                          -Limits::infinity(),
                          Limits::denorm_min(),
                          -Limits::denorm_min(),
                          Limits::max(),
                          -Limits::max(),
                          Limits::min(),
                          T (1),
                          T (-3)};
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> value (-4.0, 4.0);
    std::uniform_int_distribution<unsigned int> pick (0, 3 * std::size (specials) - 1);
    std::vector<T> result (count);
    for (auto& v : result)
    {
        const auto p = pick (rng);
        v = p < std::size (specials) ? specials[p] : static_cast<T> (value (rng));
    }
    return result;
}

/** An element-wise kernel with Inputs input arrays, and the formula it must reproduce exactly.
    fusedReference, when set, is the formula of the fused implementations (each fused step written
    with std::fma); reference then holds for the others only.
*/
template <typename T, std::size_t Inputs> struct ElementwiseKernel
{
    const char* name;
    unsigned int blockVectors;
    // False for the in-place forms, whose output is already one of their inputs.
    bool outputMayAliasInput;
    std::function<void (const QNTSIMD&, const std::array<const T*, Inputs>&, T*, unsigned int)> run;
    std::function<T (const std::array<T, Inputs>&)> reference;
    std::function<T (const std::array<T, Inputs>&)> fusedReference = nullptr;
};

// Element offsets of each input and of the output: all aligned, one array misaligned, all
// misaligned, and all at 16 bytes (aligned for SSE4.1, not for AVX).
template <typename T, std::size_t Inputs> std::vector<std::array<unsigned int, Inputs + 1>> layouts()
{
    std::vector<std::array<unsigned int, Inputs + 1>> result;
    std::array<unsigned int, Inputs + 1> l{};
    result.push_back (l);
    for (std::size_t k = 0; k <= Inputs; ++k)
    {
        l = {};
        l[k] = 1;
        result.push_back (l);
    }
    l.fill (1);
    result.push_back (l);
    l.fill (static_cast<unsigned int> (16 / sizeof (T)));
    result.push_back (l);
    return result;
}

template <typename T, std::size_t Inputs>
std::vector<T> expectedFor (const ElementwiseKernel<T, Inputs>& k, const std::vector<std::vector<T>>& in,
                            unsigned int count, bool fused)
{
    const auto& reference = fused && k.fusedReference ? k.fusedReference : k.reference;
    std::vector<T> expected (count);
    for (unsigned int i = 0; i < count; ++i)
    {
        std::array<T, Inputs> args;
        for (std::size_t j = 0; j < Inputs; ++j)
            args[j] = in[j][i];
        expected[i] = reference (args);
    }
    return expected;
}

// Bit for bit; with anyNaN, a NaN matches any NaN (a fused step's NaN sign and payload depend on
// which operand the compiler puts first, and the formula leaves them open).
template <typename T>
::testing::AssertionResult matches (const T* actual, const std::vector<T>& expected, bool anyNaN = false)
{
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (!sameBits (actual[i], expected[i]) && !(anyNaN && actual[i] != actual[i] && expected[i] != expected[i]))
            return ::testing::AssertionFailure()
                   << "element " << i << ": " << actual[i] << " instead of " << expected[i];
    return ::testing::AssertionSuccess();
}

// Every implementation, every interesting count, every layout and every in-place choice must give
// exactly the reference's bits (the fused one on the fused implementations, where the kernel has
// one), write nothing outside the output and leave the inputs alone. Implementations that share a
// reference must agree bit for bit.
template <typename T, std::size_t Inputs> void checkElementwise (const ElementwiseKernel<T, Inputs>& k)
{
    SCOPED_TRACE (k.name);
    std::map<std::pair<bool, unsigned int>, std::vector<T>> firstImplementationResults;
    for (const auto& impl : runnableImplementations())
    {
        SCOPED_TRACE (impl.name);
        const auto simd = makeImplementation (impl);
        const unsigned int lanes = lanesOf<T> (impl);
        const auto counts = interestingCounts (lanes, lanes * k.blockVectors);
        for (const unsigned int count : counts)
        {
            SCOPED_TRACE (testing::Message() << "count " << count);
            std::vector<std::vector<T>> in;
            for (std::size_t j = 0; j < Inputs; ++j)
                in.push_back (sampleValues<T> (count, static_cast<unsigned int> (17 * j + count)));
            const bool fused = impl.fused && k.fusedReference;
            const auto expected = expectedFor (k, in, count, fused);

            for (const auto& layout : layouts<T, Inputs>())
            {
                SCOPED_TRACE (testing::Message()
                              << "output offset " << layout[Inputs] << ", first input offset " << layout[0]);
                std::vector<GuardedArray<T>> arrays;
                std::array<const T*, Inputs> pointers;
                for (std::size_t j = 0; j < Inputs; ++j)
                {
                    arrays.emplace_back (count, layout[j]);
                    std::copy (in[j].begin(), in[j].end(), arrays[j].data());
                    pointers[j] = arrays[j].data();
                }
                GuardedArray<T> out (count, layout[Inputs]);
                k.run (*simd, pointers, out.data(), count);
                EXPECT_TRUE (matches (out.data(), expected, fused));
                EXPECT_TRUE (out.canariesIntact());
                for (std::size_t j = 0; j < Inputs; ++j)
                {
                    EXPECT_TRUE (matches (arrays[j].data(), in[j])) << "input " << j << " changed";
                    EXPECT_TRUE (arrays[j].canariesIntact());
                }
            }

            for (std::size_t alias = 0; k.outputMayAliasInput && alias < Inputs; ++alias)
            {
                SCOPED_TRACE (testing::Message() << "output is input " << alias);
                std::vector<GuardedArray<T>> arrays;
                std::array<const T*, Inputs> pointers;
                for (std::size_t j = 0; j < Inputs; ++j)
                {
                    arrays.emplace_back (count, 0);
                    std::copy (in[j].begin(), in[j].end(), arrays[j].data());
                    pointers[j] = arrays[j].data();
                }
                k.run (*simd, pointers, arrays[alias].data(), count);
                EXPECT_TRUE (matches (arrays[alias].data(), expected, fused));
                EXPECT_TRUE (arrays[alias].canariesIntact());
            }

            // The results must also agree across implementations, bit for bit.
            GuardedArray<T> out (count, 0);
            std::array<const T*, Inputs> pointers;
            for (std::size_t j = 0; j < Inputs; ++j)
                pointers[j] = in[j].data();
            k.run (*simd, pointers, out.data(), count);
            std::vector<T> result (out.data(), out.data() + count);
            const auto first = firstImplementationResults.find ({fused, count});
            if (first == firstImplementationResults.end())
                firstImplementationResults[{fused, count}] = result;
            else
                EXPECT_TRUE (matches (result.data(), first->second)) << "differs from another implementation";
        }
    }
}

// Exact match, signed zeros included; a NaN matches any NaN (which NaN a subtraction of infinities
// gives is the processor's affair).
template <typename T> bool matches (T actual, double expected)
{
    return std::isnan (expected) ? std::isnan (actual) : sameBits (actual, static_cast<T> (expected));
}

// Runs an element-wise kernel on every implementation, for counts around the lane and block sizes,
// aligned and misaligned, with fresh outputs and in place on each input in turn. Each input array
// repeats the case's values, so every value visits every position of the vector body and the tail;
// the result must match the expected values bit for bit and nothing outside the arrays may change.
template <typename T, typename Kernel>
void expectElementwise (const std::vector<std::vector<double>>& inputs, const std::vector<double>& expected,
                        unsigned int blockVectors, Kernel kernel)
{
    for (const auto& impl : runnableImplementations())
    {
        const auto simd = makeImplementation (impl);
        const unsigned int lanes = lanesOf<T> (impl);
        for (unsigned int count : interestingCounts (lanes, lanes * blockVectors))
            for (unsigned int offset : {0u, 1u})
                for (int inPlace = -1; inPlace < static_cast<int> (inputs.size()); ++inPlace)
                {
                    SCOPED_TRACE (impl.name + " count " + std::to_string (count) + " offset " +
                                  std::to_string (offset) + " in place on " + std::to_string (inPlace));
                    std::vector<GuardedArray<T>> arrays;
                    for (std::size_t k = 0; k <= inputs.size(); ++k)
                        arrays.emplace_back (count, offset);
                    for (std::size_t k = 0; k < inputs.size(); ++k)
                        for (unsigned int i = 0; i < count; ++i)
                            arrays[k][i] = static_cast<T> (inputs[k][i % inputs[k].size()]);
                    std::vector<const T*> in;
                    for (std::size_t k = 0; k < inputs.size(); ++k)
                        in.push_back (arrays[k].data());
                    T* out = inPlace < 0 ? arrays.back().data() : arrays[static_cast<std::size_t> (inPlace)].data();
                    kernel (*simd, in, out, count);
                    for (unsigned int i = 0; i < count; ++i)
                        ASSERT_TRUE (matches (out[i], expected[i % expected.size()]))
                            << "element " << i << ": " << out[i] << ", expected " << expected[i % expected.size()];
                    for (const auto& a : arrays)
                        ASSERT_TRUE (a.canariesIntact());
                }
    }
}
/** A front-end function of one input array (run (source, destination, count)), the values it is
    fed, repeated along the array, and the values it must give.
*/
template <typename T> struct FrontEndCase
{
    const char* name;
    std::function<void (const T*, T*, unsigned int)> run;
    std::vector<double> in, expected;
};

// Runs the cases' front-end functions (run (source, destination, count)) on every implementation
// held by the front end, for no elements, the case's own values and longCount values repeating
// them, into a second array (outputOffset elements past alignment) and in place. Every element must
// satisfy agrees (case, actual, expected); nothing outside the arrays may change and, with
// sourceMustStay, the source of the two-array form keeps its values.
template <typename T, typename Case, typename Agrees>
void expectFrontEndCases (const std::vector<Case>& cases, unsigned int longCount, unsigned int outputOffset,
                          bool sourceMustStay, Agrees agrees)
{
    for (const auto& impl : runnableImplementations())
    {
        HeldImplementation held (impl);
        for (const auto& c : cases)
            for (unsigned int count : {0u, static_cast<unsigned int> (c.in.size()), longCount})
                for (bool inPlace : {false, true})
                {
                    SCOPED_TRACE (impl.name + " " + c.name + " count " + std::to_string (count) +
                                  (inPlace ? " in place" : ""));
                    GuardedArray<T> source (count, 1), destination (count, outputOffset);
                    for (unsigned int i = 0; i < count; ++i)
                        source[i] = static_cast<T> (c.in[i % c.in.size()]);
                    T* out = inPlace ? source.data() : destination.data();
                    c.run (source.data(), out, count);
                    for (unsigned int i = 0; i < count; ++i)
                        ASSERT_TRUE (agrees (c, out[i], c.expected[i % c.expected.size()]))
                            << "element " << i << ": " << out[i];
                    if (sourceMustStay && !inPlace)
                    {
                        for (unsigned int i = 0; i < count; ++i)
                            ASSERT_TRUE (matches (source[i], c.in[i % c.in.size()])) << "source changed at " << i;
                    }
                    ASSERT_TRUE (source.canariesIntact() && destination.canariesIntact());
                }
    }
}
/** expectFrontEndCases with exact expected values, a NaN matching any NaN. */
template <typename T>
void expectFrontEndCases (const std::vector<FrontEndCase<T>>& cases, unsigned int longCount, unsigned int outputOffset,
                          bool sourceMustStay)
{
    expectFrontEndCases<T> (cases, longCount, outputOffset, sourceMustStay,
                            [] (const FrontEndCase<T>&, T actual, double expected)
                            { return matches (actual, expected); });
}

/** The value an implementation must give: fused where it fuses, unfused otherwise. */
template <typename T> inline T expectedOn (const Implementation& impl, T unfused, T fused)
{
    return impl.fused ? fused : unfused;
}

/** Each of the first count values is expected bit for bit, or a NaN where expected is a NaN. */
template <typename T> void expectEveryElement (const T* values, unsigned int count, T expected)
{
    for (unsigned int i = 0; i < count; ++i)
    {
        if (std::isnan (expected))
            EXPECT_TRUE (std::isnan (values[i])) << i;
        else
            EXPECT_TRUE (sameBits (values[i], expected)) << i << ": " << values[i];
    }
}
} // namespace corvane_test
