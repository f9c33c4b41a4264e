/*
 * Sums the destinations of the map into one total per country for the chosen view. A first pass
 * sorts destinations into members by code or sets them aside as ungrouped; a second pass builds
 * each total from the members, narrowed to the selected app where that app occurs.
 */
#include "map/group_by_country.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "core/dimensions/eea_countries.h"

namespace tovrel {
namespace {

bool hasApp(const MapDestination& destination, const std::string& app) {
    return std::find(destination.apps.begin(), destination.apps.end(), app) !=
           destination.apps.end();
}

}  // namespace

NodeKind nodeKindOf(const std::string& code, const MapData& data) {
    // Home is tested first, so a home country that is also in the EEA is classed as home.
    if (data.homeCountry && code == *data.homeCountry) return NodeKind::home;
    return isEeaCountry(code) ? NodeKind::eea : NodeKind::foreign;
}

CountryGroups groupByCountry(const MapData& data, MapView view, const AnchorTest& hasAnchor) {
    CountryGroups result;
    // Holds pointers into data.destinations, which stays unchanged for the whole call; only
    // ungrouped destinations are copied.
    InsertionOrderedMap<std::string, std::vector<const MapDestination*>> members;
    for (const MapDestination& d : data.destinations) {
        const std::optional<std::string>& code =
            view == MapView::location ? d.country : d.jurisdiction;
        // The test for a missing code must come before *code is read.
        if (d.kind == NodeKind::offMap || !code || !hasAnchor(*code)) {
            result.ungrouped.push_back(d);
            continue;
        }
        members[*code].push_back(&d);
    }

    result.groups.reserve(members.size());
    for (const auto& [code, all] : members) {
        std::vector<const MapDestination*> matching;
        if (data.selected) {
            for (const MapDestination* d : all) {
                if (hasApp(*d, *data.selected)) matching.push_back(d);
            }
        }
        // If the selected app occurs in one of three members, the figures come from that one; if
        // it occurs in none, they come from all three and the group is not highlighted.
        const auto& used = matching.empty() ? all : matching;
        CountryTotals totals;
        totals.code = code;
        totals.kind = nodeKindOf(code, data);
        for (const MapDestination* d : used) {
            totals.sent += d->sent;
            totals.received += d->received;
            totals.outRate += d->outRate;
            totals.inRate += d->inRate;
        }
        if (!matching.empty()) {
            totals.apps = {*data.selected};
        } else {
            // A month's country can hold hundreds of apps: a linear search per app was quadratic.
            std::unordered_set<std::string_view> seen;
            // The views in seen refer to strings inside data, not to the copies in totals.apps,
            // which may move as that vector grows.
            for (const MapDestination* d : all) {
                for (const std::string& app : d->apps) {
                    if (seen.insert(app).second) totals.apps.push_back(app);
                }
            }
        }
        totals.highlighted = !data.selected || !matching.empty();
        result.groups.push_back(std::move(totals));
    }
    return result;
}

}  // namespace tovrel
