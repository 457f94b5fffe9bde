#pragma once

// The reference the FFT tests measure against: a direct DFT in double with exactly reduced angles,
// its norm, and random input data.

#include <cmath>
#include <complex>
#include <cstddef>
#include <random>
#include <vector>

namespace corvane_test
{
/** sum over j of x[j] e^(sign 2 pi i jk / n), in double with exactly reduced angles. */
inline std::complex<double> directBin (const std::vector<std::complex<double>>& x, std::size_t k, int sign)
{
    const std::size_t n = x.size();
    const double pi = 3.14159265358979323846;
    std::complex<double> sum = 0.0;
    for (std::size_t j = 0; j < n; ++j)
    {
        const double angle = 2.0 * pi * static_cast<double> ((j * k) % n) / static_cast<double> (n);
        sum += x[j] * std::complex<double> (std::cos (angle), sign * std::sin (angle));
    }
    return sum;
}

/** The Euclidean norm of x. */
inline double norm2 (const std::vector<std::complex<double>>& x)
{
    double s = 0.0;
    for (const auto& v : x)
        s += std::norm (v);
    return std::sqrt (s);
}

/** n values drawn uniformly from [-1, 1). */
template <typename T> std::vector<T> randomValues (std::size_t n, std::mt19937& rng)
{
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    std::vector<T> v (n);
    for (auto& x : v)
        x = static_cast<T> (dist (rng));
    return v;
}
} // namespace corvane_test
