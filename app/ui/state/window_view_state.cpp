/*
 * Applies each interaction to the view state and answers with the recomputation it calls for. The
 * methods only store values and touch no list, so a selection may name an app that is not on
 * screen; deriveWindow decides on each rebuild whether it counts. Some fields are tied together,
 * and a method that sets one may reset the other in the same call.
 */
#include "app/ui/state/window_view_state.h"

#include <utility>

namespace tovrel {

AfterChange WindowViewState::searchChanged(std::string text) {
    search = std::move(text);
    return AfterChange::bars;
}

AfterChange WindowViewState::searchCleared() {
    search.clear();
    return AfterChange::bars;
}

AfterChange WindowViewState::filterChosen(TrafficFilter chosen) {
    filter = chosen;
    return AfterChange::bars;
}

AfterChange WindowViewState::filterCleared() {
    filter = TrafficFilter{};
    return AfterChange::bars;
}

AfterChange WindowViewState::appRowTapped(std::optional<std::string> appId) {
    selectedApp = std::move(appId);
    // An operator left from another app would otherwise narrow the new selection.
    selectedOperator.reset();
    return AfterChange::bars;
}

AfterChange WindowViewState::operatorRowTapped(std::string appId, std::string operatorName) {
    selectedApp = std::move(appId);
    selectedOperator = std::move(operatorName);
    return AfterChange::bars;
}

AfterChange WindowViewState::orderChosen(ListOrder chosen) {
    order = chosen;
    return AfterChange::rebuild;
}

AfterChange WindowViewState::periodChosen(Period chosen) {
    period = chosen;
    // Choosing a period drops the range, while rangePicked leaves the period as it was.
    range.reset();
    return AfterChange::refresh;
}

AfterChange WindowViewState::rangePicked(std::optional<HistoryRange> picked) {
    range = picked;
    return AfterChange::refresh;
}

AfterChange WindowViewState::selectionCleared() {
    selectedApp.reset();
    selectedOperator.reset();
    return AfterChange::bars;
}

AfterChange WindowViewState::mapHovered(std::optional<std::string> key) {
    hovered = std::move(key);
    return AfterChange::rebuild;
}

AfterChange WindowViewState::mapClicked(std::string key, std::optional<std::string> busiestApp) {
    hovered = std::move(key);
    // A click where the busiest app is already selected clears the selection; a click with no app
    // there clears it too.
    if (busiestApp && busiestApp == selectedApp) busiestApp.reset();
    selectedApp = std::move(busiestApp);
    selectedOperator.reset();
    return AfterChange::rebuild;
}

AfterChange WindowViewState::tableToggled() {
    tableView = !tableView;
    hovered.reset();
    return AfterChange::rebuild;
}

AfterChange WindowViewState::showOnly(std::string appId) {
    selectedApp = std::move(appId);
    selectedOperator.reset();
    return AfterChange::bars;
}

}  // namespace tovrel
