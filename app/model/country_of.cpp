/*
 * Picks the country for the chosen view: the operator's is passed on as stored, while the server's
 * is withheld when it is only a placeholder code.
 */
#include "app/model/country_of.h"

#include "app/model/traffic_labels.h"

namespace tovrel {

std::optional<std::string> countryOf(const TrafficDestination& destination, MapView view) {
    if (view == MapView::jurisdiction) return destination.operatorCc;
    if (destination.serverCc == kLocalCc || destination.serverCc == kUnknownCc) {
        return std::nullopt;
    }
    return destination.serverCc;
}

}  // namespace tovrel
