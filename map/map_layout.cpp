/*
 * Turns map data into positioned nodes and the arcs that join them to an origin, all in layout
 * pixels. MapLayout::resolve fixes the origin first, since it decides which nodes are marked as
 * origin and where arcs start. Nodes then come from one of two paths: one per country when a view
 * is at rest, one per destination while a flip is under way. Arcs are derived from the finished
 * nodes, and the pulse list from the arcs.
 */
#include "map/map_layout.h"

#include <algorithm>
#include <cmath>

#include "map/group_by_country.h"

namespace tovrel {
namespace {

// Holds references to the country data and projection, so it must not outlive them; resolve uses
// it only within one call.
class Projector {
  public:
    Projector(const CountryData& countries, const Mercator& mercator, double scale)
        : m_countries(countries), m_mercator(mercator), m_scale(scale) {}

    std::optional<MapPoint> place(const std::optional<std::string>& code) const {
        if (!code) return std::nullopt;
        const auto anchor = m_countries.anchor(*code);
        if (!anchor) return std::nullopt;
        // The anchor's second part goes in first; the pair is stored in the opposite order to
        // toWorld's arguments.
        return m_mercator.toWorld(anchor->second, anchor->first) * m_scale;
    }

  private:
    const CountryData& m_countries;
    const Mercator& m_mercator;
    double m_scale;
};

bool reaches(const MapDestination& d, const std::optional<std::string>& selected) {
    return !selected || std::find(d.apps.begin(), d.apps.end(), *selected) != d.apps.end();
}

std::vector<ResolvedNode> settledNodes(const CountryData& countries, const MapData& data,
                                       MapView view, const Projector& project,
                                       const std::optional<std::string>& originCode) {
    // The predicate accepts just the codes that place() can position. The unchecked dereference
    // below depends on every group having passed it.
    const CountryGroups grouped = groupByCountry(data, view, [&countries](const std::string& code) {
        return countries.anchor(code).has_value();
    });
    std::vector<ResolvedNode> nodes;
    nodes.reserve(grouped.groups.size());
    for (const CountryTotals& group : grouped.groups) {
        ResolvedNode node;
        node.id = group.code;
        node.label = group.code;
        node.position = *project.place(group.code);
        node.kind = group.kind;
        node.sent = group.sent;
        node.received = group.received;
        node.outRate = group.outRate;
        node.inRate = group.inRate;
        node.highlighted = group.highlighted;
        node.isOrigin = originCode && group.code == *originCode;
        nodes.push_back(std::move(node));
    }
    return nodes;
}

// Keeps destinations apart so that they can part ways: "DE|US" and "DE|FR" both start at DE in the
// location view and move to different operator countries.
std::vector<ResolvedNode> flippingNodes(const MapData& data, MapView fromView, MapView toView,
                                        double t, const Projector& project,
                                        const std::optional<std::string>& originCode) {
    std::vector<ResolvedNode> nodes;
    for (const MapDestination& d : data.destinations) {
        if (d.kind == NodeKind::offMap) continue;
        const auto& fromCode = fromView == MapView::location ? d.country : d.jurisdiction;
        const auto& toCode = toView == MapView::location ? d.country : d.jurisdiction;
        const std::optional<MapPoint> a = project.place(fromCode);
        const std::optional<MapPoint> b = project.place(toCode);
        // With no anchor at either end there is nowhere to draw the node.
        if (!a && !b) continue;
        ResolvedNode node;
        node.id = d.key;
        if (a && b) {
            // Linear blend: from x = 100 to x = 300 at t = 0.25 gives 75 + 75 = 150.
            node.position = *a * (1 - t) + *b * t;
        } else if (a) {
            // With one end missing the node stays put and fades: here out, to 0.75 at t = 0.25,
            // and in the next branch in.
            node.position = *a;
            node.opacity = 1 - t;
        } else {
            node.position = *b;
            node.opacity = t;
        }
        // The target's code applies from the first frame when it can be placed, and kind and
        // origin mark follow from it.
        node.label = b ? *toCode : *fromCode;
        node.kind = nodeKindOf(node.label, data);
        node.isOrigin = originCode && node.label == *originCode;
        node.highlighted = reaches(d, data.selected);
        node.sent = d.sent;
        node.received = d.received;
        node.outRate = d.outRate;
        node.inRate = d.inRate;
        nodes.push_back(std::move(node));
    }
    return nodes;
}

}  // namespace

double arcWidthFor(int64_t bytes) {
    // Keeps zero and negative counts away from the logarithm.
    if (bytes <= 0) return 1;
    static const double kLnMebi = std::log(1048576.0);
    // 1 MiB gives 1 + 3 * ln(1025) / ln(1048576), about 2.5; 1 GiB lands just above 4 and is
    // clamped.
    return std::clamp(1 + 3 * std::log(static_cast<double>(bytes) / 1024 + 1) / kLnMebi, 1.0, 4.0);
}

MapPoint arcControlPoint(MapPoint from, MapPoint to) {
    const MapPoint mid = (from + to) * 0.5;
    const double distance = std::hypot(to.x - from.x, to.y - from.y);
    // Subtracting moves north because y grows southwards. From (0, 0) to (300, 400) the distance
    // is 500, so the midpoint (150, 200) becomes (150, 75).
    return {mid.x, mid.y - 0.25 * distance};
}

MapLayout MapLayout::resolve(const CountryData& countries, const MapData& data, MapView fromView,
                             const Mercator& mercator, MapView toView, double scale, double t) {
    const Projector project(countries, mercator, scale);

    std::optional<std::string> originCode = data.homeCountry;
    MapPoint origin{0, 0};
    // The VPN exit takes precedence, but one without an anchor falls back to home. If neither can
    // be placed, arcs start at (0, 0).
    if (const auto exit = project.place(data.exitCountry)) {
        origin = *exit;
        originCode = data.exitCountry;
    } else if (const auto home = project.place(data.homeCountry)) {
        origin = *home;
    }

    MapLayout layout;
    layout.origin = origin;
    layout.hasSelection = data.selected.has_value();
    // Written as a negation so that t at or beyond either end counts as settled; t >= 1 then
    // selects the target view.
    const bool settled = !(t > 0 && t < 1);
    std::vector<ResolvedNode> nodes =
        settled ? settledNodes(countries, data, t >= 1 ? toView : fromView, project, originCode)
                : flippingNodes(data, fromView, toView, t, project, originCode);

    auto arcs = std::make_shared<std::vector<ResolvedArc>>();
    arcs->reserve(nodes.size());
    for (const ResolvedNode& node : nodes) {
        // An arc from the origin to itself would have no length. Arcs and nodes therefore do not
        // match by index, only by id.
        if (node.isOrigin) continue;
        ResolvedArc arc;
        arc.id = node.id;
        arc.from = origin;
        arc.control = arcControlPoint(origin, node.position);
        arc.to = node.position;
        arc.width = arcWidthFor(node.sent + node.received);
        arc.outRate = node.outRate;
        arc.inRate = node.inRate;
        arc.highlighted = node.highlighted;
        arcs->push_back(std::move(arc));
    }
    // Moves the nodes away, so it has to follow the loop that reads them.
    layout.nodes = std::make_shared<const std::vector<ResolvedNode>>(std::move(nodes));
    layout.arcs = arcs;
    if (layout.hasSelection) {
        auto pulses = std::make_shared<std::vector<ResolvedArc>>();
        std::copy_if(arcs->begin(), arcs->end(), std::back_inserter(*pulses),
                     [](const ResolvedArc& arc) { return arc.highlighted; });
        layout.pulseArcs = std::move(pulses);
    } else {
        // Sharing the pointer, not copying, lets a comparison by identity see one list.
        layout.pulseArcs = layout.arcs;
    }
    return layout;
}

}  // namespace tovrel
