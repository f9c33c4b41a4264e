// Draws the title mascot, a small round water creature, at rest ("tovrel.png") and diving
// ("dive.png"), at 1x and 2x, into assets/tovrel/. Run from the repository root:
//   build/<dir>/tools/draw_tovrel/tovrel-draw-mascot [OUT_DIR]
// The pictures are drawn in a 110 x 100 design box, the mascot's 1.1 : 1 shape.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The paint functions draw in this box; render() stretches it over the whole image, so their
// coordinates hold at both scales.
constexpr double kDesignWidth = 110;
constexpr double kDesignHeight = 100;
// Image size in pixels at scale 1, before render() rounds up. 37.4 / 34 = 1.1, the ratio of the
// design box, so a change to one pair needs the same change to the other or the mascot is
// distorted.
constexpr double kLogicalWidth = 37.4;
constexpr double kLogicalHeight = 34;

const QColor kBodyLight(0x5F, 0xB8, 0xE8);
const QColor kBodyDark(0x2B, 0x7F, 0xC0);
const QColor kBelly(0xE8, 0xF6, 0xFD);
const QColor kOutline(0x1A, 0x4E, 0x7A);
const QColor kEye(0x14, 0x22, 0x33);
// Alpha 150 lets the fill beneath tint the pink, so cheeks and inner ears have to be painted after
// it.
const QColor kCheek(0xF2, 0x8C, 0x9B, 150);
const QColor kWater(0x4E, 0xA8, 0xDE);

QPen outlinePen(double width) {
    return QPen(kOutline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The body with ears, belly and flippers, centred on (0, 0), about 80 x 74 design units.
void paintBody(QPainter& p) {
    // The light sits up and to the left. The body's farthest edge is at most 26 + 38 = 64 units
    // from this centre, inside the radius of 70, so the shading changes across the whole body.
    QRadialGradient fill(QPointF(-14, -22), 70);
    fill.setColorAt(0, kBodyLight);
    fill.setColorAt(1, kBodyDark);

    // Ears first so the head overlaps them.
    p.setPen(outlinePen(3));
    p.setBrush(kBodyDark);
    p.drawEllipse(QPointF(-25, -31), 9, 8);
    p.drawEllipse(QPointF(25, -31), 9, 8);
    p.setBrush(kCheek);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(-25, -31), 4.5, 4);
    p.drawEllipse(QPointF(25, -31), 4.5, 4);

    // Flippers.
    p.setPen(outlinePen(3));
    p.setBrush(kBodyDark);
    // The flippers mirror each other in x. Their inner ends, at x = 32 and 28, lie inside the body
    // ellipse, which hides the closing edges because it is painted later.
    QPainterPath left;
    left.moveTo(-32, 8);
    left.quadTo(-50, 16, -44, 28);
    left.quadTo(-36, 26, -28, 18);
    left.closeSubpath();
    p.drawPath(left);
    QPainterPath right;
    right.moveTo(32, 8);
    right.quadTo(50, 16, 44, 28);
    right.quadTo(36, 26, 28, 18);
    right.closeSubpath();
    p.drawPath(right);

    // The round body.
    p.setBrush(fill);
    // Still uses the flippers' outline pen; the belly then turns it off.
    p.drawEllipse(QPointF(0, 0), 38, 36);

    // Belly.
    p.setPen(Qt::NoPen);
    p.setBrush(kBelly);
    p.drawEllipse(QPointF(0, 14), 22, 18);
}

void paintFaceAwake(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kEye);
    p.drawEllipse(QPointF(-13, -8), 6.5, 7.5);
    p.drawEllipse(QPointF(13, -8), 6.5, 7.5);
    p.setBrush(Qt::white);
    // Both highlights are shifted by (+2, -3) from their eye's centre, not mirrored, so that the
    // light seems to come from one side.
    p.drawEllipse(QPointF(-11, -11), 2.4, 2.4);
    p.drawEllipse(QPointF(15, -11), 2.4, 2.4);

    p.setBrush(kCheek);
    p.drawEllipse(QPointF(-24, 2), 5.5, 3.5);
    p.drawEllipse(QPointF(24, 2), 5.5, 3.5);

    // Nose and smile.
    p.setBrush(kEye);
    p.drawEllipse(QPointF(0, 0), 3.2, 2.4);
    p.setPen(QPen(kEye, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath smile;
    smile.moveTo(-7, 4);
    // Two curves meet at (0, 4.5), just under the nose, which ends at y = 2.4.
    smile.quadTo(-3.5, 9, 0, 4.5);
    smile.quadTo(3.5, 9, 7, 4);
    p.drawPath(smile);
}

// Eyes squeezed shut with joy, as the creature plunges.
void paintFaceDiving(QPainter& p) {
    p.setPen(QPen(kEye, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (double x : {-13.0, 13.0}) {
        QPainterPath eye;
        eye.moveTo(x - 6, -6);
        // A quadratic curve rises only halfway to its control point: from y = -6 towards -13 it
        // peaks at -9.5.
        eye.quadTo(x, -13, x + 6, -6);
        p.drawPath(eye);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kCheek);
    p.drawEllipse(QPointF(-24, 2), 5.5, 3.5);
    p.drawEllipse(QPointF(24, 2), 5.5, 3.5);
    p.setBrush(kEye);
    p.drawEllipse(QPointF(0, 0), 3.2, 2.4);
    // An open "whee" mouth.
    p.setBrush(QColor(0xC9, 0x4F, 0x63));
    p.drawEllipse(QPointF(0, 8), 4.5, 4);
}

void paintRest(QPainter& p) {
    p.save();
    p.translate(55, 54);
    paintBody(p);
    paintFaceAwake(p);
    p.restore();
}

// Painted back to front: ripples, creature, then drops and bubbles over both.
void paintDive(QPainter& p) {
    // Ripples where the creature meets the water.
    p.setPen(QPen(kWater, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. 200 to
    // 340 degrees is the lower part of the ellipse, the near side of a ripple.
    p.drawArc(QRectF(12, 80, 86, 16), 200 * 16, 140 * 16);
    p.setPen(QPen(kWater.lighter(115), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(26, 86, 58, 10), 200 * 16, 140 * 16);

    // Head first, tilted, with the flippers up.
    p.save();
    // The transforms act on a point in reverse order: shrink, turn, then move. The head's top (0,
    // -36) becomes (0, -33.1), then (11.3, 31.1), and lands near (66, 81), just above the ripples.
    p.translate(55, 50);
    p.rotate(160);
    p.scale(0.92, 0.92);
    paintBody(p);
    paintFaceDiving(p);
    // Back to design box coordinates for the drops.
    p.restore();

    // Splash drops and bubbles.
    p.setPen(Qt::NoPen);
    p.setBrush(kWater);
    const struct {
        double x, y, r;
    } drops[] = {{14, 72, 4}, {8, 60, 2.6}, {96, 70, 4}, {103, 58, 2.6}, {20, 50, 2}, {92, 46, 2}};
    for (const auto& d : drops) p.drawEllipse(QPointF(d.x, d.y), d.r, d.r);
    p.setPen(QPen(kWater, 1.6));
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(QPointF(90, 16), 5, 5);
    p.drawEllipse(QPointF(100, 28), 3.2, 3.2);
    p.drawEllipse(QPointF(16, 22), 3.6, 3.6);
}

// Paints one picture and writes it as PNG; false when the file can't be written. Sizes round up:
// scale 1 gives 38 x 34 pixels, scale 2 gives 75 x 68.
bool render(void (*paint)(QPainter&), double scale, const QString& path) {
    const int width = static_cast<int>(std::ceil(kLogicalWidth * scale));
    const int height = static_cast<int>(std::ceil(kLogicalHeight * scale));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Each axis gets its own factor, computed from the rounded size, so that the box fills the
    // image exactly: at scale 1, 38 / 110 = 0.345 across and 34 / 100 = 0.34 down.
    p.scale(width / kDesignWidth, height / kDesignHeight);
    paint(p);
    // Painting has to end before the image is saved.
    p.end();
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "could not write %s\n", qUtf8Printable(path));
        return false;
    }
    std::printf("%s (%dx%d)\n", qUtf8Printable(path), width, height);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    constexpr const char* kUsage =
        "usage: tovrel-draw-mascot [FOLDER]\n"
        "Draws the title mascot's images (tovrel.png, dive.png and their @2x) into FOLDER\n"
        "(default assets/tovrel).\n";
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // A leading dash is refused, so a mistyped option doesn't become a folder name; "./-name"
    // still works.
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const QString out =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("assets/tovrel");
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "could not create %s\n", qUtf8Printable(out));
        return 1;
    }
    bool ok = true;
    // &= doesn't short-circuit: after a failed write the remaining pictures are still tried, and
    // the exit status tells of the failure. Qt looks for the "@2x" names on high-density screens.
    ok &= render(paintRest, 1, out + QStringLiteral("/tovrel.png"));
    ok &= render(paintRest, 2, out + QStringLiteral("/tovrel@2x.png"));
    ok &= render(paintDive, 1, out + QStringLiteral("/dive.png"));
    ok &= render(paintDive, 2, out + QStringLiteral("/dive@2x.png"));
    return ok ? 0 : 1;
}
