#!/usr/bin/python3
"""Makes the three fonts built into the plug-in and the two fallback fonts installed beside it,
byte for byte the same on every run:

    QntNumbersCompressed.ttf  numbers and symbols (font ids 3 to 5): digits, signs and the letters
                              of unit texts from a static instance of Roboto Flex; proportional
                              digits by default, 'tnum' tabular digits, 'ss01' narrow digits,
                              'kern' pairs; unit glyphs and icons drawn here.
    PluginSymbols.otf         plugin symbols (font id 6, CFF): eight icons on A-G and a.
    CustomEmbedFont.ttf       the custom font (font id 12): a variable TrueType font on 'wght'
                              (300-900, default 400) made from three Roboto Flex instances.
    NativeNamesCJK.otf        fallback for the Korean, Japanese and Chinese names of the language
    NativeNamesArabic.ttf     menu and for the Arabic one: exactly the characters of those names that
                              the text font lacks, cut from Debian's Noto fonts (fonts-noto-cjk,
                              fonts-noto-core), so the menu shows them on machines without any CJK or
                              Arabic font. Two files because the sources differ in outline format (CFF
                              against TrueType) and the Arabic one keeps its own joining and mark
                              tables; merging would mean converting outlines and layout tables.

Run from the repository root with Debian's fontTools (python3-fonttools 4.38):

    /usr/bin/python3 tools/fonts/make-embedded-fonts.py resources/fonts

then embed the first three as bytes (resources/fonts/README.md gives the commands). Their outlines
come from resources/fonts/RobotoFlex-latin-standard.ttf (OFL) or are drawn by this script; the
fallback fonts' from the Noto fonts (OFL, resources/fonts/Noto-OFL.txt).
"""

import codecs
import math
import os
import re
import sys
from array import array

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.pens.boundsPen import BoundsPen
from fontTools.fontBuilder import FontBuilder
from fontTools import subset
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._c_m_a_p import cmap_format_4
from fontTools.ttLib.tables import ttProgram
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphCoordinates
from fontTools.ttLib.tables.TupleVariation import TupleVariation
from fontTools.varLib import instancer

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SOURCE = os.path.join(ROOT, "resources", "fonts", "RobotoFlex-latin-standard.ttf")
UPM = 2048
CAP = 1456  # Roboto Flex's cap height; icons are centred on half of it
MIDDLE = CAP / 2
# Fixed dates (head.created, head.modified) so the files do not change from run to run.
TIMESTAMP = 0x00000000E1A3A380  # 2023-01-01 00:00:00 UTC in seconds since 1904


def instance(**axes):
    font = TTFont(SOURCE)
    location = {"opsz": 14, "wght": 400, "wdth": 100, "slnt": 0}
    location.update(axes)
    return instancer.instantiateVariableFont(font, location)


class Shape:
    """TrueType contours (points, on-curve flags, contour ends) that can be moved and merged."""

    def __init__(self, points=None, flags=None, ends=None, advance=0):
        self.points = points or []
        self.flags = flags or []
        self.ends = ends or []
        self.advance = advance

    @staticmethod
    def of(font, char):
        name = font.getBestCmap()[ord(char)]
        glyf = font["glyf"]
        coords, ends, flags = glyf[name].getCoordinates(glyf)
        return Shape([tuple(p) for p in coords], [f & 1 for f in flags], list(ends), font["hmtx"][name][0])

    @staticmethod
    def text(font, text, scale=1.0, dx=0.0, dy=0.0, tracking=0.0):
        """The glyphs of a short text set one after the other, scaled about the origin."""
        out = Shape()
        x = 0.0
        for char in text:
            glyph = Shape.of(font, char)
            out.add(glyph.transformed(scale, 0, 0, scale, dx + x * scale, dy))
            x += glyph.advance + tracking
        out.advance = x * scale
        return out

    def add(self, other):
        base = len(self.points)
        self.points += other.points
        self.flags += other.flags
        self.ends += [e + base for e in other.ends]
        return self

    def contour(self, points, clockwise=True):
        """A polygon, turned so that outer shapes run clockwise and holes counter-clockwise."""
        area = sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]))
        if (area < 0) != clockwise:
            points = points[::-1]
        return self.add(Shape(list(points), [1] * len(points), [len(points) - 1]))

    def transformed(self, a, b, c, d, dx, dy):
        points = [(a * x + c * y + dx, b * x + d * y + dy) for x, y in self.points]
        return Shape(points, list(self.flags), list(self.ends), self.advance)

    def glyph(self):
        g = Glyph()
        if not self.points:
            g.numberOfContours = 0
            return g
        g.numberOfContours = len(self.ends)
        g.coordinates = GlyphCoordinates([(round(x), round(y)) for x, y in self.points])
        g.endPtsOfContours = list(self.ends)
        g.flags = array("B", self.flags)
        g.program = ttProgram.Program()
        g.program.fromBytecode(b"")
        return g

    def xmin(self):
        return min((round(x) for x, _ in self.points), default=0)


# --- Drawing helpers: polygons in font units, y up ---------------------------------------------


def circle_points(cx, cy, r, steps=32, start=0.0, end=2 * math.pi):
    n = max(2, steps)
    return [(cx + r * math.cos(start + (end - start) * i / n), cy + r * math.sin(start + (end - start) * i / n))
            for i in range(n + (0 if end - start >= 2 * math.pi else 1))]


def disc(s, cx, cy, r):
    return s.contour(circle_points(cx, cy, r))


def ring(s, cx, cy, r, width):
    s.contour(circle_points(cx, cy, r))
    return s.contour(circle_points(cx, cy, r - width), clockwise=False)


def bar(s, x0, y0, x1, y1, width):
    """A straight stroke from (x0, y0) to (x1, y1)."""
    length = math.hypot(x1 - x0, y1 - y0)
    nx, ny = -(y1 - y0) / length * width / 2, (x1 - x0) / length * width / 2
    return s.contour([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)])


def polyline(s, points, width):
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        bar(s, x0, y0, x1, y1, width)
    for x, y in points[1:-1]:
        disc(s, x, y, width / 2)
    return s


def arc(s, cx, cy, r, width, start, end, steps=24):
    outer = circle_points(cx, cy, r + width / 2, steps, start, end)
    inner = circle_points(cx, cy, r - width / 2, steps, start, end)
    return s.contour(outer + inner[::-1])


def triangle(s, points):
    return s.contour(list(points))


def rect(s, x0, y0, x1, y1):
    return s.contour([(x0, y0), (x0, y1), (x1, y1), (x1, y0)])


def frame(s, x0, y0, x1, y1, width):
    rect(s, x0, y0, x1, y1)
    return s.contour([(x0 + width, y0 + width), (x0 + width, y1 - width), (x1 - width, y1 - width),
                      (x1 - width, y0 + width)], clockwise=False)


# --- Icons of the numbers-and-symbols font, on a 1600-unit advance centred on half the cap height --

W = 1600
NARROW_SCALE = 0.82
CX = W / 2
STROKE = 150


def icon_gear():
    s = Shape()
    for k in range(8):
        a = k * math.pi / 4
        c, d = math.cos(a), math.sin(a)
        bar(s, CX + 380 * c, MIDDLE + 380 * d, CX + 640 * c, MIDDLE + 640 * d, 200)
    return ring(s, CX, MIDDLE, 500, 260)


def icon_curved_arrow(mirror):
    s = Shape()
    arc(s, CX, MIDDLE - 100, 440, STROKE, math.radians(-30), math.radians(180))
    triangle(s, [(CX - 640, MIDDLE - 60), (CX - 240, MIDDLE - 60), (CX - 440, MIDDLE - 400)])
    return s.transformed(-1, 0, 0, 1, W, 0) if mirror else s


def icon_disclosure(expanded):
    if expanded:
        return triangle(Shape(), [(CX - 450, MIDDLE + 260), (CX + 450, MIDDLE + 260), (CX, MIDDLE - 300)])
    return triangle(Shape(), [(CX - 260, MIDDLE + 450), (CX - 260, MIDDLE - 450), (CX + 300, MIDDLE)])


def icon_menu():
    s = Shape()
    for dy in (-380, 0, 380):
        rect(s, CX - 560, MIDDLE + dy - 75, CX + 560, MIDDLE + dy + 75)
    return s


def icon_book():
    s = Shape()
    frame(s, CX - 640, MIDDLE - 520, CX - 40, MIDDLE + 520, 120)
    frame(s, CX + 40, MIDDLE - 520, CX + 640, MIDDLE + 520, 120)
    for dy in (-200, 60, 320):
        rect(s, CX - 520, MIDDLE + dy - 35, CX - 160, MIDDLE + dy + 35)
        rect(s, CX + 160, MIDDLE + dy - 35, CX + 520, MIDDLE + dy + 35)
    return s


def icon_globe():
    s = Shape()
    ring(s, CX, MIDDLE, 620, 120)
    # the meridian: an ellipse ring inside the outline
    s.contour([(CX + 260 * math.cos(t), MIDDLE + 560 * math.sin(t)) for t in
               (2 * math.pi * i / 32 for i in range(32))])
    s.contour([(CX + 150 * math.cos(t), MIDDLE + 540 * math.sin(t)) for t in
               (2 * math.pi * i / 32 for i in range(32))], clockwise=False)
    rect(s, CX - 560, MIDDLE - 50, CX + 560, MIDDLE + 50)
    return s


def icon_link():
    s = Shape()
    ring(s, CX - 270, MIDDLE, 340, 120)
    ring(s, CX + 270, MIDDLE, 340, 120)
    return s


def icon_pulse():
    return polyline(Shape(), [(CX - 680, MIDDLE), (CX - 300, MIDDLE), (CX - 140, MIDDLE + 520),
                              (CX + 120, MIDDLE - 520), (CX + 300, MIDDLE), (CX + 680, MIDDLE)], STROKE)


def icon_reset():
    s = Shape()
    arc(s, CX, MIDDLE, 500, STROKE, math.radians(120), math.radians(420))
    triangle(s, [(CX - 440, MIDDLE + 640), (CX - 120, MIDDLE + 380), (CX - 500, MIDDLE + 200)])
    return s


def icon_midi():
    s = Shape()
    ring(s, CX, MIDDLE, 620, 120)
    for deg in (180, 135, 90, 45, 0):
        a = math.radians(deg)
        disc(s, CX + 360 * math.cos(a), MIDDLE + 360 * math.sin(a), 85)
    return rect(s, CX - 90, MIDDLE - 560, CX + 90, MIDDLE - 420)


def icon_ab_arrow(to_b):
    s = Shape()
    bar(s, CX - 600, MIDDLE, CX + 300, MIDDLE, STROKE)
    triangle(s, [(CX + 200, MIDDLE + 320), (CX + 650, MIDDLE), (CX + 200, MIDDLE - 320)])
    return s if to_b else s.transformed(-1, 0, 0, 1, W, 0)


def icon_grow(plus):
    """A plus or a minus: the same code point marks zooming in and making a new preset, so the
    glyph may not be a magnifier."""
    s = Shape()
    half = 170  # two pixels and more at the toolbars' 14 points, so the bars' cores are solid
    rect(s, CX - 560, MIDDLE - half, CX + 560, MIDDLE + half)
    if plus:
        rect(s, CX - half, MIDDLE - 560, CX + half, MIDDLE - half)
        rect(s, CX - half, MIDDLE + half, CX + half, MIDDLE + 560)
    return s


def icon_chevron(right, size=1.0):
    d = 1 if right else -1
    return polyline(Shape(), [(CX - d * 220 * size, MIDDLE + 520 * size), (CX + d * 220 * size, MIDDLE),
                              (CX - d * 220 * size, MIDDLE - 520 * size)], STROKE)


def icon_arrowhead(right):
    d = 1 if right else -1
    return triangle(Shape(), [(CX - d * 300, MIDDLE + 420), (CX + d * 340, MIDDLE), (CX - d * 300, MIDDLE - 420)])


def icon_close():
    s = Shape()
    bar(s, CX - 520, MIDDLE - 520, CX + 520, MIDDLE + 520, STROKE)
    return bar(s, CX - 520, MIDDLE + 520, CX + 520, MIDDLE - 520, STROKE)


def icon_times():
    s = Shape()
    bar(s, CX - 300, MIDDLE - 300, CX + 300, MIDDLE + 300, 140)
    return bar(s, CX - 300, MIDDLE + 300, CX + 300, MIDDLE - 300, 140)


def icon_star():
    points = []
    for k in range(10):
        a = math.pi / 2 + k * math.pi / 5
        r = 680 if k % 2 == 0 else 280
        points.append((CX + r * math.cos(a), MIDDLE - 40 + r * math.sin(a)))
    return triangle(Shape(), points)


def icon_placeholder():
    """Code points the product reserves without a meaning of their own: a small open square."""
    return frame(Shape(), CX - 300, MIDDLE - 300, CX + 300, MIDDLE + 300, 110)


def icon_check():
    return polyline(Shape(), [(CX - 560, MIDDLE + 20), (CX - 160, MIDDLE - 420), (CX + 600, MIDDLE + 620)], 220)


def icon_flat():
    s = Shape()
    rect(s, CX - 300, -40, CX - 180, CAP + 260)
    return s.add(Shape().contour([(CX - 240, 0), (CX + 300, 460), (CX + 200, 700), (CX - 240, 520),
                                  (CX - 240, 380), (CX + 100, 560), (CX + 140, 420), (CX - 240, 140)]))


def icon_sharp():
    s = Shape()
    rect(s, CX - 260, -160, CX - 150, CAP + 100)
    rect(s, CX + 150, -100, CX + 260, CAP + 160)
    bar(s, CX - 480, MIDDLE - 260, CX + 480, MIDDLE - 120, 150)
    return bar(s, CX - 480, MIDDLE + 220, CX + 480, MIDDLE + 360, 150)


def icon_increment():
    s = Shape()
    s.contour([(CX - 620, 0), (CX, CAP), (CX + 620, 0)])
    return s.contour([(CX - 400, 120), (CX, 1080), (CX + 400, 120)], clockwise=False)


UNITS = ["dB/Oct", "kHz", "Hz", "dB", "%", "s", "ms"]


def unit_glyph(font, text, scale, raise_to_cap, squeeze=1.0):
    """A unit text as one glyph: its letters scaled and set tight, on the baseline or hung from
    the cap height, condensed by `squeeze`."""
    set_text = Shape.text(font, text, scale, tracking=-20)
    shape = set_text.transformed(squeeze, 0, 0, 1, 0, 0)
    shape.advance = set_text.advance * squeeze
    top = max(y for _, y in shape.points)
    dy = CAP - top if raise_to_cap else 0
    out = shape.transformed(1, 0, 0, 1, 60 - shape.xmin(), dy)
    out.advance = round(shape.advance - shape.xmin() + 120)
    return out


def build_numbers(regular, narrow):
    glyphs = {".notdef": icon_placeholder(), "space": Shape(advance=480)}
    glyphs[".notdef"].advance = W
    cmap = {0x20: "space"}

    def take(char, name):
        glyphs[name] = Shape.of(regular, char)
        cmap[ord(char)] = name

    names = {"+": "plus", "-": "hyphen", ".": "period", "/": "slash", ":": "colon", "\u00b0": "degree"}
    for char, name in names.items():
        take(char, name)
    letters = "ABCDEFGIKLMNOPRSTUXabdefikmnoptux"
    for char in letters:
        take(char, char)
    digits = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]
    for n, name in enumerate(digits):
        tabular = Shape.of(regular, str(n))
        glyphs[name + ".tnum"] = tabular
        # The default digits are proportional: their own width and a fixed side bearing, so that
        # 'tnum' makes a visible difference.
        xmin = tabular.xmin()
        xmax = max(round(x) for x, _ in tabular.points)
        prop = tabular.transformed(1, 0, 0, 1, 70 - xmin, 0)
        prop.advance = xmax - xmin + 140
        glyphs[name] = prop
        cmap[0x30 + n] = name
        # Roboto Flex's width axis hardly narrows its digits, so the narrow cut is also condensed.
        narrow_digit = Shape.of(narrow, str(n))
        glyphs[name + ".ss01"] = narrow_digit.transformed(NARROW_SCALE, 0, 0, 1, 0, 0)
        glyphs[name + ".ss01"].advance = round(narrow_digit.advance * NARROW_SCALE)
    glyphs["thinspace"] = Shape(advance=UPM // 8)
    cmap[0x2009] = "thinspace"

    drawn = {
        0x2206: icon_increment(), 0x266D: icon_flat(), 0x266F: icon_sharp(), 0x2714: icon_check(),
        0xE104: icon_gear(), 0xE110: icon_curved_arrow(False), 0xE111: icon_curved_arrow(True),
        0xE113: icon_disclosure(True), 0xE114: icon_disclosure(False), 0xE118: icon_menu(),
        0xE11B: icon_book(), 0xE11C: icon_globe(), 0xE11D: icon_link(), 0xE11E: icon_pulse(),
        0xE11F: icon_reset(), 0xE120: icon_midi(), 0xE207: icon_ab_arrow(True), 0xE208: icon_ab_arrow(False),
        0xE23A: icon_grow(False), 0xE23B: icon_grow(True), 0xE238: icon_chevron(True, 0.6),
        0xE809: icon_times(), 0xE80A: icon_chevron(False), 0xE80B: icon_chevron(True),
        0xE80C: icon_arrowhead(False), 0xE80D: icon_arrowhead(True), 0xE906: icon_close(),
        0xE907: icon_star(), 0xE946: icon_close(),
    }
    for k, text in enumerate(UNITS):
        drawn[0xE800 + k] = unit_glyph(regular, text, 0.72, False)
        drawn[0xEB00 + k] = unit_glyph(regular, text, 0.56, True)
        drawn[0xEC00 + k] = unit_glyph(narrow, text, 0.72, False, NARROW_SCALE)
    drawn[0xE808] = unit_glyph(regular, "BPM", 0.72, False)
    reserved = [0xE100, 0xE112, 0xE115, 0xE119, 0xE11A, 0xE121, 0xE202, 0xE203, 0xE204, 0xE236, 0xE237, 0xE807]
    for code in reserved:
        drawn[code] = icon_placeholder()
    for code, shape in sorted(drawn.items()):
        if not shape.advance:
            shape.advance = W
        name = "uni%04X" % code
        glyphs[name] = shape
        cmap[code] = name

    kerning = [("T", "a", -160), ("T", "e", -160), ("T", "o", -160), ("T", "u", -120), ("P", "period", -220),
               ("T", "period", -200), ("F", "period", -200), ("L", "T", -200), ("A", "T", -120),
               ("k", "o", -40), ("seven", "period", -120), ("one", "one", -60)]
    features = """
languagesystem DFLT dflt;
languagesystem latn dflt;
@DIGITS = [%(digits)s];
feature tnum { sub @DIGITS by [%(tnum)s]; } tnum;
feature ss01 { sub @DIGITS by [%(ss01)s]; } ss01;
feature kern { %(kern)s } kern;
""" % {"digits": " ".join(digits), "tnum": " ".join(d + ".tnum" for d in digits),
       "ss01": " ".join(d + ".ss01" for d in digits),
       "kern": " ".join("pos %s %s %d;" % pair for pair in kerning)}
    return finish_ttf(glyphs, cmap, "Qnt Numbers Compressed", "QntNumbersCompressed-Regular", features)


def finish_ttf(glyphs, cmap, family, ps_name, features=None, fvar=None):
    order = [".notdef"] + sorted(name for name in glyphs if name != ".notdef")
    fb = FontBuilder(UPM, isTTF=True)
    fb.font.recalcTimestamp = False
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf({name: glyphs[name].glyph() for name in order})
    fb.setupHorizontalMetrics({name: (round(glyphs[name].advance), glyphs[name].xmin()) for name in order})
    fb.setupHorizontalHeader(ascent=1900, descent=-500)
    fb.setupNameTable({"familyName": family, "styleName": "Regular", "psName": ps_name,
                       "copyright": "Made for Corvane Limiter from Roboto Flex (SIL Open Font License 1.1)"})
    fb.setupOS2(sTypoAscender=1900, sTypoDescender=-500, usWinAscent=1900, usWinDescent=500,
                sCapHeight=CAP, sxHeight=1054, achVendID="QNTL")
    fb.setupPost()
    if fvar:
        fvar(fb, order)
    if features:
        addOpenTypeFeaturesFromString(fb.font, features)
    fb.font["head"].created = fb.font["head"].modified = TIMESTAMP
    return fb.font


# --- Plugin symbols: CFF outlines on A-G and a ----------------------------------------------------


def build_plugin_symbols():
    drawings = {
        "A": disc(Shape(), CX, MIDDLE, 560),
        "B": rect(Shape(), CX - 520, MIDDLE - 520, CX + 520, MIDDLE + 520),
        "C": triangle(Shape(), [(CX - 600, MIDDLE - 480), (CX, MIDDLE + 560), (CX + 600, MIDDLE - 480)]),
        "D": triangle(Shape(), [(CX, MIDDLE - 640), (CX - 600, MIDDLE), (CX, MIDDLE + 640), (CX + 600, MIDDLE)]),
        "E": ring(Shape(), CX, MIDDLE, 580, 160),
        "F": triangle(Shape(), [(CX - 600, MIDDLE + 480), (CX, MIDDLE - 560), (CX + 600, MIDDLE + 480)]),
        "G": rect(rect(Shape(), CX - 560, MIDDLE - 90, CX + 560, MIDDLE + 90), CX - 90, MIDDLE - 560, CX + 90,
                  MIDDLE + 560),
        "a": disc(Shape(), CX, MIDDLE, 220),
    }
    order = [".notdef"] + list(drawings)
    charstrings = {}
    for name in order:
        shape = drawings.get(name, icon_placeholder())
        pen = T2CharStringPen(W, None)
        start = 0
        for end in shape.ends:
            # PostScript outlines run the other way round from TrueType's.
            points = shape.points[start:end + 1][::-1]
            pen.moveTo(tuple(round(v) for v in points[0]))
            for point in points[1:]:
                pen.lineTo(tuple(round(v) for v in point))
            pen.closePath()
            start = end + 1
        charstrings[name] = pen.getCharString()
    fb = FontBuilder(UPM, isTTF=False)
    fb.font.recalcTimestamp = False
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({ord(name): name for name in drawings})
    fb.setupCFF("CorvanePluginSymbols-Regular", {"FullName": "Corvane Plugin Symbols"}, charstrings, {})
    metrics = {}
    for name in order:
        shape = drawings.get(name, icon_placeholder())
        metrics[name] = (W, shape.xmin())
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=1900, descent=-500)
    fb.setupNameTable({"familyName": "Corvane Plugin Symbols", "styleName": "Regular",
                       "psName": "CorvanePluginSymbols-Regular"})
    fb.setupOS2(sTypoAscender=1900, sTypoDescender=-500, usWinAscent=1900, usWinDescent=500,
                sCapHeight=CAP, achVendID="QNTL")
    fb.setupPost()
    fb.font["head"].created = fb.font["head"].modified = TIMESTAMP
    return fb.font


# --- The custom font: a variable font on 'wght' from three instances of the same outlines ---------

CUSTOM_CHARS = " ,.:;ABCDEFGHIJKLMNOPQRSTUVWXYZ\u201a\u201c\u201d\u201e"


def custom_shapes(font):
    shapes = {}
    for char in CUSTOM_CHARS:
        shapes[ord(char)] = Shape.of(font, char)
    i, j = Shape.of(font, "I"), Shape.of(font, "J")
    ij = Shape().add(i).add(j.transformed(1, 0, 0, 1, i.advance, 0))
    ij.advance = i.advance + j.advance
    shapes[0x132] = ij
    up, down = Shape.of(font, "\u2191"), Shape.of(font, "\u2193")
    shapes[0x2191], shapes[0x2193] = up, down
    # Left and right arrows: the up arrow turned a quarter about the centre of its outline, set
    # with the up arrow's side bearing on both sides.
    xs = [x for x, _ in up.points]
    ys = [y for _, y in up.points]
    bx, by = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
    bearing = min(xs)
    for code, sign in ((0x2190, 1), (0x2192, -1)):
        turned = up.transformed(0, sign, -sign, 0, bx + sign * by, by - sign * bx)
        turned = turned.transformed(1, 0, 0, 1, bearing - min(x for x, _ in turned.points), 0)
        turned.advance = round(max(ys) - min(ys) + 2 * bearing)
        shapes[code] = turned
    return shapes


def build_custom():
    light, regular, black = (custom_shapes(instance(wght=w)) for w in (300, 400, 900))
    glyphs = {".notdef": icon_placeholder()}
    glyphs[".notdef"].advance = W
    cmap = {}
    for code, shape in regular.items():
        name = "uni%04X" % code
        glyphs[name] = shape
        cmap[code] = name

    def variations(fb, order):
        fb.setupFvar([("wght", 300, 400, 900, "Weight")], [])
        deltas = {}
        for name in order:
            if name == ".notdef":
                continue
            code = int(name[3:], 16)
            base = regular[code]
            entries = []
            for master, region in ((light[code], {"wght": (-1.0, -1.0, 0.0)}),
                                   (black[code], {"wght": (0.0, 1.0, 1.0)})):
                moved = [(round(mx - bx), round(my - by)) for (mx, my), (bx, by) in zip(master.points, base.points)]
                # the four phantom points: only the advance moves
                moved += [(0, 0), (round(master.advance - base.advance), 0), (0, 0), (0, 0)]
                if any(moved):
                    entries.append(TupleVariation(region, moved))
            if entries:
                deltas[name] = entries
        fb.setupGvar(deltas)

    return finish_ttf(glyphs, cmap, "Corvane Custom", "CorvaneCustom-Regular", fvar=variations)


# --- Fallback fonts for the native language names ---------------------------------------------

MENUS_SOURCE = os.path.join(ROOT, "framework", "editor", "menus", "KVXEditorMenus.cpp")
CONSTANTS_SOURCE = os.path.join(ROOT, "product", "parameters", "QNT0007Constants.h")
NOTO_CJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
NOTO_ARABIC = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"
# Faces of NotoSansCJK-Regular.ttc. They share one glyph set but map some characters to their
# region's own forms (繁, 體, 語, 本 and 文 differ), so each name takes its glyphs from its region.
CJK_JP, CJK_KR, CJK_SC, CJK_TC = 0, 1, 2, 3
# Language value -> where its name's glyphs come from, for every offered language whose name the
# text font cannot draw. A new such language without an entry stops the script.
NATIVE_NAME_SOURCES = {1: ("cjk", CJK_KR), 2: ("cjk", CJK_JP), 8: ("cjk", CJK_SC), 9: ("cjk", CJK_TC),
                       7: ("arabic", None)}


def c_string_literals(code):
    """The C string literals of a piece of source, each as raw escaped text."""
    return re.findall(r'"((?:[^"\\]|\\.)*)"', code)


def native_names():
    """Language value -> native name, read from the language menu's table in the editor."""
    source = open(MENUS_SOURCE, encoding="utf-8").read()
    body = re.search(r"nativeLanguageName\s*\(int language\)\s*\{.*?names\[\]\s*=\s*\{(.*?)\};", source, re.S)
    if body is None:
        sys.exit("make-embedded-fonts.py: no native name table in " + MENUS_SOURCE)
    code = re.sub(r"//[^\n]*", "", body.group(1))
    names = []
    # Adjacent literals form one name; a comma outside a literal ends it.
    for item in re.findall(r'((?:\s*"(?:[^"\\]|\\.)*")+)\s*,?', code):
        raw = "".join(c_string_literals(item))
        names.append(codecs.escape_decode(raw.encode("ascii"))[0].decode("utf-8"))
    constants = open(CONSTANTS_SOURCE, encoding="utf-8").read()
    offered = re.search(r"offeredLanguages\s*\{([^}]*)\}", constants)
    if offered is None:
        sys.exit("make-embedded-fonts.py: no offered languages in " + CONSTANTS_SOURCE)
    return {int(v): names[int(v)] for v in offered.group(1).split(",")}


def characters_to_cover():
    """(source, face) -> the characters of the offered names that the text font has no glyph for."""
    text_font = TTFont(SOURCE).getBestCmap()
    wanted = {}
    for language, name in sorted(native_names().items()):
        missing = sorted({c for c in name if ord(c) not in text_font})
        if not missing:
            continue
        if language not in NATIVE_NAME_SOURCES:
            sys.exit("make-embedded-fonts.py: no fallback source for the name of language %d" % language)
        wanted.setdefault(NATIVE_NAME_SOURCES[language], set()).update(missing)
    return wanted


def subset_options(layout_features):
    options = subset.Options()
    options.layout_features = layout_features
    options.hinting = False
    options.notdef_outline = True
    options.name_IDs = [0, 5, 13, 14]  # copyright, version and the licence
    options.name_languages = [0x409]
    options.drop_tables += ["DSIG", "BASE", "VORG", "vhea", "vmtx", "gasp"]
    return options


def rename(font, family, ps_name):
    names = font["name"]
    for name_id, value in ((1, family), (2, "Regular"), (3, ps_name), (4, family), (6, ps_name)):
        names.setName(value, name_id, 3, 1, 0x409)
    if "CFF " in font:
        cff = font["CFF "].cff
        cff.fontNames = [ps_name]
        top = cff.topDictIndex[0]
        for key in ("FullName", "FamilyName"):
            if hasattr(top, key):
                setattr(top, key, family)
    font["head"].created = font["head"].modified = TIMESTAMP
    font.recalcTimestamp = False


def fit_line_metrics(font):
    """The text font's ascent and descent in proportion, widened where the glyphs reach further.

    Noto's line metrics leave room for every script the family covers (the Arabic ones nearly twice
    the text font's line); a paragraph's line takes its fonts' largest, so a menu row of a native
    name would stand taller than its neighbours for room none of these few glyphs uses."""
    text_font = TTFont(SOURCE)
    scale = font["head"].unitsPerEm / text_font["head"].unitsPerEm
    glyphs = font.getGlyphSet()
    pen = BoundsPen(glyphs)
    for name in font.getGlyphOrder():
        if name != ".notdef":
            glyphs[name].draw(pen)
    _, y_min, _, y_max = pen.bounds
    ascent = max(round(text_font["hhea"].ascent * scale), math.ceil(y_max))
    descent = max(round(-text_font["hhea"].descent * scale), math.ceil(-y_min))
    font["hhea"].ascent, font["hhea"].descent, font["hhea"].lineGap = ascent, -descent, 0
    os2 = font["OS/2"]
    os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap = ascent, -descent, 0
    os2.usWinAscent, os2.usWinDescent = ascent, descent


def build_native_cjk(faces):
    """The CJK names: one face's glyph set, each character mapped to its own region's glyph."""
    mapping = {}
    for face, chars in sorted(faces.items()):
        cmap = TTFont(NOTO_CJK, fontNumber=face, lazy=True).getBestCmap()
        for c in chars:
            glyph = cmap[ord(c)]
            if mapping.get(ord(c), glyph) != glyph:
                sys.exit("make-embedded-fonts.py: %s has different forms in two names" % c)
            mapping[ord(c)] = glyph
    font = TTFont(NOTO_CJK, fontNumber=CJK_SC)
    subsetter = subset.Subsetter(subset_options([]))
    subsetter.populate(glyphs=sorted(set(mapping.values())))
    subsetter.subset(font)
    table = cmap_format_4(4)
    table.platformID, table.platEncID, table.language = 3, 1, 0
    table.cmap = dict(sorted(mapping.items()))
    font["cmap"] = newTable("cmap")
    font["cmap"].tableVersion = 0
    font["cmap"].tables = [table]
    fit_line_metrics(font)
    rename(font, "Corvane Native Names CJK", "CorvaneNativeNamesCJK-Regular")
    return font


def build_native_arabic(chars):
    """The Arabic name with the source's joining forms, required ligatures and mark placement (the
    features a shaper applies by default; no alternates)."""
    font = TTFont(NOTO_ARABIC)
    subsetter = subset.Subsetter(subset_options(subset.Options().layout_features))
    subsetter.populate(unicodes=sorted(ord(c) for c in chars))
    subsetter.subset(font)
    fit_line_metrics(font)
    rename(font, "Corvane Native Names Arabic", "CorvaneNativeNamesArabic-Regular")
    return font


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make-embedded-fonts.py <output folder>")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    regular, narrow = instance(wght=600, wdth=90), instance(wght=600, wdth=25)
    build_numbers(regular, narrow).save(os.path.join(out, "QntNumbersCompressed.ttf"))
    build_plugin_symbols().save(os.path.join(out, "PluginSymbols.otf"))
    build_custom().save(os.path.join(out, "CustomEmbedFont.ttf"))
    wanted = characters_to_cover()
    build_native_cjk({face: chars for (kind, face), chars in wanted.items() if kind == "cjk"}).save(
        os.path.join(out, "NativeNamesCJK.otf"))
    build_native_arabic(set().union(*(chars for (kind, _), chars in wanted.items() if kind == "arabic"))).save(
        os.path.join(out, "NativeNamesArabic.ttf"))


if __name__ == "__main__":
    main()
