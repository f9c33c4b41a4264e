#include "app/model/summary.h"

#include <algorithm>

#include "app/model/jurisdiction_class.h"
#include "app/model/saturating.h"

namespace tovrel {

Summary Summary::of(const std::vector<AppTraffic>& periodList,
                    const std::vector<AppTraffic>& liveList) {
    Summary s;
    for (const auto& record : liveList) {
        for (const auto& [destination, bytes] : record.destinations) {
            if (destination.isLocalNetwork()) continue;
            addSaturating(s.liveSent, bytes.sent);
            addSaturating(s.liveReceived, bytes.received);
        }
    }

    tsl::ordered_map<std::string, OperatorTotal> operators;
    for (const auto& record : periodList) {
        for (const auto& [destination, bytes] : record.destinations) {
            const JurisdictionClass cls = jurisdictionClassOf(destination);
            switch (cls) {
                case JurisdictionClass::local:
                    addSaturating(s.localSent, bytes.sent);
                    addSaturating(s.localReceived, bytes.received);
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
            auto [it, inserted] = operators.try_emplace(destination.operatorName);
            OperatorTotal& total = it.value();
            if (inserted) total.operatorName = destination.operatorName;
            addSaturating(total.sent, bytes.sent);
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
