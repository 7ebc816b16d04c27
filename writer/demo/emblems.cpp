/*
 * Draws the greeting pictures from geometric shapes. A shape is a function giving the signed
 * distance of a point to its edge; Canvas turns that distance into coverage and mixes the shape's
 * colour over what is already there. The Paint functions build a wheel, lotus, frames, rules and
 * bars from such shapes, and the two Draw functions arrange them and convert the canvas to a
 * Picture at the end. Painting order matters throughout: what comes later lies on top and hides
 * the joints of what came before.
 */
#include "writer/demo/emblems.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace palora::writer::demo {

namespace {

// Channels run from 0 to 255 but stay fractional, so that many layers can be mixed and rounding
// happens once, in Canvas::picture.
struct Colour {
    double red, green, blue;
};

// t = 0 gives a and t = 1 gives b; t is not clamped here.
Colour Mix(Colour a, Colour b, double t) {
    return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t,
            a.blue + (b.blue - a.blue) * t};
}

constexpr Colour Window = {WindowColour.red, WindowColour.green, WindowColour.blue};
constexpr Colour Glow = {255, 248, 228};
constexpr Colour GoldLight = {232, 192, 108};
constexpr Colour GoldDeep = {178, 124, 50};
constexpr Colour Outline = {118, 78, 38};
constexpr Colour Detail = {150, 102, 48};
constexpr Colour FrameGold = {196, 152, 84};
constexpr Colour PetalBase = {214, 150, 104};
constexpr Colour PetalTip = {244, 208, 162};
constexpr Colour NameBar = {206, 174, 122};
constexpr Colour HeadingBar = {168, 120, 62};

// In pixels, with y growing downwards as in the Picture.
struct Point {
    double x, y;
};

Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator*(Point a, double s) { return {a.x * s, a.y * s}; }
double Dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
double Length(Point a) { return std::sqrt(Dot(a, a)); }
// Unit vector, clockwise from straight up: 0 gives (0, -1) and 90 gives (1, 0). The cosine is
// negated because y grows downwards.
Point Direction(double degreesFromUp) {
    const double radians = degreesFromUp * std::numbers::pi / 180;
    return {std::sin(radians), -std::cos(radians)};
}

// Signed distances in pixels, negative inside; coverage follows from them, which smooths every
// edge without supersampling.
double Circle(Point p, Point centre, double radius) { return Length(p - centre) - radius; }

// Folding the distance around the circle line gives a band. For radius 50 and half-width 4, a
// point 53 from the centre gets 3 - 4 = -1, inside.
double Ring(Point p, Point centre, double radius, double halfWidth) {
    return std::abs(Length(p - centre) - radius) - halfWidth;
}

// A stroke from a to b whose half-width runs from ra to rb.
double Stroke(Point p, Point a, Point b, double ra, double rb) {
    const Point ab = b - a;
    // h is the place along the stroke nearest to p, 0 at a and 1 at b. Clamping it rounds the ends
    // off. The two ends must differ, or this divides by zero.
    const double h = std::clamp(Dot(p - a, ab) / Dot(ab, ab), 0.0, 1.0);
    return Length(p - (a + ab * h)) - (ra + (rb - ra) * h);
}

// A pointed petal: the overlap of two discs, from base to tip.
double Petal(Point p, Point base, Point tip, double width) {
    const Point axis = tip - base;
    const double length = Length(axis);
    const Point normal = {-axis.y / length, axis.x / length};
    // Chosen so that both circles pass through base and tip and overlap by exactly width in the
    // middle. For length 4 and width 2, offset is 12 / 8 = 1.5 and radius 2.5, and half the length
    // agrees: 2 * 2 + 1.5 * 1.5 = 2.5 * 2.5.
    const double offset = (length * length - width * width) / (4 * width);
    const double radius = offset + width / 2;
    const Point middle = base + axis * 0.5;
    // The larger of two distances is negative only where both are, which is the overlap.
    return std::max(Circle(p, middle + normal * offset, radius),
                    Circle(p, middle - normal * offset, radius));
}

double RoundedBox(Point p, Point centre, Point half, double radius) {
    // half reaches to the outer edge, rounding included. With half (10, 6) and radius 2, a point
    // 12 to the right of the centre has q = (4, -4) and distance 4 + 0 - 2 = 2.
    const Point q = {std::abs(p.x - centre.x) - half.x + radius,
                     std::abs(p.y - centre.y) - half.y + radius};
    const Point outside = {std::max(q.x, 0.0), std::max(q.y, 0.0)};
    return Length(outside) + std::min(std::max(q.x, q.y), 0.0) - radius;
}

double Diamond(Point p, Point centre, double radius) {
    // The sum of both offsets grows by the square root of 2 per pixel straight away from an edge;
    // dividing brings it back to pixels.
    return (std::abs(p.x - centre.x) + std::abs(p.y - centre.y) - radius) / std::numbers::sqrt2;
}

// Limits which pixels a paint call visits. A box smaller than its shape would cut the shape off.
struct Box {
    double left, top, right, bottom;
};

Box Around(Point centre, double radius) {
    return {centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius};
}

// Starts filled with the window colour and keeps fractional colours, row by row from the top.
// Shapes are mixed in as they are painted, so nothing painted earlier can be brought back to the
// front.
class Canvas {
public:
    Canvas(int width, int height) : m_width(width), m_height(height) {
        m_pixels.assign(std::size_t(width) * std::size_t(height), Window);
    }

    int width() const { return m_width; }
    int height() const { return m_height; }

    // Lays a colour over the pixels near a shape, each by the share of it the shape covers.
    template <class Distance, class Paint>
    void paint(Box box, const Distance &distance, const Paint &colourAt) {
        // One more pixel on each side leaves room for the soft edge, and the limits keep the loops
        // inside the picture. A box wholly outside it leaves them nothing to visit.
        const int left = std::max(0, int(std::floor(box.left)) - 1);
        const int top = std::max(0, int(std::floor(box.top)) - 1);
        const int right = std::min(m_width - 1, int(std::ceil(box.right)) + 1);
        const int bottom = std::min(m_height - 1, int(std::ceil(box.bottom)) + 1);
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                const Point p = {x + 0.5, y + 0.5};
                // A pixel centre on the edge is half covered, one half a pixel inside fully, one
                // half a pixel outside not at all. A distance of 0.2 gives 0.3.
                const double coverage = std::clamp(0.5 - distance(p), 0.0, 1.0);
                if (coverage <= 0)
                    continue;
                Colour &pixel = m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)];
                pixel = Mix(pixel, colourAt(p), coverage);
            }
        }
    }

    template <class Distance> void fill(Box box, const Distance &distance, Colour colour) {
        paint(box, distance, [colour](Point) { return colour; });
    }

    // A shape with a dark rim `line` pixels wide and its inside painted by colourAt.
    template <class Distance, class Paint>
    void outlined(Box box, const Distance &distance, double line, const Paint &colourAt) {
        // The whole shape is filled dark first. Adding line to the distance then shrinks the shape
        // by that much, so the rim lies inside the original edge and the box still fits.
        fill(box, distance, Outline);
        paint(
            box, [&](Point p) { return distance(p) + line; }, colourAt);
    }

    Picture picture() const {
        Picture picture(m_width, m_height, WindowColour);
        for (std::size_t i = 0; i < m_pixels.size(); ++i) {
            const Colour &c = m_pixels[i];
            // Both pixel lists have the same row order, so one index serves for both.
            picture.pixels[i] = {Byte(c.red), Byte(c.green), Byte(c.blue)};
        }
        return picture;
    }

private:
    // Clamping comes before the cast, as a value outside 0 to 255 would wrap to a quite different
    // shade.
    static std::uint8_t Byte(double value) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 255.0)));
    }

    int m_width;
    int m_height;
    std::vector<Colour> m_pixels;
};

// Gold lit from the upper left, across a shape of the given radius around centre.
auto Gold(Point centre, double radius) {
    // The centre and radius are captured by value because the returned function outlives these
    // parameters.
    return [centre, radius](Point p) {
        const double lit = Dot(p - centre, Point{0.6, 0.8}) / radius; // -1 lit ... 1 shaded
        return Mix(GoldLight, GoldDeep, std::clamp(0.5 + 0.5 * lit, 0.0, 1.0));
    };
}

// A soft light behind the emblem that is gone before the picture's edges.
void PaintGlow(Canvas &canvas, Point centre, double radius) {
    canvas.paint(
        Around(centre, radius), [&](Point p) { return Circle(p, centre, radius); },
        [&](Point p) {
            const double t = std::max(0.0, 1 - Length(p - centre) / radius);
            // The smooth curve is level at both ends: t = 0.5 gives 0.5 and t = 0 gives the plain
            // window colour, so the disc has no visible edge. The glow covers what lies under it,
            // so it has to be painted before the other shapes.
            return Mix(Window, Glow, t * t * (3 - 2 * t));
        });
}

// The wheel of the teaching: eight spokes, a hub, a rim with a knob at each spoke's end.
void PaintWheel(Canvas &canvas, Point centre, double radius) {
    // At least one pixel, so that the rims do not vanish in a small picture.
    const double line = std::max(1.0, radius * 0.025);
    const auto gold = Gold(centre, radius);
    for (int k = 0; k < 8; ++k) {
        // The knobs span 0.985 to 1.135 of the radius; the rim, painted later, ends at 1.0 and
        // covers their inner edge.
        const Point knob = centre + Direction(k * 45.0) * (radius * 1.06);
        const double knobRadius = radius * 0.075;
        canvas.outlined(
            Around(knob, knobRadius), [&](Point p) { return Circle(p, knob, knobRadius); }, line,
            gold);
    }
    for (int k = 0; k < 8; ++k) {
        // The spokes start and end where the hub and the rim will lie, so their round ends are
        // hidden once those are painted.
        const Point from = centre + Direction(k * 45.0) * (radius * 0.2);
        const Point to = centre + Direction(k * 45.0) * (radius * 0.88);
        const double ra = radius * 0.06;
        const double rb = radius * 0.035;
        const Box box = {std::min(from.x, to.x) - ra, std::min(from.y, to.y) - ra,
                         std::max(from.x, to.x) + ra, std::max(from.y, to.y) + ra};
        canvas.outlined(
            box, [&](Point p) { return Stroke(p, from, to, ra, rb); }, line, gold);
    }
    const Box wheel = Around(centre, radius);
    canvas.outlined(
        wheel, [&](Point p) { return Ring(p, centre, radius * 0.92, radius * 0.08); }, line, gold);
    canvas.fill(
        wheel, [&](Point p) { return Ring(p, centre, radius * 0.92, line * 0.35); }, Detail);
    const Box hub = Around(centre, radius * 0.2);
    canvas.outlined(
        hub, [&](Point p) { return Circle(p, centre, radius * 0.2); }, line, gold);
    canvas.fill(
        hub, [&](Point p) { return Ring(p, centre, radius * 0.12, line * 0.4); }, Detail);
    canvas.fill(
        hub, [&](Point p) { return Circle(p, centre, radius * 0.045); }, Outline);
}

// Five petals opening upward from base, the outer ones shorter and behind.
void PaintLotus(Canvas &canvas, Point base, double size) {
    const double line = std::max(1.0, size * 0.02);
    struct Leaf {
        double degrees, length;
    };
    // Painted from first to last, so the outer pair lies at the back and the upright petal in
    // front.
    const Leaf leaves[] = {{-64, 0.6}, {64, 0.6}, {-33, 0.82}, {33, 0.82}, {0, 1.0}};
    for (const Leaf &leaf : leaves) {
        const double length = size * leaf.length;
        const Point tip = base + Direction(leaf.degrees) * length;
        const double width = length * 0.38;
        const Box box = {std::min(base.x, tip.x) - width, std::min(base.y, tip.y) - width,
                         std::max(base.x, tip.x) + width, std::max(base.y, tip.y) + width};
        canvas.outlined(
            box, [&](Point p) { return Petal(p, base, tip, width); }, line,
            [&](Point p) {
                // Share of the way from base to tip: the petal is PetalBase at the bottom and
                // turns into PetalTip at its point.
                const double along =
                    std::clamp(Dot(p - base, tip - base) / (length * length), 0.0, 1.0);
                return Mix(PetalBase, PetalTip, along);
            });
    }
    // A short rounded bar, painted last, covers the place where the petals meet.
    const Point left = base + Point{-size * 0.5, size * 0.02};
    const Point right = base + Point{size * 0.5, size * 0.02};
    const double thickness = size * 0.045;
    canvas.outlined(
        {left.x - thickness, left.y - thickness, right.x + thickness, right.y + thickness},
        [&](Point p) { return Stroke(p, left, right, thickness, thickness); }, line,
        Gold(base, size));
}

// Two thin rounded frames just inside the edges.
void PaintFrame(Canvas &canvas, double inset, double line) {
    const Point centre = {canvas.width() / 2.0, canvas.height() / 2.0};
    const Box all = {0, 0, double(canvas.width()), double(canvas.height())};
    const Point outer = {centre.x - inset, centre.y - inset};
    const double gap = line * 3;
    // The absolute value turns the filled box into a line along its edge, half of it on each side.
    // For a line of 4, the outer frame is 4 wide and the inner one 2, with 12 between their
    // middles.
    canvas.fill(
        all, [&](Point p) { return std::abs(RoundedBox(p, centre, outer, inset)) - line / 2; },
        FrameGold);
    canvas.fill(
        all,
        [&](Point p) {
            return std::abs(RoundedBox(p, centre, {outer.x - gap, outer.y - gap}, inset)) -
                   line / 4;
        },
        FrameGold);
}

// A fading rule with a diamond and two dots at its middle.
void PaintDivider(Canvas &canvas, Point middle, double halfLength, double size) {
    const Point left = middle - Point{halfLength, 0};
    const Point right = middle + Point{halfLength, 0};
    canvas.paint(
        {left.x, middle.y - size, right.x, middle.y + size},
        [&](Point p) { return Stroke(p, left, right, size * 0.09, size * 0.09); },
        [&](Point p) {
            // Squaring keeps the colour strong near the middle: halfway out, the rule is a quarter
            // faded. It fades into the window colour, so it suits a bare background.
            const double fade = std::abs(p.x - middle.x) / halfLength;
            return Mix(FrameGold, Window, fade * fade);
        });
    canvas.outlined(
        Around(middle, size), [&](Point p) { return Diamond(p, middle, size * 0.7); },
        std::max(1.0, size * 0.12), Gold(middle, size));
    for (double side : {-1.0, 1.0}) {
        const Point dot = middle + Point{side * size * 1.5, 0};
        canvas.fill(
            Around(dot, size * 0.3), [&](Point p) { return Circle(p, dot, size * 0.28); },
            FrameGold);
    }
}

// A flat bar with round ends, where a line of text would stand.
void PaintBar(Canvas &canvas, Point centre, double halfLength, double halfHeight, Colour colour) {
    // The end points move in by halfHeight so that the round caps finish at halfLength: 100 and 10
    // give end points 90 from the centre. halfLength must be the larger, or the bar has no stroke
    // to draw.
    const Point left = centre - Point{halfLength - halfHeight, 0};
    const Point right = centre + Point{halfLength - halfHeight, 0};
    canvas.fill(
        {left.x - halfHeight, centre.y - halfHeight, right.x + halfHeight, centre.y + halfHeight},
        [&](Point p) { return Stroke(p, left, right, halfHeight, halfHeight); }, colour);
}

} // namespace

Picture DrawPrefaceEmblem(int width, int height) {
    Canvas canvas(width, height);
    const double w = width;
    const Point wheel = {w / 2, height * 0.4};
    const double radius = w * 0.32;
    PaintGlow(canvas, wheel, std::min(w * 0.62, height * 0.45));
    PaintFrame(canvas, w * 0.035, std::max(1.0, w * 0.006));
    // The base lies 0.88 of this size below the rim and the middle petal is 1.0 long, so its tip
    // rises 0.12 above the rim's lower edge. The wheel is painted after the lotus to cover it.
    const double lotusSize = w * 0.36;
    // The lotus opens under the wheel, its middle petal behind the rim.
    PaintLotus(canvas, {w / 2, wheel.y + radius + lotusSize * 0.88}, lotusSize);
    PaintWheel(canvas, wheel, radius);
    return canvas.picture();
}

Picture DrawDonorBoard(int width, int height) {
    Canvas canvas(width, height);
    const double w = width;
    const double unit = w / 800; // the layout is drawn for 800 pixels and scaled
    PaintFrame(canvas, 22 * unit, std::max(1.0, 3 * unit));
    PaintWheel(canvas, {w / 2, 120 * unit}, 54 * unit);
    PaintDivider(canvas, {w / 2, 215 * unit}, 260 * unit, 12 * unit);

    // Rows of varying lengths in two columns, the same every time.
    std::uint32_t state = 20240611;
    // The multiplication wraps at 32 bits, which unsigned arithmetic defines, and the upper 24
    // bits become a number from 0 up to but not including 1. The state is local, so every call
    // draws the same board.
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24);
    };
    // Runs down the page as the parts are painted. In units, the headings stand at 265, 671 and
    // 1149, and the last section leaves y at 1505.
    double y = 265 * unit;
    const int rowsPerSection[] = {8, 10, 8};
    const double pitch = 36 * unit;
    for (int section = 0; section < 3; ++section) {
        PaintBar(canvas, {w / 2, y}, (110 + 40 * next()) * unit, 10 * unit, HeadingBar);
        y += 48 * unit;
        for (int row = 0; row < rowsPerSection[section]; ++row) {
            for (double column : {0.3, 0.7}) {
                // Half lengths run from 55 to 125 units around columns at 240 and 560, so the
                // longest bars end at 365 and begin at 435 and cannot touch.
                const double half = (55 + 70 * next()) * unit;
                PaintBar(canvas, {w * column, y}, half, 7 * unit, NameBar);
            }
            y += pitch;
        }
        y += 20 * unit;
        // Dividers stand between sections, so the last one has none.
        if (section < 2) {
            PaintDivider(canvas, {w / 2, y}, 180 * unit, 9 * unit);
            y += 50 * unit;
        }
    }
    // The lotus stands 70 units below the last section unless the picture is too short. At 800 by
    // 1600 it would stand at 1575, so the limit 1600 - 70 = 1530 applies.
    PaintLotus(canvas, {w / 2, std::min(y + 70 * unit, height - 70 * unit)}, 64 * unit);
    return canvas.picture();
}

} // namespace palora::writer::demo
