// Writes product/colour/QNT0007Tables.cpp, the colour stage's two transfer curves, to stdout:
//     corvane-tablegen > product/colour/QNT0007Tables.cpp
// Each curve is a shape-preserving cubic through its anchor points (monotone between anchors, so a
// monotone set of anchors gives a monotone curve), sampled at the table's grid. Where an anchor
// falls between two grid points, both neighbours are moved by the same tiny amount so that linear
// interpolation of the table returns the anchor's value.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
struct Anchor
{
    double x;
    double y;
};

struct Curve
{
    const char* name;
    unsigned size;
    double scale;
    double offset;
    std::vector<Anchor> anchors;
    bool slopeOneAtZero;
};

// Derivatives at the anchors for a monotone piecewise cubic (weighted harmonic means inside,
// limited one-sided estimates at the ends, 0 at local extrema).
std::vector<double> anchorSlopes (const std::vector<Anchor>& a)
{
    const auto count = a.size();
    std::vector<double> h (count - 1), secant (count - 1), d (count, 0.0);

    for (size_t k = 0; k + 1 < count; ++k)
    {
        h[k] = a[k + 1].x - a[k].x;
        secant[k] = (a[k + 1].y - a[k].y) / h[k];
    }

    for (size_t k = 1; k + 1 < count; ++k)
    {
        if (secant[k - 1] * secant[k] <= 0.0)
            continue;

        const double w1 = 2.0 * h[k] + h[k - 1];
        const double w2 = h[k] + 2.0 * h[k - 1];
        d[k] = (w1 + w2) / (w1 / secant[k - 1] + w2 / secant[k]);
    }

    const auto endSlope = [] (double h0, double h1, double s0, double s1)
    {
        double e = ((2.0 * h0 + h1) * s0 - h0 * s1) / (h0 + h1);

        if (e * s0 <= 0.0)
            return 0.0;

        if (s0 * s1 <= 0.0 && std::abs (e) > 3.0 * std::abs (s0))
            return 3.0 * s0;

        return e;
    };

    d[0] = endSlope (h[0], h[1], secant[0], secant[1]);
    d[count - 1] = endSlope (h[count - 2], h[count - 3], secant[count - 2], secant[count - 3]);
    return d;
}

double evaluate (const std::vector<Anchor>& a, const std::vector<double>& d, double x)
{
    size_t k = 0;

    while (k + 2 < a.size() && x > a[k + 1].x)
        ++k;

    const double h = a[k + 1].x - a[k].x;
    const double t = (x - a[k].x) / h;
    const double t2 = t * t;
    const double t3 = t2 * t;

    return (2.0 * t3 - 3.0 * t2 + 1.0) * a[k].y + (t3 - 2.0 * t2 + t) * h * d[k] + (-2.0 * t3 + 3.0 * t2) * a[k + 1].y +
           (t3 - t2) * h * d[k + 1];
}

// The same arithmetic as the table lookup: p = x * scale + offset, j = trunc (p), linear blend.
double lookup (const std::vector<double>& table, const Curve& curve, double x)
{
    const double p = x * curve.scale + curve.offset;
    const auto j = static_cast<unsigned> (p);

    if (j + 1 >= table.size())
        return table.back();

    return table[j] + (p - static_cast<double> (j)) * (table[j + 1] - table[j]);
}

std::vector<double> build (const Curve& curve)
{
    auto d = anchorSlopes (curve.anchors);

    if (curve.slopeOneAtZero)
        for (size_t k = 0; k < curve.anchors.size(); ++k)
            if (curve.anchors[k].x == 0.0)
                d[k] = 1.0;

    std::vector<double> table (curve.size);

    for (unsigned j = 0; j < curve.size; ++j)
        table[j] = evaluate (curve.anchors, d, (static_cast<double> (j) - curve.offset) / curve.scale);

    for (const auto& anchor : curve.anchors)
    {
        const double p = anchor.x * curve.scale + curve.offset;
        const auto j = static_cast<unsigned> (p);

        if (static_cast<double> (j) == p)
        {
            table[j] = anchor.y;
            continue;
        }

        const double shift = anchor.y - lookup (table, curve, anchor.x);
        table[j] += shift;
        table[j + 1] += shift;
    }

    return table;
}

bool check (const std::vector<double>& table, const Curve& curve)
{
    for (const auto& anchor : curve.anchors)
        if (std::abs (lookup (table, curve, anchor.x) - anchor.y) > 1.0e-14)
            return false;

    // Rising up to the anchor at 0, and for the first curve beyond it too; the second curve falls
    // after 0.
    const auto zero = static_cast<unsigned> (curve.offset);

    for (unsigned j = 1; j < table.size(); ++j)
    {
        const bool rises = curve.slopeOneAtZero || j <= zero;

        if (rises ? table[j] <= table[j - 1] : table[j] > table[j - 1])
            return false;
    }

    return true;
}

void print (const std::vector<double>& table, const char* name)
{
    std::printf ("const double QNT0007Tables::%s[%zu] = {\n", name, table.size());

    for (size_t j = 0; j < table.size(); ++j)
        std::printf ("%s%.17g,%s", j % 4 == 0 ? "    " : " ", table[j],
                     j % 4 == 3 || j + 1 == table.size() ? "\n" : "");

    std::printf ("};\n");
}
} // namespace

int main()
{
    const Curve t1{"t1",
                   2047,
                   255.75,
                   1023.0,
                   {{-4.0, -1.22816021625802},
                    {-2.0, -1.15144127169786},
                    {-1.0, -0.88622560139787},
                    {-0.5, -0.49495288318390},
                    {0.0, 0.0},
                    {0.5, 0.49983750243424},
                    {1.0, 0.94139376411488},
                    {2.0, 1.10822379038734},
                    {4.0, 1.11881848703274}},
                   true};

    const Curve t2{"t2",
                   4095,
                   127.9375,
                   2047.0,
                   {{-16.0, -1.51006657018876},
                    {-8.0, -0.38973918248671},
                    {-4.0, -0.08543169251459},
                    {-1.0, -0.00134931135138},
                    {0.0, 0.0},
                    {1.0, -0.02095416225518},
                    {4.0, -0.25056974095610},
                    {8.0, -0.88369250968869},
                    {16.0, -3.14058651369354}},
                   false};

    const auto table1 = build (t1);
    const auto table2 = build (t2);

    if (!check (table1, t1) || !check (table2, t2))
    {
        std::fprintf (stderr, "corvane-tablegen: a curve misses an anchor or its shape\n");
        return EXIT_FAILURE;
    }

    std::printf ("// Generated by tools/tablegen; do not edit. To regenerate:\n"
                 "//     corvane-tablegen > product/colour/QNT0007Tables.cpp\n\n"
                 "#include \"product/colour/QNT0007Tables.h\"\n\n"
                 "// clang-format off\n");
    print (table1, "t1");
    std::printf ("\n");
    print (table2, "t2");
    std::printf ("// clang-format on\n");
    return EXIT_SUCCESS;
}
