/*
 * Builds each lookup result as one braced list whose values fill the struct's members in
 * declaration order, so the two must change together. The four factories fix the fallback names
 * and the confidence, while the two name functions turn the enums into text for printing.
 */
#include "app/model/destination.h"

#include <utility>

#include "app/model/traffic_labels.h"

namespace tovrel {

std::string_view attributionName(Attribution attribution) {
    switch (attribution) {
        case Attribution::none:
            return "none";
        case Attribution::network:
            return "network";
        case Attribution::hostname:
            return "hostname";
        case Attribution::manual:
            return "manual";
    }
    // Reached only by a value outside the enumerators, which falls back to the weakest name.
    return "none";
}

std::string_view confidenceName(Confidence confidence) {
    switch (confidence) {
        case Confidence::low:
            return "low";
        case Confidence::medium:
            return "medium";
        case Confidence::high:
            return "high";
    }
    return "low";
}

Destination Destination::local() {
    return {std::string(kLocalCc), std::nullopt, std::string(kLocalNetworkName),
            std::nullopt,          std::nullopt, Attribution::manual,
            Confidence::high};
}

Destination Destination::unknown() {
    return {std::string(kUnknownCc),
            std::nullopt,
            std::string(kUnknownName),
            std::nullopt,
            std::nullopt,
            Attribution::none,
            Confidence::low};
}

Destination Destination::unmapped(std::string serverCc, std::optional<int64_t> asn,
                                  std::optional<std::string> asName) {
    // The name is copied out before asName is moved into the result below. An empty AS name counts
    // as missing for the name, yet is stored in asName as given.
    std::string name = asName && !asName->empty() ? *asName : std::string(kUnmappedName);
    return {std::move(serverCc), std::nullopt,      std::move(name), asn,
            std::move(asName),   Attribution::none, Confidence::low};
}

Destination Destination::attributed(std::string serverCc, std::optional<int64_t> asn,
                                    std::optional<std::string> asName, std::string operatorName,
                                    std::string operatorCc, Attribution attribution, bool hosting) {
    // Hosting outweighs the way of attribution: a hostname match gives high, or low when hosting
    // is set; a network match gives medium, or low.
    Confidence confidence = Confidence::low;
    if (!hosting) {
        confidence = attribution == Attribution::hostname ? Confidence::high : Confidence::medium;
    }
    return {std::move(serverCc),
            std::move(operatorCc),
            std::move(operatorName),
            asn,
            std::move(asName),
            attribution,
            confidence};
}

}  // namespace tovrel
