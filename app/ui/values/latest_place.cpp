/*
 * Reduces one burst's destinations to a single verdict, in one pass that stops at the first
 * foreign or uncoded entry.
 */
#include "app/ui/values/latest_place.h"

#include "app/model/country_of.h"
#include "core/dimensions/eea_countries.h"

namespace tovrel {

std::optional<LatestPlace> latestPlace(const DestinationSent& latest, MapView view) {
    bool counted = false;
    for (const auto& [destination, bytes] : latest) {
        if (destination.isLocalNetwork() || bytes <= 0) continue;
        const auto code = countryOf(destination, view);
        // One foreign byte outweighs any amount sent home, so the map's order cannot change the
        // answer.
        if (!code || !isEeaCountry(*code)) return LatestPlace::away;
        counted = true;
    }
    if (!counted) return std::nullopt;
    return LatestPlace::home;
}

}  // namespace tovrel
