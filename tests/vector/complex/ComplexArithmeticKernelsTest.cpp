// Complex sums, products and multiply-accumulates: every kernel form on every implementation this
// processor runs, against the element formulas (with the block and tail orders of the
// multiply-accumulates), in place, at every alignment; then the front end's packed-spectrum
// handling and its Accelerate routes.

#include "vector/VectorTestSupport.h"

#include "vector/QNTSIMDChoice.h"
#include "vector/frontend/complex/vQNT_ComplexArithmetic.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>

using namespace corvane_test;

namespace
{
/** One complex operand of a kernel, stored split (two arrays) or interleaved (one array). */
template <typename T> struct Operand
{
    // Builds an interleaved operand as one guarded array of 2 * count values, or a split operand
    // as two guarded arrays of count values; every array starts offset elements past its 64-byte
    // boundary.
    Operand (unsigned int count, bool interleaved, unsigned int offset)
    {
        if (interleaved)
            values.emplace_back (2 * count, offset);
        else
        {
            values.emplace_back (count, offset);
            values.emplace_back (count, offset);
        }
    }

    // An operand is interleaved exactly when it holds one array, so realp, imagp and split need
    // the split layout with its second array.
    bool interleaved() const { return values.size() == 1; }
    // In the interleaved layout, element k has its real part at index 2k and its imaginary part at
    // 2k + 1; in the split layout it is at index k of each array.
    T& re (unsigned int k) { return interleaved() ? values[0][2 * k] : values[0][k]; }
    T& im (unsigned int k) { return interleaved() ? values[0][2 * k + 1] : values[1][k]; }
    T* realp() { return values[0].data(); }
    T* imagp() { return values[1].data(); }
    // Views the single interleaved array as QNTComplex<T> elements, using the same pairing that
    // re() and im() read.
    QNTComplex<T>* complex() { return reinterpret_cast<QNTComplex<T>*> (values[0].data()); }
    QNTSplitComplex<T> split() { return {realp(), imagp()}; }

    // One array (interleaved) or two arrays (real, then imaginary), each with its own canaries.
    std::vector<GuardedArray<T>> values;
};

/** A kernel form: how many operands it has, its block size, how to call it and what it computes
    for one element. `apply` gets each operand's element (re[j], im[j]) and updates the outputs.
*/
template <typename T> struct Form
{
    // The key that the other tests match on: the widened list, the sharing map and the
    // known-product cases.
    const char* name;
    // Count of complex operands passed to run; the reference arrays in apply are indexed by
    // operand in the same order.
    unsigned int operands;
    bool interleaved;
    unsigned int blockVectors; // block = lanes * blockVectors complex elements
    // Calls the kernel under test on the operands with element count n.
    std::function<void (const QNTSIMD&, std::vector<Operand<T>*>&, unsigned int)> run;
    // Reference for one element: re[j] and im[j] hold operand j's values before the call, and
    // apply overwrites the outputs. inBlock selects the block order over the tail order.
    std::function<void (T* re, T* im, bool inBlock)> apply;
    std::function<void (T* re, T* im, bool inBlock)> fusedApply; // the fused implementations', where they differ
};

// Each product is rounded separately. Example: (1 + 2i)(3 + 4i) gives cr = 3 - 8 = -5 and ci = 4 +
// 6 = 10.
template <typename T> void product (T ar, T ai, T br, T bi, T& cr, T& ci)
{
    cr = ar * br - ai * bi;
    ci = ar * bi + ai * br;
}

template <typename T> void splitMulAdd (T ar, T ai, T br, T bi, T& cr, T& ci, bool inBlock)
{
    // Block order subtracts Ai Bi from Cr first; tail order adds Ar Br to Cr first. In float, with
    // a = b = 1 + 1i and Cr = 2^-24, the block order gives 1 + (2^-24 - 1) = 2^-24, while the tail
    // order gives (1 + 2^-24) - 1 = 1 - 1 = 0.
    const T r = inBlock ? ar * br + (cr - ai * bi) : (ar * br + cr) - ai * bi;
    // Block order adds Ci to Ai Br before adding Ar Bi; tail order sums both products before
    // adding Ci.
    const T i = inBlock ? ar * bi + (ai * br + ci) : (ar * bi + ai * br) + ci;
    cr = r;
    ci = i;
}

/** The fused product: Ai Bi and Ai Br rounded, the products with Ar exact inside std::fma. */
template <typename T> void fusedProduct (T ar, T ai, T br, T bi, T& cr, T& ci)
{
    // Only the two products that involve Ai are rounded on their own; each Ar product is rounded
    // once, together with its partner, inside std::fma.
    const T p = ai * bi, q = ai * br;
    cr = std::fma (ar, br, -p);
    ci = std::fma (ar, bi, q);
}

/** The fused tail of a multiply-accumulate: Cr + Ar Br - Ai Bi in two fused steps, the imaginary
    product (Ar Bi + Ai Br) before Ci.
*/
template <typename T> void fusedMulAddTail (T ar, T ai, T br, T bi, T& cr, T& ci)
{
    // Ar Br + Cr is rounded once, then Ai Bi is subtracted with one more rounding. With the float
    // example above, 1 + 2^-24 rounds to 1, so the result is 0, as in the unfused tail.
    const T r = std::fma (-ai, bi, std::fma (ar, br, cr));
    // Ar Bi is fused with the rounded Ai Br, and Ci is added afterwards with an ordinary rounded
    // sum.
    const T i = std::fma (ar, bi, ai * br) + ci;
    cr = r;
    ci = i;
}

// Mirrors splitMulAdd's two orders: in block, Cr - Ai Bi is fused first, which keeps the 2^-24 of
// the float example (1 - (1 - 2^-24) = 2^-24).
template <typename T> void fusedSplitMulAdd (T ar, T ai, T br, T bi, T& cr, T& ci, bool inBlock)
{
    if (!inBlock)
        return fusedMulAddTail (ar, ai, br, bi, cr, ci);
    const T r = std::fma (ar, br, std::fma (-ai, bi, cr));
    const T i = std::fma (ar, bi, std::fma (ai, br, ci));
    cr = r;
    ci = i;
}

// Builds the seven kernel forms; each entry lists name, operand count, layout, block vectors, run,
// apply and the fused apply.
template <typename T> std::vector<Form<T>> forms()
{
    using Ops = std::vector<Operand<T>*>;
    return {
        {"zvAdd", 3, false, 1,
         [] (const QNTSIMD& s, Ops& o, unsigned int n)
         { s.zvAdd (o[0]->realp(), o[0]->imagp(), o[1]->realp(), o[1]->imagp(), o[2]->realp(), o[2]->imagp(), n); },
         [] (T* re, T* im, bool)
         {
             // A sum involves no product, so this form has no fused reference and apply serves
             // every implementation.
             re[2] = re[0] + re[1];
             im[2] = im[0] + im[1];
         },
         nullptr},
        {"zvMul interleaved", 3, true, 1,
         [] (const QNTSIMD& s, Ops& o, unsigned int n)
         { s.zvMul (o[0]->complex(), o[1]->complex(), o[2]->complex(), n); },
         [] (T* re, T* im, bool) { product (re[0], im[0], re[1], im[1], re[2], im[2]); },
         [] (T* re, T* im, bool) { fusedProduct (re[0], im[0], re[1], im[1], re[2], im[2]); }},
        {"zvMul descriptors", 3, false, 1,
         [] (const QNTSIMD& s, Ops& o, unsigned int n)
         {
             // The descriptors are local values; the kernel only gets pointers to them, and writes
             // go through their data pointers into operand 2's arrays.
             const auto a = o[0]->split(), b = o[1]->split(), c = o[2]->split();
             s.zvMul (&a, &b, &c, n);
         },
         [] (T* re, T* im, bool) { product (re[0], im[0], re[1], im[1], re[2], im[2]); },
         [] (T* re, T* im, bool) { fusedProduct (re[0], im[0], re[1], im[1], re[2], im[2]); }},
        {"zvMul in place", 2, false, 1,
         [] (const QNTSIMD& s, Ops& o, unsigned int n)
         {
             // This form has only two operands: the result replaces operand 0, and the reference
             // writes to re[0] and im[0].
             auto a = o[0]->split();
             const auto b = o[1]->split();
             s.zvMul (&a, &b, n);
         },
         [] (T* re, T* im, bool) { product (re[0], im[0], re[1], im[1], re[0], im[0]); },
         [] (T* re, T* im, bool) { fusedProduct (re[0], im[0], re[1], im[1], re[0], im[0]); }},
        {"zvMulAdd interleaved", 3, true, 1,
         [] (const QNTSIMD& s, Ops& o, unsigned int n)
         { s.zvMulAdd (o[0]->complex(), o[1]->complex(), o[2]->complex(), n); },
         [] (T* re, T* im, bool inBlock)
         {
             // The inputs are copied before either output is written. Unlike the split form, the
             // block order here rounds the whole product first and then adds it to C, while the
             // tail order matches splitMulAdd's tail.
             const T ar = re[0], ai = im[0], br = re[1], bi = im[1], cr = re[2], ci = im[2];
             re[2] = inBlock ? cr + (ar * br - ai * bi) : (ar * br + cr) - ai * bi;
             im[2] = inBlock ? ci + (ar * bi + ai * br) : (ar * bi + ai * br) + ci;
         },
         [] (T* re, T* im, bool inBlock)
         {
             // Fused interleaved: the tail follows fusedMulAddTail, and whole blocks add a fused
             // product to C with a plain rounded sum.
             if (!inBlock)
                 return fusedMulAddTail (re[0], im[0], re[1], im[1], re[2], im[2]);
             T pr, pi;
             fusedProduct (re[0], im[0], re[1], im[1], pr, pi);
             re[2] = re[2] + pr;
             im[2] = im[2] + pi;
         }},
        {"zvMulAdd split", 3, false, sizeof (T) == 8 ? 2u : 1u,
         [] (const QNTSIMD& s, Ops& o, unsigned int n)
         { s.zvMulAdd (o[0]->realp(), o[0]->imagp(), o[1]->realp(), o[1]->imagp(), o[2]->realp(), o[2]->imagp(), n); },
         [] (T* re, T* im, bool inBlock) { splitMulAdd (re[0], im[0], re[1], im[1], re[2], im[2], inBlock); },
         [] (T* re, T* im, bool inBlock) { fusedSplitMulAdd (re[0], im[0], re[1], im[1], re[2], im[2], inBlock); }},
        {"zvMulAdd2", 5, false, 1,
         [] (const QNTSIMD& s, Ops& o, unsigned int n)
         {
             // Operand order is x, y, h, p, q: the kernel accumulates x·h into p and y·h into q.
             s.zvMulAdd2 (o[0]->realp(), o[0]->imagp(), o[1]->realp(), o[1]->imagp(), o[2]->realp(), o[2]->imagp(),
                          o[3]->realp(), o[3]->imagp(), o[4]->realp(), o[4]->imagp(), n);
         },
         [] (T* re, T* im, bool inBlock)
         {
             // Operands x, y, h, p, q.
             splitMulAdd (re[0], im[0], re[2], im[2], re[3], im[3], inBlock);
             // The second accumulation reuses h (operand 2) and writes q (operand 4), in the same
             // order as the first.
             splitMulAdd (re[1], im[1], re[2], im[2], re[4], im[4], inBlock);
         },
         [] (T* re, T* im, bool inBlock)
         {
             // Both fused accumulations follow the block or tail choice of the same element.
             fusedSplitMulAdd (re[0], im[0], re[2], im[2], re[3], im[3], inBlock);
             fusedSplitMulAdd (re[1], im[1], re[2], im[2], re[4], im[4], inBlock);
         }},
    };
}

/** Operands at the given element offsets, filled with random values. */
template <typename T>
std::vector<Operand<T>> makeOperands (const Form<T>& form, unsigned int count, const std::vector<unsigned int>& offsets,
                                      std::mt19937& rng)
{
    // Operand j gets offsets[j], and its arrays are filled in order from the shared generator, so
    // a fixed seed reproduces the same values.
    std::vector<Operand<T>> ops;
    for (unsigned int j = 0; j < form.operands; ++j)
    {
        // Emplacing may move earlier operands, but each GuardedArray's buffer moves with it, so
        // data pointers taken later stay valid.
        ops.emplace_back (count, form.interleaved, offsets[j]);
        for (auto& a : ops.back().values)
            a.fillRandom (rng, -2.0, 2.0);
    }
    return ops;
}

// The returned pointers point into ops, so ops must not grow while they are in use.
template <typename T> std::vector<Operand<T>*> pointers (std::vector<Operand<T>>& ops)
{
    std::vector<Operand<T>*> p;
    for (auto& o : ops)
        p.push_back (&o);
    return p;
}

// An empty typed fixture, so each typed test runs once for float and once for double.
template <typename T> class ComplexArithmeticKernels : public ::testing::Test
{
};

using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE (ComplexArithmeticKernels, Precisions);

// Exact: every form reproduces its element formula bit for bit, with the block order for the
// elements of whole blocks and the tail order after them, on the aligned and the general path.
TYPED_TEST (ComplexArithmeticKernels, EveryFormFollowsItsElementFormula)
{
    using T = TypeParam;
    // A fixed seed makes every failure reproducible.
    std::mt19937 rng (21);
    for (const auto& impl : runnableImplementations())
    {
        // A private instance per implementation, so these kernel tests never touch the
        // process-wide object.
        const auto simd = makeImplementation (impl);
        for (const auto& form : forms<T>())
        {
            // The AVX-512 class widens the split sum, the in-place product and the split multiply-adds.
            const std::string name = form.name;
            // These names must match the form names exactly; a form missing from the list is
            // checked with the 256-bit lane count.
            const bool widened =
                name == "zvAdd" || name == "zvMul in place" || name == "zvMulAdd split" || name == "zvMulAdd2";
            // Example for AVX512F with float: widened forms use 16 lanes; the others use min(16,
            // 32 / 4) = 8.
            const unsigned int lanes = widened ? lanesOf<T> (impl) : unchangedLanesOf<T> (impl);
            // Example for double zvMulAdd split on AVX: 4 lanes times 2 vectors gives a block of 8
            // elements.
            const unsigned int block = lanes * form.blockVectors;
            // Offsets: all aligned, each operand alone misaligned, all misaligned.
            std::vector<std::vector<unsigned int>> layouts{std::vector<unsigned int> (form.operands, 0)};
            // Adds one layout per operand with only that operand misaligned by one element; with 3
            // operands there are 5 layouts in all.
            for (unsigned int j = 0; j < form.operands; ++j)
            {
                layouts.push_back (std::vector<unsigned int> (form.operands, 0));
                layouts.back()[j] = 1;
            }
            layouts.push_back (std::vector<unsigned int> (form.operands, 1));

            // Example with lanes = block = 4: the counts are 0, 1, 3, 4, 5, 11 and 1029 once
            // duplicates are dropped.
            for (const auto count : interestingCounts (lanes, block))
            {
                for (const auto& offsets : layouts)
                {
                    SCOPED_TRACE (::testing::Message() << impl.name << " " << form.name << " count " << count
                                                       << " offset of first " << offsets[0]);
                    // Fresh operands for each run, so canaries and values from earlier runs cannot
                    // mask a fault.
                    auto ops = makeOperands (form, count, offsets, rng);
                    // Snapshot of every operand's values before the call, indexed
                    // [element][operand], for the reference formula to work on.
                    std::vector<std::vector<T>> re (count, std::vector<T> (form.operands));
                    std::vector<std::vector<T>> im (count, std::vector<T> (form.operands));
                    for (unsigned int k = 0; k < count; ++k)
                        for (unsigned int j = 0; j < form.operands; ++j)
                        {
                            re[k][j] = ops[j].re (k);
                            im[k][j] = ops[j].im (k);
                        }
                    auto p = pointers (ops);
                    // The kernel updates the operands in place; the snapshot keeps the values from
                    // before the call.
                    form.run (*simd, p, count);

                    // Example: count 17 with block 8 gives 16, so elements 0–15 use the block
                    // order and element 16 the tail order.
                    const unsigned int wholeBlocks = count - count % block;
                    // The fused reference applies only to fused implementations, and only for
                    // forms that define one.
                    const auto& apply = impl.fused && form.fusedApply ? form.fusedApply : form.apply;
                    for (unsigned int k = 0; k < count; ++k)
                    {
                        // Every operand is compared, not just the outputs, so a kernel that writes
                        // to an input also fails.
                        apply (re[k].data(), im[k].data(), k < wholeBlocks);
                        for (unsigned int j = 0; j < form.operands; ++j)
                        {
                            ASSERT_TRUE (sameBits (ops[j].re (k), re[k][j])) << "element " << k << " operand " << j;
                            ASSERT_TRUE (sameBits (ops[j].im (k), im[k][j])) << "element " << k << " operand " << j;
                        }
                    }
                    // Finally, no kernel may have written outside any operand's count elements.
                    for (auto& o : ops)
                        for (auto& a : o.values)
                            ASSERT_TRUE (a.canariesIntact());
                }
            }
        }
    }
}

// An output that is the very same array as an input gives the result of separate arrays.
TYPED_TEST (ComplexArithmeticKernels, OutputMayBeAnInput)
{
    using T = TypeParam;
    // A separate fixed seed from the formula test.
    std::mt19937 rng (22);
    // For each form: which operand is overwritten, and which input it shares its arrays with.
    const std::map<std::string, std::vector<std::pair<unsigned int, unsigned int>>> sharing{
        {"zvAdd", {{2, 0}, {2, 1}}},
        {"zvMul interleaved", {{2, 0}, {2, 1}}},
        {"zvMul descriptors", {{2, 0}, {2, 1}}},
        {"zvMul in place", {{0, 1}}},
        {"zvMulAdd interleaved", {{2, 0}, {2, 1}}},
        {"zvMulAdd split", {{2, 0}, {2, 1}}},
        {"zvMulAdd2", {{3, 0}, {4, 1}, {4, 2}}},
    };
    // Each entry pairs the written operand with the input whose arrays it reuses: zvMul in place
    // squares a, and zvMulAdd2 lets p alias x, or q alias y or h.
    for (const auto& impl : runnableImplementations())
    {
        const auto simd = makeImplementation (impl);
        for (const auto& form : forms<T>())
            for (const auto& [output, input] : sharing.at (form.name))
                for (const unsigned int count : {1u, 3u, 4u, 5u, 8u, 9u, 17u})
                {
                    SCOPED_TRACE (::testing::Message() << impl.name << " " << form.name << " operand " << output
                                                       << " shares " << input << " count " << count);
                    // Only aligned operands here; misalignment is covered by the formula test.
                    const std::vector<unsigned int> offsets (form.operands, 0);
                    // Before the run, the output starts equal to the input it will share, because
                    // in the shared run both are one array.
                    auto separate = makeOperands (form, count, offsets, rng);
                    for (unsigned int k = 0; k < count; ++k)
                    {
                        separate[output].re (k) = separate[input].re (k);
                        separate[output].im (k) = separate[input].im (k);
                    }
                    // A fresh set with the same values (a copy of a GuardedArray would share its memory).
                    auto shared = makeOperands (form, count, offsets, rng);
                    for (unsigned int j = 0; j < form.operands; ++j)
                        for (unsigned int k = 0; k < count; ++k)
                        {
                            shared[j].re (k) = separate[j].re (k);
                            shared[j].im (k) = separate[j].im (k);
                        }
                    auto ps = pointers (separate);
                    // Reference run with every operand in its own arrays.
                    form.run (*simd, ps, count);
                    auto pa = pointers (shared);
                    // Redirects the output to the input's arrays, so the kernel reads and writes
                    // the same memory; shared[output] itself stays unused.
                    pa[output] = pa[input];
                    form.run (*simd, pa, count);
                    for (unsigned int k = 0; k < count; ++k)
                    {
                        // The result of the shared run sits in the input's arrays and must match
                        // the separate output bit for bit.
                        ASSERT_TRUE (sameBits (shared[input].re (k), separate[output].re (k))) << "element " << k;
                        ASSERT_TRUE (sameBits (shared[input].im (k), separate[output].im (k))) << "element " << k;
                    }
                }
    }
}

// With count zero, every kernel must return without reading or writing any pointer.
TYPED_TEST (ComplexArithmeticKernels, CountZeroTouchesNothing)
{
    using T = TypeParam;
    for (const auto& impl : runnableImplementations())
    {
        SCOPED_TRACE (impl.name);
        const auto simd = makeImplementation (impl);
        T* none = nullptr;
        // A const descriptor for the inputs and a mutable one for the in-place product's output,
        // all holding null pointers.
        const QNTSplitComplex<T> empty{none, none};
        QNTSplitComplex<T> emptyOut{none, none};
        simd->zvAdd (none, none, none, none, none, none, 0);
        // The casts select the interleaved overload.
        simd->zvMul (static_cast<const QNTComplex<T>*> (nullptr), nullptr, static_cast<QNTComplex<T>*> (nullptr), 0);
        simd->zvMul (&empty, &empty, &empty, 0);
        simd->zvMul (&emptyOut, &empty, 0);
        simd->zvMulAdd (static_cast<const QNTComplex<T>*> (nullptr), nullptr, static_cast<QNTComplex<T>*> (nullptr), 0);
        simd->zvMulAdd (none, none, none, none, none, none, 0);
        simd->zvMulAdd2 (none, none, none, none, none, none, none, none, none, none, 0);
        SUCCEED(); // a read or write through the null arrays would have crashed
    }
}

// Exact, from small integers: the stated products and accumulations in every form.
TYPED_TEST (ComplexArithmeticKernels, KnownProducts)
{
    using T = TypeParam;
    // One expected result per form, taken from the element the form writes.
    struct Case
    {
        const char* form;
        T expectedRe, expectedIm; // of the written operand's element
    };
    // a = 1 + 2i, b = 3 + 4i, c = 1 + 1i; in place: a = a * a; zvMulAdd2: x = 1 + 2i, y = 2, h = 3 + 4i, p = q = 0.
    const Case cases[] = {
        {"zvMul interleaved", -5, 10},    {"zvMul descriptors", -5, 10}, {"zvMul in place", -3, 4},
        {"zvMulAdd interleaved", -4, 11}, {"zvMulAdd split", -4, 11},    {"zvAdd", 4, 6},
    };
    for (const auto& impl : runnableImplementations())
    {
        const auto simd = makeImplementation (impl);
        for (const auto& form : forms<T>())
        {
            for (const auto& c : cases)
            {
                if (std::string (c.form) != form.name)
                    continue;
                SCOPED_TRACE (::testing::Message() << impl.name << " " << form.name);
                std::vector<Operand<T>> ops;
                for (unsigned int j = 0; j < form.operands; ++j)
                    ops.emplace_back (1, form.interleaved, 0);
                // The in-place form has only two operands, so it squares a by giving b the value
                // of a: (1 + 2i)^2 = -3 + 4i.
                const bool square = std::string (form.name) == "zvMul in place";
                ops[0].re (0) = 1, ops[0].im (0) = 2;
                ops[1].re (0) = square ? 1 : 3, ops[1].im (0) = square ? 2 : 4;
                // Operand 2 is C for the multiply-adds, giving (1 + 2i)(3 + 4i) + (1 + i) = -4 +
                // 11i. For zvAdd the value is overwritten with a + b = 4 + 6i.
                if (form.operands > 2)
                    ops[2].re (0) = 1, ops[2].im (0) = 1;
                auto p = pointers (ops);
                form.run (*simd, p, 1);
                // The in-place form writes operand 0; every other form in the cases writes operand
                // 2.
                const unsigned int written = square ? 0 : 2;
                EXPECT_EQ (ops[written].re (0), c.expectedRe);
                EXPECT_EQ (ops[written].im (0), c.expectedIm);
            }
        }
        // zvMulAdd2 has no entry in the cases and is called directly: p = (1 + 2i)(3 + 4i) = -5 +
        // 10i, and q = 2(3 + 4i) = 6 + 8i.
        T xr = 1, xi = 2, yr = 2, yi = 0, hr = 3, hi = 4, pr = 0, pi = 0, qr = 0, qi = 0;
        simd->zvMulAdd2 (&xr, &xi, &yr, &yi, &hr, &hi, &pr, &pi, &qr, &qi, 1);
        EXPECT_EQ (pr, T (-5));
        EXPECT_EQ (pi, T (10));
        EXPECT_EQ (qr, T (6));
        EXPECT_EQ (qi, T (8));
    }
}

// Exact: with a = b = 1 + 1i and c = 2^-24 the block order keeps c's 2^-24, the tail order loses
// it (1 + 2^-24 rounds to 1). Which elements get which depends on the implementation's block.
TEST (ComplexArithmeticKernelsOrder, FloatSplitMulAddKeepsOrLosesTheSmallTermByPosition)
{
    // floatLanes picks the implementations a case applies to; elementsInBlocks is count rounded
    // down to a whole float block.
    struct Case
    {
        unsigned int floatLanes;
        unsigned int count;
        unsigned int elementsInBlocks;
    };
    // The split float form has a block of one vector, so {8, 5, 0} puts all five elements in the
    // tail and {8, 17, 16} leaves only element 16 there. No case has 16 lanes, so AVX512F is
    // skipped.
    const Case cases[] = {{4, 5, 4}, {8, 5, 0}, {4, 8, 8}, {8, 8, 8}, {8, 17, 16}};
    const float small = std::ldexp (1.0f, -24);
    for (const auto& impl : runnableImplementations())
    {
        const auto simd = makeImplementation (impl);
        for (const auto& c : cases)
        {
            if (c.floatLanes != impl.floatLanes)
                continue;
            SCOPED_TRACE (::testing::Message() << impl.name << " count " << c.count);
            std::vector<float> a (c.count, 1.0f), cR (c.count, small), cI (c.count, 0.0f);
            // The same array of ones serves as Ar, Ai, Br and Bi; the kernel writes only cR and
            // cI.
            simd->zvMulAdd (a.data(), a.data(), a.data(), a.data(), cR.data(), cI.data(), c.count);
            for (unsigned int k = 0; k < c.count; ++k)
            {
                // The imaginary part is 1 + 1 + 0 = 2 in either order, with no rounding.
                EXPECT_EQ (cR[k], k < c.elementsInBlocks ? small : 0.0f) << "element " << k;
                EXPECT_EQ (cI[k], 2.0f) << "element " << k;
            }
        }
    }
}

// ---- Front end

class ComplexArithmeticFrontEnd : public FrontEndTest
{
};

// Runs through the process-wide object with the processor's own choice; the fixture resets it
// after each test.
TEST_F (ComplexArithmeticFrontEnd, PackedFlagTreatsElementZeroAsTwoRealValues)
{
    // Exact: a = 2 + 3i, b = 5 + 7i, c = 1 + 1i. Clear: the complex product -10 + 30i; set: the
    // two real products 1 + 2*5 and 1 + 3*7.
    struct Case
    {
        bool packed;
        double re, im;
    };
    // Clear: (2 + 3i)(5 + 7i) = -11 + 29i, plus 1 + 1i gives -10 + 30i.
    const Case cases[] = {{false, -10, 30}, {true, 11, 22}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "packed " << c.packed);
        {
            float ar = 2, ai = 3, br = 5, bi = 7, cr = 1, ci = 1;
            // The float overload that takes separate real and imaginary arrays.
            vQNT_zvMulAdd (&ar, &ai, &br, &bi, &cr, &ci, 1, c.packed);
            EXPECT_EQ (cr, float (c.re));
            EXPECT_EQ (ci, float (c.im));
        }
        {
            double ar = 2, ai = 3, br = 5, bi = 7, cr = 1, ci = 1;
            const QNTSplitComplex<double> A{&ar, &ai}, B{&br, &bi};
            QNTSplitComplex<double> C{&cr, &ci};
            // The double overload that takes split descriptors.
            vQNT_zvMulAdd (&A, &B, &C, 1, c.packed);
            EXPECT_EQ (cr, c.re);
            EXPECT_EQ (ci, c.im);
        }
    }
}

TEST_F (ComplexArithmeticFrontEnd, PackedFlagLeavesTheOtherElementsComplex)
{
    // Exact: element 0 as above, element 1 the ordinary complex product (count 2, tail order).
    for (const bool twoPairs : {false, true})
    {
        SCOPED_TRACE (twoPairs ? "zvMulAdd2" : "zvMulAdd");
        std::vector<double> ar{2, 1}, ai{3, 2}, br{5, 3}, bi{7, 4}, cr{1, 0}, ci{1, 0};
        std::vector<double> qr{1, 0}, qi{1, 0};
        // Passes a as both x and y, b as h, c as p and q as q, so both accumulators must get the
        // same results.
        if (twoPairs)
            vQNT_zvMulAdd2 (ar.data(), ai.data(), ar.data(), ai.data(), br.data(), bi.data(), cr.data(), ci.data(),
                            qr.data(), qi.data(), 2, true);
        else
            vQNT_zvMulAdd (ar.data(), ai.data(), br.data(), bi.data(), cr.data(), ci.data(), 2, true);
        // Element 1 gets (1 + 2i)(3 + 4i) + 0 = -5 + 10i.
        EXPECT_EQ (cr, (std::vector<double>{11, -5}));
        EXPECT_EQ (ci, (std::vector<double>{22, 10}));
        if (twoPairs)
        {
            EXPECT_EQ (qr, (std::vector<double>{11, -5}));
            EXPECT_EQ (qi, (std::vector<double>{22, 10}));
        }
    }
}

TEST_F (ComplexArithmeticFrontEnd, PackedFlagWithCountZeroTouchesNothing)
{
    float* none = nullptr;
    // The float overloads, with null arrays and the packed flag set.
    vQNT_zvMulAdd (none, none, none, none, none, none, 0, true);
    vQNT_zvMulAdd2 (none, none, none, none, none, none, none, none, none, none, 0, true);
    SUCCEED(); // reading element 0 of the null arrays would have crashed
}

TEST_F (ComplexArithmeticFrontEnd, FloatAndDoubleProductsAgree)
{
    // Exact: (1 + 2i)(3 + 4i) = -5 + 10i through every split overload; the conjugate of the first
    // factor would give 11 - 2i.
    {
        // C is a const descriptor, but the kernel writes through its pointers to cr and ci.
        float ar = 1, ai = 2, br = 3, bi = 4, cr = 0, ci = 0;
        const QNTSplitComplex<float> A{&ar, &ai}, B{&br, &bi}, C{&cr, &ci};
        vQNT_zvMul (&A, &B, &C, 1);
        EXPECT_EQ (cr, -5.0f);
        EXPECT_EQ (ci, 10.0f);
        cr = ci = 0;
        // The same product through the overload that takes the four arrays and the output arrays
        // separately.
        vQNT_zvMul (&ar, &ai, &br, &bi, &cr, &ci, 1);
        EXPECT_EQ (cr, -5.0f);
        EXPECT_EQ (ci, 10.0f);
    }
    {
        double ar = 1, ai = 2, br = 3, bi = 4, cr = 0, ci = 0;
        const QNTSplitComplex<double> A{&ar, &ai}, B{&br, &bi}, C{&cr, &ci};
        vQNT_zvMul (&A, &B, &C, 1);
        EXPECT_EQ (cr, -5.0);
        EXPECT_EQ (ci, 10.0);
        cr = ci = 0;
        vQNT_zvMul (&ar, &ai, &br, &bi, &cr, &ci, 1);
        EXPECT_EQ (cr, -5.0);
        EXPECT_EQ (ci, 10.0);
    }

    // Random data: the float split routes give an unfused kernel's product bit for bit, in place too
    // (they never fuse, so a fused class is no reference for them).
    std::mt19937 rng (23);
    // 37 is not a multiple of any lane count, so each route covers a tail.
    const unsigned int count = 37;
    GuardedArray<float> ar (count), ai (count), br (count), bi (count), cr (count), ci (count), kr (count), ki (count);
    for (auto* a : {&ar, &ai, &br, &bi})
        a->fillRandom (rng);
    const QNTSplitComplex<float> A{ar.data(), ai.data()}, B{br.data(), bi.data()}, K{kr.data(), ki.data()};
    // The reference is the last unfused entry this processor runs, AVX if it can, otherwise SSE41.
    makeImplementation (runnableImplementations (false).back())->zvMul (&A, &B, &K, count);
    // The front end's separate-array route writes into cr and ci.
    vQNT_zvMul (ar.data(), ai.data(), br.data(), bi.data(), cr.data(), ci.data(), count);
    for (unsigned int k = 0; k < count; ++k)
    {
        ASSERT_TRUE (sameBits (cr[k], kr[k])) << k;
        ASSERT_TRUE (sameBits (ci[k], ki[k])) << k;
    }
    // In place: the descriptor A is both the first input and the output.
    vQNT_zvMul (&A, &B, &A, count);
    for (unsigned int k = 0; k < count; ++k)
    {
        // Because a and b were unchanged before this call, the in-place result must equal the same
        // reference product kr, ki.
        ASSERT_TRUE (sameBits (ar[k], kr[k])) << k;
        ASSERT_TRUE (sameBits (ai[k], ki[k])) << k;
    }
    // Canaries are checked only for arrays the front end wrote.
    EXPECT_TRUE (cr.canariesIntact() && ci.canariesIntact() && ar.canariesIntact() && ai.canariesIntact());
}

TEST_F (ComplexArithmeticFrontEnd, MagnitudesAndSums)
{
    // Exact: |3 + 4i| = 5, |0 - 0i| = 0, |-8 + 6i| = 10.
    const float fr[] = {3, 0, -8}, fi[] = {4, -0.0f, 6};
    // Covers float, then double, for the split magnitude route.
    float fo[3] = {};
    vQNT_zvAbs (fr, fi, fo, 3);
    EXPECT_EQ (std::vector<float> (fo, fo + 3), (std::vector<float>{5, 0, 10}));
    const double dr[] = {3, 0, -8}, di[] = {4, -0.0, 6};
    double dout[3] = {};
    vQNT_zvAbs (dr, di, dout, 3);
    EXPECT_EQ (std::vector<double> (dout, dout + 3), (std::vector<double>{5, 0, 10}));

    double sr[3], si[3];
    vQNT_zvAdd (dr, di, dr, di, sr, si, 3);
    // Vector == compares elements with ==, so -0.0 and 0 match here; the sign of zero is not
    // checked.
    EXPECT_EQ (std::vector<double> (sr, sr + 3), (std::vector<double>{6, 0, -16}));
    EXPECT_EQ (std::vector<double> (si, si + 3), (std::vector<double>{8, -0.0, 12}));
}

// Pins the process-wide object to each implementation in turn; the fixture restores the
// processor's choice afterwards.
TEST_F (ComplexArithmeticFrontEnd, InterleavedRoutesReachTheKernels)
{
    for (const auto& impl : runnableImplementations())
    {
        SCOPED_TRACE (impl.name);
        // ASSERT stops the test if an implementation cannot be pinned, instead of checking the
        // previous choice.
        ASSERT_TRUE (vQNT_vSSETestInit (impl.level, impl.fma));
        // Exact: (1 + 2i)(3 + 4i) = -5 + 10i; plus c = 1 + 1i gives -4 + 11i.
        const QNTComplex<float> a[] = {{1, 2}}, b[] = {{3, 4}};
        QNTComplex<float> c[] = {{0, 0}};
        vQNT_zvMul (a, b, c, 1);
        EXPECT_EQ (c[0].re, -5.0f);
        EXPECT_EQ (c[0].im, 10.0f);
        const QNTComplex<double> ad[] = {{1, 2}}, bd[] = {{3, 4}};
        QNTComplex<double> cd[] = {{1, 1}};
        // (1 + 2i)(3 + 4i) + (1 + i) = -4 + 11i through the interleaved double multiply-add route.
        vQNT_zvMulAdd (ad, bd, cd, 1);
        EXPECT_EQ (cd[0].re, -4.0);
        EXPECT_EQ (cd[0].im, 11.0);
    }
}
} // namespace
