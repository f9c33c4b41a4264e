/*
 * Sums traffic by the jurisdiction of the operator, and leaves the totals and lists without LOCAL
 * destinations to a temporary LocalSplits.
 */
#include "app/model/traffic_totals.h"

#include <algorithm>

#include "app/model/local_splits.h"
#include "app/model/saturating.h"
#include "core/dimensions/eea_countries.h"

namespace tovrel {

WindowTotals windowTotals(const std::vector<AppTraffic>& list) {
    return LocalSplits().totals(list);
}

HomeExternal homeExternalSplit(const DestinationBytes& destinations) {
    HomeExternal split;
    for (const auto& [destination, bytes] : destinations) {
        if (destination.isLocalNetwork() || bytes.total() <= 0) continue;
        // A missing operatorCc counts as external: 300 bytes to a German operator, 200 to a US one
        // and 50 unmapped give home 300 and external 250.
        if (destination.operatorCc && isEeaCountry(*destination.operatorCc)) {
            addSaturating(split.home, bytes.total());
        } else {
            addSaturating(split.external, bytes.total());
        }
    }
    return split;
}

CountryBytes externalByCountry(const DestinationBytes& destinations) {
    CountryBytes byCountry;
    for (const auto& [destination, bytes] : destinations) {
        // Unmapped traffic has no country to go under, so these sums can add up to less than
        // `external` above.
        if (destination.isLocalNetwork() || !destination.operatorCc ||
            isEeaCountry(*destination.operatorCc) || bytes.total() <= 0) {
            continue;
        }
        // Entries without bytes were skipped before this lookup, so they add no country.
        addSaturating(byCountry[*destination.operatorCc], bytes.total());
    }
    return byCountry;
}

TrafficList withoutLocal(const TrafficList& list) { return LocalSplits().withoutLocal(list); }

}  // namespace tovrel
