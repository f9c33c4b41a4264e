/*
 * Sums app records into per-class byte figures, live figures and a ranking of operators by bytes
 * sent. For each period record, build asks partOf for the table's share, which is computed once
 * and then reused, and merges the shares by slot, a number that slotOf gives each operator name.
 * The live list is added up directly, without the cache. letGo runs last, because it may discard
 * the names and parts that the merge reads.
 */
#include "app/model/summary.h"

#include <algorithm>

#include "app/model/jurisdiction_class.h"
#include "app/model/saturating.h"

namespace tovrel {
namespace {

// Leaves the live figures and topOperators alone, which a part never fills.
void addClasses(Summary& to, const Summary& from) {
    addSaturating(to.eeaSent, from.eeaSent);
    addSaturating(to.usSent, from.usSent);
    addSaturating(to.otherSent, from.otherSent);
    addSaturating(to.unmappedSent, from.unmappedSent);
    addSaturating(to.localSent, from.localSent);
    addSaturating(to.eeaReceived, from.eeaReceived);
    addSaturating(to.usReceived, from.usReceived);
    addSaturating(to.otherReceived, from.otherReceived);
    addSaturating(to.unmappedReceived, from.unmappedReceived);
    addSaturating(to.localReceived, from.localReceived);
}

}  // namespace

Summary Summary::of(const std::vector<AppTraffic>& periodList,
                    const std::vector<AppTraffic>& liveList) {
    // A throwaway builder starts with an empty cache, so nothing carries over between calls.
    return SummaryBuilder().build(periodList, liveList);
}

int SummaryBuilder::slotOf(const std::string& operatorName) {
    // The size before insertion is the next free number: with three names known, a new one gets
    // slot 3 and lands at m_names[3].
    auto [found, added] = m_slots.try_emplace(operatorName, static_cast<int>(m_names.size()));
    if (added) m_names.push_back(operatorName);
    return found->second;
}

const SummaryBuilder::Part& SummaryBuilder::partOf(const DestinationBytes& destinations) {
    auto [found, added] = m_parts.try_emplace(destinations.tableId());
    Part& part = found->second;
    part.lastCall = m_call;
    if (!added) return part;
    part.table = destinations;
    Summary& s = part.classes;
    for (const auto& [destination, bytes] : destinations) {
        switch (jurisdictionClassOf(destination)) {
            case JurisdictionClass::local:
                addSaturating(s.localSent, bytes.sent);
                addSaturating(s.localReceived, bytes.received);
                // Local traffic counts in its class but gets no operator share, so it cannot enter
                // the ranking.
                continue;
            case JurisdictionClass::unmapped:
                addSaturating(s.unmappedSent, bytes.sent);
                addSaturating(s.unmappedReceived, bytes.received);
                break;
            case JurisdictionClass::eea:
                addSaturating(s.eeaSent, bytes.sent);
                addSaturating(s.eeaReceived, bytes.received);
                break;
            case JurisdictionClass::us:
                addSaturating(s.usSent, bytes.sent);
                addSaturating(s.usReceived, bytes.received);
                break;
            case JurisdictionClass::other:
                addSaturating(s.otherSent, bytes.sent);
                addSaturating(s.otherReceived, bytes.received);
                break;
        }
        const auto slot = static_cast<std::size_t>(slotOf(destination.operatorName));
        // slotOf may just have added a name, so the scratch table grows before it is indexed.
        if (m_shareAt.size() <= slot) m_shareAt.resize(m_names.size(), -1);
        if (m_shareAt[slot] < 0) {
            m_shareAt[slot] = static_cast<int>(part.operators.size());
            part.operators.emplace_back().slot = static_cast<int>(slot);
        }
        OperatorShare& share = part.operators[static_cast<std::size_t>(m_shareAt[slot])];
        addSaturating(share.sent, bytes.sent);
        // The latest destination wins, even when it has no operatorCc.
        share.operatorCc = destination.operatorCc;
    }
    // Resets just the slots touched, so the next table starts with all entries at -1 without a
    // sweep over every name.
    for (const OperatorShare& share : part.operators) {
        m_shareAt[static_cast<std::size_t>(share.slot)] = -1;
    }
    return part;
}

void SummaryBuilder::letGo(std::size_t used, std::size_t slotsUsed) {
    // A table not met in this build has mostly been replaced by a newer one: holding it would
    // keep a month's destinations alive for nothing.
    if (m_parts.size() > used) {
        // A record meets one part, so more parts than records means that some went unmet.
        std::erase_if(m_parts, [&](const auto& entry) { return entry.second.lastCall != m_call; });
    }
    // Names only accumulate; once most are stale, the next build starts afresh.
    if (m_names.size() > 4 * slotsUsed + 1024) {
        // All four go together: cached parts hold slot numbers that would point at other names
        // after renumbering. With 50 names in use, this happens above 1224.
        m_parts.clear();
        m_slots.clear();
        m_names.clear();
        m_shareAt.clear();
    }
}

Summary SummaryBuilder::build(const std::vector<AppTraffic>& periodList,
                              const std::vector<AppTraffic>& liveList) {
    ++m_call;
    Summary s;
    for (const auto& record : liveList) {
        for (const auto& [destination, bytes] : record.destinations) {
            if (destination.isLocalNetwork()) continue;
            addSaturating(s.liveSent, bytes.sent);
            addSaturating(s.liveReceived, bytes.received);
        }
    }

    std::vector<int> totalAt(m_names.size(), -1);
    std::vector<OperatorTotal> totals;
    for (const auto& record : periodList) {
        const Part& part = partOf(record.destinations);
        addClasses(s, part.classes);
        // partOf may have numbered new names since totalAt was sized.
        if (totalAt.size() < m_names.size()) totalAt.resize(m_names.size(), -1);
        for (const OperatorShare& share : part.operators) {
            const auto slot = static_cast<std::size_t>(share.slot);
            if (totalAt[slot] < 0) {
                totalAt[slot] = static_cast<int>(totals.size());
                totals.emplace_back().operatorName = m_names[slot];
            }
            OperatorTotal& total = totals[static_cast<std::size_t>(totalAt[slot])];
            addSaturating(total.sent, share.sent);
            total.operatorCc = share.operatorCc;
        }
    }

    // Taken before the cut to the top few, since letGo needs the number of names in use.
    const std::size_t slotsUsed = totals.size();
    // Each total has its own name, so the tie rule leaves no two equal and the ranking does not
    // depend on the order they were met in.
    const auto byRank = [](const OperatorTotal& a, const OperatorTotal& b) {
        if (a.sent != b.sent) return a.sent > b.sent;
        return a.operatorName < b.operatorName;
    };
    const std::size_t keep = std::min(totals.size(), kTopOperatorCount);
    std::partial_sort(totals.begin(), totals.begin() + static_cast<std::ptrdiff_t>(keep),
                      totals.end(), byRank);
    totals.resize(keep);
    s.topOperators = std::move(totals);
    letGo(periodList.size(), slotsUsed);
    return s;
}

}  // namespace tovrel
