// The 256-bit lane operations shared by the AVX and the fused (AVX+FMA, AVX2+FMA) classes.
// Included inside each implementation's own namespace, never on its own, so every class still
// compiles its own copy with its own instruction-set flags and nothing is shared at link time.

template <typename T> struct Lanes;

/** float lanes: 8 per vector, 32-byte alignment. */
template <> struct Lanes<float>
{
    using V = __m256;
    static constexpr unsigned int count = 8;
    static constexpr unsigned int alignment = 32;
    static V load (const float* p) { return _mm256_load_ps (p); }
    static V loadu (const float* p) { return _mm256_loadu_ps (p); }
    static void store (float* p, V v) { _mm256_store_ps (p, v); }
    static void storeu (float* p, V v) { _mm256_storeu_ps (p, v); }
    static V set1 (float x) { return _mm256_set1_ps (x); }
    static V zero() { return _mm256_setzero_ps(); }
};

/** double lanes: 4 per vector, 32-byte alignment. */
template <> struct Lanes<double>
{
    using V = __m256d;
    static constexpr unsigned int count = 4;
    static constexpr unsigned int alignment = 32;
    static V load (const double* p) { return _mm256_load_pd (p); }
    static V loadu (const double* p) { return _mm256_loadu_pd (p); }
    static void store (double* p, V v) { _mm256_store_pd (p, v); }
    static void storeu (double* p, V v) { _mm256_storeu_pd (p, v); }
    static V set1 (double x) { return _mm256_set1_pd (x); }
    static V zero() { return _mm256_setzero_pd(); }
};

/** True when the address is a multiple of this implementation's alignment. */
inline bool isAligned (const void* p) { return (reinterpret_cast<std::uintptr_t> (p) & (32u - 1u)) == 0; }

inline __m256 add (__m256 a, __m256 b) { return _mm256_add_ps (a, b); }
inline __m256d add (__m256d a, __m256d b) { return _mm256_add_pd (a, b); }
inline float add (float a, float b) { return a + b; }
inline double add (double a, double b) { return a + b; }
inline __m256 sub (__m256 a, __m256 b) { return _mm256_sub_ps (a, b); }
inline __m256d sub (__m256d a, __m256d b) { return _mm256_sub_pd (a, b); }
inline float sub (float a, float b) { return a - b; }
inline double sub (double a, double b) { return a - b; }
inline __m256 mul (__m256 a, __m256 b) { return _mm256_mul_ps (a, b); }
inline __m256d mul (__m256d a, __m256d b) { return _mm256_mul_pd (a, b); }
inline float mul (float a, float b) { return a * b; }
inline double mul (double a, double b) { return a * b; }
inline __m256 div (__m256 a, __m256 b) { return _mm256_div_ps (a, b); }
inline __m256d div (__m256d a, __m256d b) { return _mm256_div_pd (a, b); }
inline float div (float a, float b) { return a / b; }
inline double div (double a, double b) { return a / b; }

// max(a, b) is a when a > b, else b; min(a, b) is a when a < b, else b: the second operand wins ties and NaN.
inline __m256 max (__m256 a, __m256 b) { return _mm256_max_ps (a, b); }
inline __m256d max (__m256d a, __m256d b) { return _mm256_max_pd (a, b); }
inline float max (float a, float b) { return a > b ? a : b; }
inline double max (double a, double b) { return a > b ? a : b; }
inline __m256 min (__m256 a, __m256 b) { return _mm256_min_ps (a, b); }
inline __m256d min (__m256d a, __m256d b) { return _mm256_min_pd (a, b); }
inline float min (float a, float b) { return a < b ? a : b; }
inline double min (double a, double b) { return a < b ? a : b; }

inline __m256 bitAnd (__m256 a, __m256 b) { return _mm256_and_ps (a, b); }
inline __m256d bitAnd (__m256d a, __m256d b) { return _mm256_and_pd (a, b); }
inline __m256 bitOr (__m256 a, __m256 b) { return _mm256_or_ps (a, b); }
inline __m256d bitOr (__m256d a, __m256d b) { return _mm256_or_pd (a, b); }
inline __m256 bitXor (__m256 a, __m256 b) { return _mm256_xor_ps (a, b); }
inline __m256d bitXor (__m256d a, __m256d b) { return _mm256_xor_pd (a, b); }
inline __m256 bitAndNot (__m256 a, __m256 b) { return _mm256_andnot_ps (a, b); }
inline __m256d bitAndNot (__m256d a, __m256d b) { return _mm256_andnot_pd (a, b); }

// Sign-bit operations: abs clears it, neg flips it (so neg(0) is -0).
inline __m256 abs (__m256 a) { return _mm256_andnot_ps (_mm256_set1_ps (-0.0f), a); }
inline __m256d abs (__m256d a) { return _mm256_andnot_pd (_mm256_set1_pd (-0.0), a); }
inline float abs (float a) { return std::fabs (a); }
inline double abs (double a) { return std::fabs (a); }
inline __m256 neg (__m256 a) { return _mm256_xor_ps (_mm256_set1_ps (-0.0f), a); }
inline __m256d neg (__m256d a) { return _mm256_xor_pd (_mm256_set1_pd (-0.0), a); }
inline float neg (float a) { return -a; }
inline double neg (double a) { return -a; }
inline __m256 sqrt (__m256 a) { return _mm256_sqrt_ps (a); }
inline __m256d sqrt (__m256d a) { return _mm256_sqrt_pd (a); }
inline float sqrt (float a) { return std::sqrt (a); }
inline double sqrt (double a) { return std::sqrt (a); }

// Rounding without touching MXCSR's rounding mode.
inline __m256 floor (__m256 a) { return _mm256_round_ps (a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
inline __m256d floor (__m256d a) { return _mm256_round_pd (a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
inline __m256 ceil (__m256 a) { return _mm256_round_ps (a, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC); }
inline __m256d ceil (__m256d a) { return _mm256_round_pd (a, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC); }
inline __m256 trunc (__m256 a) { return _mm256_round_ps (a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
inline __m256d trunc (__m256d a) { return _mm256_round_pd (a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
inline __m256 roundEven (__m256 a) { return _mm256_round_ps (a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
inline __m256d roundEven (__m256d a) { return _mm256_round_pd (a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
inline float floor (float a) { return std::floor (a); }
inline double floor (double a) { return std::floor (a); }
inline float ceil (float a) { return std::ceil (a); }
inline double ceil (double a) { return std::ceil (a); }
inline float trunc (float a) { return std::trunc (a); }
inline double trunc (double a) { return std::trunc (a); }
/** Round half to even (assumes the default rounding mode in the scalar twin). */
inline float roundEven (float a) { return std::nearbyint (a); }
inline double roundEven (double a) { return std::nearbyint (a); }

// Comparisons give all-ones lanes where true (vector) or a bool (scalar twin); unordered is false,
// except for cmpNEQ, which is true when either operand is NaN.
inline __m256 cmpLT (__m256 a, __m256 b) { return _mm256_cmp_ps (a, b, _CMP_LT_OQ); }
inline __m256d cmpLT (__m256d a, __m256d b) { return _mm256_cmp_pd (a, b, _CMP_LT_OQ); }
inline bool cmpLT (float a, float b) { return a < b; }
inline bool cmpLT (double a, double b) { return a < b; }
inline __m256 cmpLE (__m256 a, __m256 b) { return _mm256_cmp_ps (a, b, _CMP_LE_OQ); }
inline __m256d cmpLE (__m256d a, __m256d b) { return _mm256_cmp_pd (a, b, _CMP_LE_OQ); }
inline bool cmpLE (float a, float b) { return a <= b; }
inline bool cmpLE (double a, double b) { return a <= b; }
inline __m256 cmpGT (__m256 a, __m256 b) { return _mm256_cmp_ps (a, b, _CMP_GT_OQ); }
inline __m256d cmpGT (__m256d a, __m256d b) { return _mm256_cmp_pd (a, b, _CMP_GT_OQ); }
inline bool cmpGT (float a, float b) { return a > b; }
inline bool cmpGT (double a, double b) { return a > b; }
inline __m256 cmpGE (__m256 a, __m256 b) { return _mm256_cmp_ps (a, b, _CMP_GE_OQ); }
inline __m256d cmpGE (__m256d a, __m256d b) { return _mm256_cmp_pd (a, b, _CMP_GE_OQ); }
inline bool cmpGE (float a, float b) { return a >= b; }
inline bool cmpGE (double a, double b) { return a >= b; }
inline __m256 cmpEQ (__m256 a, __m256 b) { return _mm256_cmp_ps (a, b, _CMP_EQ_OQ); }
inline __m256d cmpEQ (__m256d a, __m256d b) { return _mm256_cmp_pd (a, b, _CMP_EQ_OQ); }
inline bool cmpEQ (float a, float b) { return a == b; }
inline bool cmpEQ (double a, double b) { return a == b; }
inline __m256 cmpNEQ (__m256 a, __m256 b) { return _mm256_cmp_ps (a, b, _CMP_NEQ_UQ); }
inline __m256d cmpNEQ (__m256d a, __m256d b) { return _mm256_cmp_pd (a, b, _CMP_NEQ_UQ); }
inline bool cmpNEQ (float a, float b) { return a != b; }
inline bool cmpNEQ (double a, double b) { return a != b; }

/** Lane-wise choice: whereTrue where the mask is set, else whereFalse. */
inline __m256 select (__m256 mask, __m256 whereTrue, __m256 whereFalse)
{
    return _mm256_blendv_ps (whereFalse, whereTrue, mask);
}
inline __m256d select (__m256d mask, __m256d whereTrue, __m256d whereFalse)
{
    return _mm256_blendv_pd (whereFalse, whereTrue, mask);
}
inline float select (bool mask, float whereTrue, float whereFalse) { return mask ? whereTrue : whereFalse; }
inline double select (bool mask, double whereTrue, double whereFalse) { return mask ? whereTrue : whereFalse; }

/** The double table entries at whole[l] and whole[l] + 1 for each lane (the second repeats the
    first at the last entry), whole holding integral values in 0 … last. Each lane's two entries are
    one 16-byte load and the four pairs are transposed in registers. Filling the lanes one by one
    instead makes GCC 12 move a lane with the register form of vmovq (VEX 66 0F D6), which
    valgrind 3.19 cannot decode, so memcheck and callgrind stopped at the first lookup.
*/
inline void tableEntryPairs (const double* table, __m256d whole, unsigned int last, __m256d& lower, __m256d& upper)
{
    if (last == 0)
    {
        lower = upper = _mm256_set1_pd (table[0]);
        return;
    }

    // A lane at the last entry loads the pair that ends there and takes its upper half for both.
    const __m256d lastV = _mm256_set1_pd (static_cast<double> (last));
    const __m128i k = _mm256_cvttpd_epi32 (_mm256_min_pd (whole, _mm256_set1_pd (static_cast<double> (last - 1))));
    const __m128d p0 = _mm_loadu_pd (table + _mm_cvtsi128_si32 (k));
    const __m128d p1 = _mm_loadu_pd (table + _mm_extract_epi32 (k, 1));
    const __m128d p2 = _mm_loadu_pd (table + _mm_extract_epi32 (k, 2));
    const __m128d p3 = _mm_loadu_pd (table + _mm_extract_epi32 (k, 3));
    const __m256d evenLanes = _mm256_insertf128_pd (_mm256_castpd128_pd256 (p0), p2, 1);
    const __m256d oddLanes = _mm256_insertf128_pd (_mm256_castpd128_pd256 (p1), p3, 1);
    upper = _mm256_unpackhi_pd (evenLanes, oddLanes);
    lower =
        _mm256_blendv_pd (_mm256_unpacklo_pd (evenLanes, oddLanes), upper, _mm256_cmp_pd (whole, lastV, _CMP_GE_OQ));
}
