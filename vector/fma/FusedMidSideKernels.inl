// The fused crossfade. Included inside a fused class's namespace after FMALanes.h and
// ElementwiseShape.inl; includes nothing itself.
//
// The vector body and the tail take different sequences of steps on purpose, so a result depends on
// where its element falls: with a weight of 1 the body gives (a + b) - b and the tail b + (a - b).

namespace fused_crossfade_detail
{
/** vCrossfade's vector body takes two vectors per step; the split is at a multiple of 2L. */
constexpr unsigned int crossfadeBlockVectors = 2;

/** Body: r = a * f + b, then r - b * f, each fused. Tail: b + (f * a - (f * b)), the inner product rounded. */
struct CrossfadeSteps
{
    template <typename V> V operator() (V a, V b, V f) const { return fnma (b, f, fma (a, f, b)); }
    float operator() (float a, float b, float f) const { return b + fms (f, a, f * b); }
    double operator() (double a, double b, double f) const { return b + fms (f, a, f * b); }
};
} // namespace fused_crossfade_detail

/** out = b + f (a - b), arranged as the body or the tail steps above. out may be a, b or f:
    a step reads all its inputs before it stores.
*/
template <typename T> inline void fusedCrossfadeKernel (const T* a, const T* b, const T* f, T* out, unsigned int n)
{
    using namespace fused_crossfade_detail;
    mapTernary<crossfadeBlockVectors> (a, b, f, out, n, CrossfadeSteps{});
}
