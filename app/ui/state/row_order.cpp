/*
 * Keeps the app list from jumping about by remembering an order of app ids between rebuilds. Each
 * update first asks due() whether to sort afresh, then maps the remembered ids to indices in the
 * current records. Apps that have moved no bytes are left out of the result.
 */
#include "app/ui/state/row_order.h"

#include <algorithm>
#include <unordered_map>

#include "app/model/saturating.h"
#include "app/ui/state/list_sort.h"

namespace tovrel {
namespace {

bool moved(const AppTraffic& record) { return saturatingAdd(record.sent, record.received) > 0; }

}  // namespace

void RowOrder::setMenu(std::optional<std::string> appId) { m_menuApp = std::move(appId); }

bool RowOrder::due(const std::vector<AppTraffic>& records, const SortInputs& inputs, int64_t nowMs,
                   bool hovering) {
    // An open menu holds the order only while its app is in the records with traffic; otherwise
    // the hold is dropped here.
    if (m_menuApp && std::none_of(records.begin(), records.end(), [&](const AppTraffic& r) {
            return r.app.id == *m_menuApp && moved(r);
        })) {
        m_menuApp.reset();
    }
    // Before the first sort an empty search and an inactive filter are the baseline, so only a
    // real search or filter counts as a change.
    const std::string lastSearch = m_last ? m_last->search : std::string();
    const bool lastFilterActive = m_last && m_last->filterActive;
    if (inputs.search != lastSearch || inputs.filterActive != lastFilterActive) return true;
    // m_last stays as it was while the menu holds the order, so a changed order or period is still
    // noticed once the menu closes.
    if (m_menuApp) return false;
    if (!m_last || inputs.order != m_last->order || inputs.period != m_last->period ||
        inputs.token != m_last->token) {
        return true;
    }
    if (inputs.order.column == SortColumn::sentTo && inputs.view != m_last->view) return true;
    // Timed sorting applies only when no column is chosen. After a sort at 5000 ms, an update at
    // 5999 keeps the order and one at 6000 sorts again.
    return !inputs.order.column && !hovering &&
           (!m_lastSortMs || nowMs - *m_lastSortMs >= kResortEveryMs);
}

std::vector<std::size_t> RowOrder::update(const std::vector<AppTraffic>& records,
                                          const SortInputs& inputs, int64_t nowMs, bool hovering) {
    m_resorted = due(records, inputs, nowMs, hovering);
    if (m_resorted) {
        m_frozen = sortedIds(records, inputs.order, inputs.view);
        m_last = inputs;
        m_lastSortMs = nowMs;
    }

    std::unordered_map<std::string_view, std::size_t> byId;
    byId.reserve(records.size());
    // The keys view the ids inside `records`, which must stay unchanged during this call. With
    // duplicate ids the first record wins.
    for (std::size_t i = 0; i < records.size(); ++i) byId.emplace(records[i].app.id, i);

    std::vector<std::size_t> shown;
    shown.reserve(records.size());
    // `placed` views the frozen ids: no growth below may move them.
    m_frozen.reserve(m_frozen.size() + records.size());
    std::unordered_set<std::string_view> placed;
    for (const std::string& id : m_frozen) {
        // Marked even when the app is absent or quiet, so its old place is kept for its return.
        placed.insert(id);
        const auto found = byId.find(id);
        if (found != byId.end() && moved(records[found->second])) shown.push_back(found->second);
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        const AppTraffic& record = records[i];
        if (!moved(record) || placed.contains(record.app.id)) continue;
        shown.push_back(i);
        m_frozen.push_back(record.app.id);
        placed.insert(m_frozen.back());
    }
    return shown;
}

}  // namespace tovrel
