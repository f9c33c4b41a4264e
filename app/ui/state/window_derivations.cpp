/*
 * Turns the shared traffic lists and the view state into what one rebuild of the window shows. The
 * search and filter run first, the selection is then checked against what they left, and only a
 * selection that survives splits and narrows the lists for the map and the pane. Later steps read
 * earlier results, so their order matters. The input lists are never edited: a changed list is a
 * new object, and one that needs no change is passed on by pointer.
 */
#include "app/ui/state/window_derivations.h"

#include <algorithm>
#include <vector>

#include "app/model/traffic_search.h"
#include "app/ui/state/operator_split.h"

namespace tovrel {
namespace {

// The result points into `list`, so it holds only while that vector lives and is not resized; null
// when no record has the id.
const AppTraffic* findApp(const std::vector<AppTraffic>& list, const std::string& id) {
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const AppTraffic& record) { return record.app.id == id; });
    return it == list.end() ? nullptr : &*it;
}

bool reachesOperator(const AppTraffic& record, const std::string& operatorName) {
    return std::any_of(record.destinations.begin(), record.destinations.end(),
                       [&](const auto& entry) { return entry.first.operatorName == operatorName; });
}

// The list with the app replaced by its operator part and then its rest.
TrafficList splitIn(const TrafficList& list, const std::string& appId,
                    const std::string& operatorName) {
    auto result = std::make_shared<std::vector<AppTraffic>>();
    // One record becomes two, hence the extra slot: 5 records with the app among them give 6.
    result->reserve(list->size() + 1);
    for (const AppTraffic& record : *list) {
        if (record.app.id != appId) {
            result->push_back(record);
            continue;
        }
        auto [operatorPart, rest] = splitAtOperator(record, operatorName);
        result->push_back(std::move(operatorPart));
        result->push_back(std::move(rest));
    }
    return result;
}

TrafficList onlyId(const TrafficList& list, const std::string& id) {
    auto result = std::make_shared<std::vector<AppTraffic>>();
    for (const AppTraffic& record : *list) {
        if (record.app.id == id) result->push_back(record);
    }
    return result;
}

bool narrows(const WindowViewState& state) {
    return !searchTerms(state.search).empty() || !state.filter.isEmpty();
}

}  // namespace

WindowDerivation deriveWindow(const TrafficList& onScreen, const TrafficList& live,
                              const WindowViewState& state) {
    // These splits die with the call, so nothing totalled here helps the next rebuild.
    LocalSplits splits;
    return deriveWindow(onScreen, live, state, splits);
}

WindowDerivation deriveWindow(const TrafficList& onScreen, const TrafficList& live,
                              const WindowViewState& state, LocalSplits& splits) {
    WindowDerivation d;
    d.visible = searchAndFilter(onScreen, state.search, state.filter, state.listView);

    if (state.selectedApp) {
        const AppTraffic* app = findApp(*d.visible, *state.selectedApp);
        // An operator the app no longer reaches drops the whole selection, app included, not just
        // the operator half.
        if (app && (!state.selectedOperator || reachesOperator(*app, *state.selectedOperator))) {
            d.effectiveApp = state.selectedApp;
            d.effectiveOperator = state.selectedOperator;
        }
    }

    d.mapVisible = d.visible;
    d.mapLive = live;
    if (d.effectiveApp && d.effectiveOperator) {
        d.mapVisible = splitIn(d.visible, *d.effectiveApp, *d.effectiveOperator);
        // The live list is split at the same operator, so that the operator row id below can be
        // looked up in either list.
        d.mapLive = splitIn(live, *d.effectiveApp, *d.effectiveOperator);
        d.selectedId = operatorRowId(*d.effectiveApp, *d.effectiveOperator);
    } else {
        d.selectedId = d.effectiveApp;
    }

    if (d.selectedId) {
        d.paneVisible = onlyId(d.mapVisible, *d.selectedId);
        d.paneLive = onlyId(d.mapLive, *d.selectedId);
    } else {
        d.paneVisible = d.visible;
        d.paneLive = live;
    }

    // front() needs a record, and reducing to the selected id may have left none.
    if (d.effectiveApp && !d.paneVisible->empty()) {
        std::string label = d.paneVisible->front().app.name;
        if (d.effectiveOperator) label += " · " + *d.effectiveOperator;
        d.selectionLabel = std::move(label);
    }

    const auto totals = splits.totals(*d.paneVisible);
    d.totalReceived = totals.received;
    d.totalSent = totals.sent;
    return d;
}

std::optional<std::set<std::string>> barsApps(const TrafficList& onScreen,
                                              const WindowViewState& state) {
    // Taken from the raw selection, so an app that search or filter hides still gets its bars.
    if (state.selectedApp) return std::set<std::string>{*state.selectedApp};
    if (!narrows(state)) return std::nullopt;
    const TrafficList kept = searchAndFilter(onScreen, state.search, state.filter, state.listView);
    std::set<std::string> ids;
    for (const AppTraffic& record : *kept) ids.insert(record.app.id);
    return ids;
}

}  // namespace tovrel
