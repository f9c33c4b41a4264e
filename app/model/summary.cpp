#include "app/model/summary.h"

#include <algorithm>

#include "app/model/jurisdiction_class.h"

namespace tovrel {

Summary Summary::of(const std::vector<AppTraffic>& periodList,
                    const std::vector<AppTraffic>& liveList) {
    Summary s;
    for (const auto& record : liveList) {
        for (const auto& [destination, bytes] : record.destinations) {
            if (destination.isLocalNetwork()) continue;
            s.liveSent += bytes.sent;
            s.liveReceived += bytes.received;
        }
    }

    tsl::ordered_map<std::string, OperatorTotal> operators;
    for (const auto& record : periodList) {
        for (const auto& [destination, bytes] : record.destinations) {
            const JurisdictionClass cls = jurisdictionClassOf(destination);
            switch (cls) {
                case JurisdictionClass::local:
                    s.localSent += bytes.sent;
                    s.localReceived += bytes.received;
                    continue;
                case JurisdictionClass::unmapped:
                    s.unmappedSent += bytes.sent;
                    s.unmappedReceived += bytes.received;
                    break;
                case JurisdictionClass::eea:
                    s.eeaSent += bytes.sent;
                    s.eeaReceived += bytes.received;
                    break;
                case JurisdictionClass::us:
                    s.usSent += bytes.sent;
                    s.usReceived += bytes.received;
                    break;
                case JurisdictionClass::other:
                    s.otherSent += bytes.sent;
                    s.otherReceived += bytes.received;
                    break;
            }
            auto [it, inserted] = operators.try_emplace(destination.operatorName);
            OperatorTotal& total = it.value();
            if (inserted) total.operatorName = destination.operatorName;
            total.sent += bytes.sent;
            total.operatorCc = destination.operatorCc;
        }
    }

    std::vector<OperatorTotal> totals;
    totals.reserve(operators.size());
    for (auto& entry : operators) totals.push_back(std::move(entry.second));
    const auto byRank = [](const OperatorTotal& a, const OperatorTotal& b) {
        if (a.sent != b.sent) return a.sent > b.sent;
        return a.operatorName < b.operatorName;
    };
    const std::size_t keep = std::min(totals.size(), kTopOperatorCount);
    std::partial_sort(totals.begin(), totals.begin() + static_cast<std::ptrdiff_t>(keep),
                      totals.end(), byRank);
    totals.resize(keep);
    s.topOperators = std::move(totals);
    return s;
}

}  // namespace tovrel
