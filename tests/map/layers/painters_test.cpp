/*
 * Checks the map painters by painting small lists into transparent images and reading single
 * pixels, and by calling their static style functions with tables of states. Painters are built
 * over shared lists, so the later tests make new ones and ask whether they would have to repaint
 * over an old one, then whether the layer cache acts on that answer. The label cache and the pulse
 * buffers live outside the painters that fill them, so the tests can read them after painting.
 */
#include <gtest/gtest.h>

#include "map/arc_geometry.h"
#include "map/layers/arcs_painter.h"
#include "map/layers/label_cache.h"
#include "map/layers/layer_cache.h"
#include "map/layers/map_qt.h"
#include "map/layers/nodes_painter.h"
#include "map/layers/pulses_painter.h"
#include "tests/map/layers/gui_test_app.h"

namespace tovrel {
namespace {

using testing::alphaAt;
using testing::drawn;

// Takes the control point from arcControlPoint, so the arc is bent; a test that needs a straight
// one has to overwrite `control` afterwards.
ResolvedArc arcBetween(const std::string& id, MapPoint from, MapPoint to, bool highlighted = true) {
    ResolvedArc arc;
    arc.id = id;
    arc.from = from;
    arc.to = to;
    arc.control = arcControlPoint(from, to);
    arc.width = 2;
    arc.highlighted = highlighted;
    return arc;
}

ResolvedNode nodeAt(const std::string& id, MapPoint p, NodeKind kind, bool highlighted = true) {
    ResolvedNode node;
    node.id = id;
    node.label = id;
    node.position = p;
    node.kind = kind;
    node.highlighted = highlighted;
    return node;
}

class MapPainters : public ::testing::Test {
  protected:
    // Text and pixmaps need the application object, so it has to exist before a test body draws
    // labels or builds sprites.
    void SetUp() override { testing::ensureGuiApp(); }
    const MapTheme& theme = MapTheme::light();
};

TEST_F(MapPainters, ArcsRunBetweenTheirEndsAndDimOutsideASelection) {
    const ArcList arcs = std::make_shared<const std::vector<ResolvedArc>>(
        std::vector{arcBetween("DE", {20, 80}, {180, 80}, true),
                    arcBetween("US", {20, 180}, {180, 180}, false)});
    // The chord is 160 long, so the control point is lifted by 40 and the middle of the curve lies
    // 20 off the chord. The last argument says that there is a selection, which is what dims the
    // US arc.
    const QImage image =
        drawn(200, 220, [&](QPainter& p) { ArcsPainter(arcs, theme, true).paint(p); });
    // The control point is lifted by a quarter of the chord; the curve's middle by half that.
    const MapPoint mid =
        ArcGeometry::at({20, 80}, arcControlPoint({20, 80}, {180, 80}), {180, 80}, 0.5);
    EXPECT_GT(alphaAt(image, mid.x, mid.y), 200);
    EXPECT_EQ(alphaAt(image, 100, 80), 0) << "no straight chord";
    const MapPoint dimMid = mid + MapPoint{0, 100};
    EXPECT_GT(alphaAt(image, dimMid.x, dimMid.y), 0);
    EXPECT_LT(alphaAt(image, dimMid.x, dimMid.y), alphaAt(image, mid.x, mid.y) / 3);

    // Without a selection every arc is a thin line in the active colour.
    EXPECT_DOUBLE_EQ(ArcsPainter::penWidth({4, true}, false), 2);
    // With a selection the highlight outweighs the width class: a highlighted arc of class 1 gets
    // 3.5, a muted one of class 3 only 1.5.
    EXPECT_DOUBLE_EQ(ArcsPainter::penWidth({1, true}, true), 3.5);
    EXPECT_DOUBLE_EQ(ArcsPainter::penWidth({3, false}, true), 1.5);
    EXPECT_EQ(ArcsPainter::penColour({2, true}, false, theme), theme.arcActive);
    EXPECT_EQ(ArcsPainter::penColour({2, false}, true, theme), theme.arcMuted);
    ResolvedArc wide = arcBetween("X", {0, 0}, {1, 1});
    wide.width = 3.5;
    EXPECT_EQ(ArcsPainter::classOf(wide).width, 4);
}

TEST_F(MapPainters, NodesDrawTheOriginTheirKindsAndDimmedLabels) {
    LabelCache labels;
    ResolvedNode home = nodeAt("SE", {40, 40}, NodeKind::home);
    home.isOrigin = true;
    const NodeList nodes = std::make_shared<const std::vector<ResolvedNode>>(std::vector{
        home, nodeAt("DE", {120, 40}, NodeKind::eea), nodeAt("US", {200, 40}, NodeKind::foreign)});
    // Both renders share one label cache, so the size checked further down covers what the two of
    // them added. The second finds the undimmed US label again.
    auto render = [&](std::optional<std::string> hovered) {
        return drawn(260, 80, [&](QPainter& p) {
            NodesPainter(nodes, {40, 40}, theme, hovered, labels, false).paint(p);
        });
    };
    const QImage plain = render(std::nullopt);
    EXPECT_EQ(plain.pixel(40, 40), toQColor(theme.homeNode).rgba()) << "the home disc";
    EXPECT_GT(alphaAt(plain, 40 + 9, 40), 0) << "the ring around it";
    EXPECT_EQ(plain.pixel(120, 40), toQColor(theme.homeNode).rgba()) << "an EEA disc";
    EXPECT_EQ(alphaAt(plain, 200, 40), 0) << "a foreign node is a ring";
    EXPECT_GT(alphaAt(plain, 204, 40), 0);
    // Glyph shapes depend on the installed font, so this counts inked pixels in a box below DE
    // instead of comparing exact ones.
    int labelInk = 0;
    for (int y = 46; y < 70; ++y) {
        for (int x = 110; x < 130; ++x) labelInk += alphaAt(plain, x, y) > 0;
    }
    EXPECT_GT(labelInk, 10) << "DE's label under its node";

    const QImage hovered = render("US");
    EXPECT_NEAR(alphaAt(hovered, 120, 40), 0.35 * 255, 2) << "others dim to 35 %";
    EXPECT_GT(alphaAt(hovered, 205.2, 40), 0) << "the hovered node grows to 5.5";
    EXPECT_EQ(labels.size(), 3u) << "DE and US, then DE dimmed; the origin has no label";

    struct Case {
        bool selection, highlighted;
        std::optional<std::string> hovered;
        double dimming, radius;
    };
    // The node is DE in each row. Being left out of a selection gives 0.16 whatever is hovered;
    // otherwise hovering another node gives 0.35. The radius grows to 5.5 when the node is hovered
    // or is highlighted by a selection, even while it is dimmed.
    for (const Case& c : std::vector<Case>{{false, true, std::nullopt, 1, 4},
                                           {false, true, "DE", 1, 5.5},
                                           {false, true, "US", 0.35, 4},
                                           {true, true, "US", 0.35, 5.5},
                                           {true, false, "DE", 0.16, 5.5},
                                           {true, false, "US", 0.16, 4}}) {
        const ResolvedNode de = nodeAt("DE", {0, 0}, NodeKind::eea, c.highlighted);
        EXPECT_DOUBLE_EQ(NodesPainter::dimming(de, c.hovered, c.selection), c.dimming);
        EXPECT_DOUBLE_EQ(NodesPainter::radius(de, c.hovered, c.selection), c.radius);
    }
}

TEST_F(MapPainters, PulsesSitOnTheirArcsAndRunOnlyWithTraffic) {
    PulseClock clock;
    PulseBuffer out;
    PulseBuffer in;
    const auto sprites = PulseSprites::build(theme, 1);
    ASSERT_EQ(sprites->outSprite.width(), 28);
    ASSERT_EQ(sprites->inSprite.width(), 20);
    ResolvedArc busy = arcBetween("DE", {0, 50}, {900, 50});
    // With the control point at the chord's midpoint the curve is straight and evenly paced, so
    // phase 0.42 lies at x = 0.42 × 900 = 378.
    busy.control = {450, 50};
    busy.outRate = 512;
    const ArcList arcs = std::make_shared<const std::vector<ResolvedArc>>(std::vector{busy});
    const PulsesPainter still(arcs, &clock, true, out, in, 1, sprites, theme);
    const QImage image = drawn(900, 100, [&](QPainter& p) { still.paint(p); });
    EXPECT_EQ(out.count(), 1u);
    EXPECT_EQ(in.count(), 0u);
    EXPECT_GT(alphaAt(image, 0.42 * 900, 50), 200) << "the core at phase 0.42";
    EXPECT_EQ(alphaAt(image, 0.42 * 900 + 20, 50), 0) << "0.65 × 14 reaches 9.1 pixels";
    // A still painter offers no trigger, so clock ticks do not repaint it; a running one hands out
    // the clock itself.
    EXPECT_EQ(still.repaintTrigger(), nullptr);
    const PulsesPainter running(arcs, &clock, false, out, in, 1, sprites, theme);
    EXPECT_EQ(running.repaintTrigger(), &clock);
}

TEST_F(MapPainters, RepaintOnlyWhenWhatTheyShowChanged) {
    LabelCache labels;
    PulseClock clock;
    PulseClock otherClock;
    PulseBuffer out;
    PulseBuffer in;
    const auto sprites = PulseSprites::build(theme, 1);
    // Two lists with equal contents, both empty, but separate objects: the repaint check goes by
    // identity, not by content.
    const ArcList arcs = std::make_shared<const std::vector<ResolvedArc>>();
    const ArcList sameContent = std::make_shared<const std::vector<ResolvedArc>>();
    const NodeList nodes = std::make_shared<const std::vector<ResolvedNode>>();
    const ArcsPainter a(arcs, theme, false);
    const NodesPainter n(nodes, {0, 0}, theme, std::nullopt, labels, false);
    const PulsesPainter p(arcs, &clock, false, out, in, 1, sprites, theme);
    struct Case {
        const char* name;
        bool repaint;
    };
    // The answers are worked out while the table is built; the loop only compares them. A row that
    // expects a repaint changes one argument or the painter's type, so a failure names the input
    // that was missed. Freshly built sprites count as a change even with the same theme.
    const std::vector<std::pair<Case, bool>> cases{
        {{"arcs: same", false}, ArcsPainter(arcs, theme, false).shouldRepaint(a)},
        {{"arcs: a new list", true}, ArcsPainter(sameContent, theme, false).shouldRepaint(a)},
        {{"arcs: theme", true}, ArcsPainter(arcs, MapTheme::dark(), false).shouldRepaint(a)},
        {{"arcs: selection", true}, ArcsPainter(arcs, theme, true).shouldRepaint(a)},
        {{"arcs against nodes", true}, ArcsPainter(arcs, theme, false).shouldRepaint(n)},
        {{"nodes: same", false},
         NodesPainter(nodes, {0, 0}, theme, std::nullopt, labels, false).shouldRepaint(n)},
        {{"nodes: hover", true},
         NodesPainter(nodes, {0, 0}, theme, "DE", labels, false).shouldRepaint(n)},
        {{"nodes: origin", true},
         NodesPainter(nodes, {1, 0}, theme, std::nullopt, labels, false).shouldRepaint(n)},
        {{"pulses: same", false},
         PulsesPainter(arcs, &clock, false, out, in, 1, sprites, theme).shouldRepaint(p)},
        {{"pulses: clock", true},
         PulsesPainter(arcs, &otherClock, false, out, in, 1, sprites, theme).shouldRepaint(p)},
        {{"pulses: still", true},
         PulsesPainter(arcs, &clock, true, out, in, 1, sprites, theme).shouldRepaint(p)},
        {{"pulses: scale", true},
         PulsesPainter(arcs, &clock, false, out, in, 2, sprites, theme).shouldRepaint(p)},
        {{"pulses: sprites", true},
         PulsesPainter(arcs, &clock, false, out, in, 1, PulseSprites::build(theme, 1), theme)
             .shouldRepaint(p)},
    };
    for (const auto& [c, got] : cases) EXPECT_EQ(got, c.repaint) << c.name;
}

TEST_F(MapPainters, LayerCacheRedrawsOnlyWhenThePainterOrTheViewAsks) {
    const ArcList arcs = std::make_shared<const std::vector<ResolvedArc>>(
        std::vector{arcBetween("DE", {10, 50}, {90, 50})});
    LayerCache cache;
    QImage target(100, 100, QImage::Format_ARGB32_Premultiplied);
    // Declared after its image so that it is destroyed first, since a QPainter must not outlive
    // the device it paints on.
    QPainter painter(&target);
    auto paint = [&](ArcList list, QTransform transform) {
        return cache.paint(painter, std::make_shared<ArcsPainter>(list, theme, false), transform,
                           QSize(100, 100), 1);
    };
    // The empty cache has to draw. After that a new painter alone is no reason, while a moved
    // transform is; the last call keeps that transform, so only the copied list can cause its
    // redraw.
    EXPECT_TRUE(paint(arcs, {}));
    EXPECT_FALSE(paint(arcs, {})) << "a new painter over the same list";
    EXPECT_TRUE(paint(arcs, QTransform::fromTranslate(5, 0)));
    EXPECT_TRUE(paint(std::make_shared<const std::vector<ResolvedArc>>(*arcs),
                      QTransform::fromTranslate(5, 0)));
}

}  // namespace
}  // namespace tovrel
