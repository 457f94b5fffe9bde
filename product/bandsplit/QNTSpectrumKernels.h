#pragma once

/** Sums of products of packed half spectra for the partitioned convolver: for every bin b below
    bins (a multiple of 32), with each spectrum's real half first and its imaginary half bins
    further on,
        acc[b] + i acc[bins + b] = sum over p < count of x[p][b] k[p][b]   (complex products),
    accumulated from zero in the order of p, each step rounded as the vector library's split
    multiply-accumulate of the matching class rounds it, so every bin has the bits of count calls
    of that kernel on a cleared accumulator. Bin 0 packs two real values; it is computed here like
    any other and left for the caller to set apart. The sums stay in registers across the spectra,
    where the library's kernel loads and stores the accumulator once per spectrum.
    The AVX2 form rounds each multiply-add once (the fused classes), the SSE4.1 form twice and
    reads whole aligned vectors (every spectrum, kernel and acc at a multiple of 16 bytes). Any
    thread; allocates nothing. Includes nothing, so that the forms' sources compile no inline
    function the rest of the program shares.
*/
struct QNTSpectrumKernels
{
    static void sumProductsAVX2 (float const* const* x, float const* const* k, unsigned count, float* acc,
                                 unsigned bins) noexcept;
    static void sumProductsSSE41 (float const* const* x, float const* const* k, unsigned count, float* acc,
                                  unsigned bins) noexcept;
};
