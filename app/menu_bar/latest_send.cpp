/*
 * Finds the destination that the listed apps together sent the most to, by adding up bytes per
 * destination and then scanning the sums once.
 */
#include "app/menu_bar/latest_send.h"

#include "app/model/saturating.h"
#include "core/dimensions/country_names.h"

namespace tovrel {

std::string LatestSend::countryLine() const {
    if (!operatorCc) return "Operator unknown";
    return countryName(*operatorCc);
}

std::optional<LatestSend> latestSend(const std::vector<AppTraffic>& liveList) {
    DestinationSent sent;
    for (const AppTraffic& app : liveList) {
        for (const auto& [destination, bytes] : app.destinations) {
            if (destination.serverCc == "LOCAL" || bytes.sent <= 0) continue;
            // Apps share one sum per destination: 300 and 200 bytes from two apps make 500 and
            // beat a single 400 elsewhere.
            addSaturating(sent[destination], bytes.sent);
        }
    }
    const TrafficDestination* best = nullptr;
    int64_t bestBytes = 0;
    for (const auto& [destination, bytes] : sent) {
        // On equal bytes the smaller operator name wins; if the names are equal too, the
        // destination seen first stays. `best` points into `sent`, which must not change during
        // the scan.
        if (best == nullptr || bytes > bestBytes ||
            (bytes == bestBytes && destination.operatorName < best->operatorName)) {
            best = &destination;
            bestBytes = bytes;
        }
    }
    if (best == nullptr) return std::nullopt;
    return LatestSend{best->operatorCc, best->operatorName};
}

}  // namespace tovrel
