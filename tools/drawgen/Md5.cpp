/*
 * Computes an MD5 digest over a padded copy of the input. The message is padded to whole 64-byte
 * chunks, and each chunk is mixed into four 32-bit state words over 64 steps. The final state is
 * printed as hexadecimal.
 */
#include "tools/drawgen/Md5.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace drawgen
{
std::string md5Hex (const std::string& bytes)
{
    static constexpr uint32_t shifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
    static const auto constants = []
    {
        std::array<uint32_t, 64> k{};
        for (size_t i = 0; i < 64; ++i)
            k[i] = static_cast<uint32_t> (std::floor (std::fabs (std::sin (double (i + 1))) * 4294967296.0));
        return k;
    }();

    std::string message = bytes;
    const uint64_t bitLength = uint64_t (bytes.size()) * 8;
    message.push_back (char (0x80));
    // Padding appends 0x80, then zeros up to 56 bytes past a chunk boundary, then the bit length
    // in eight little-endian bytes. For example, 3 input bytes fill one 64-byte chunk, while 56
    // bytes need two.
    while (message.size() % 64 != 56)
        message.push_back (0);
    for (int i = 0; i < 8; ++i)
        message.push_back (char ((bitLength >> (8 * i)) & 0xFF));

    uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    const auto rotate = [] (uint32_t x, uint32_t c) { return (x << c) | (x >> (32 - c)); };

    for (size_t chunk = 0; chunk < message.size(); chunk += 64)
    {
        uint32_t w[16];
        for (size_t i = 0; i < 16; ++i)
        {
            w[i] = 0;
            for (size_t b = 0; b < 4; ++b)
                w[i] |= uint32_t (static_cast<unsigned char> (message[chunk + i * 4 + b])) << (8 * b);
        }

        uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
        for (uint32_t i = 0; i < 64; ++i)
        {
            uint32_t f, g;
            // Steps 0–15, 16–31, 32–47 and 48–63 each use their own mixing function and word order
            // g. Every shift is between 4 and 23, so the rotation's right shift stays below 32.
            if (i < 16)
                f = (b & c) | (~b & d), g = i;
            else if (i < 32)
                f = (d & b) | (~d & c), g = (5 * i + 1) % 16;
            else if (i < 48)
                f = b ^ c ^ d, g = (3 * i + 5) % 16;
            else
                f = c ^ (b | ~d), g = (7 * i) % 16;

            f += a + constants[i] + w[g];
            a = d, d = c, c = b;
            b += rotate (f, shifts[i]);
        }
        h[0] += a, h[1] += b, h[2] += c, h[3] += d;
    }

    std::string hex;
    char digits[3];
    // Each state word is printed low byte first, starting with h[0], giving 16 bytes as 32 digits.
    for (auto word : h)
        for (int i = 0; i < 4; ++i)
        {
            std::snprintf (digits, sizeof digits, "%02x", (word >> (8 * i)) & 0xFF);
            hex += digits;
        }
    return hex;
}
} // namespace drawgen
