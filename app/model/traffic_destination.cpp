/*
 * Builds the key that traffic is counted under from a lookup result, and gives that key its text
 * form and its hash.
 */
#include "app/model/traffic_destination.h"

#include <utility>

#include "app/model/destination.h"
#include "app/model/traffic_labels.h"

namespace tovrel {

TrafficDestination TrafficDestination::from(const Destination& destination) {
    std::string serverCc =
        destination.serverCc.empty() ? std::string(kUnknownCc) : destination.serverCc;
    return {std::move(serverCc), destination.operatorCc, destination.operatorName};
}

std::string TrafficDestination::key() const {
    std::string text = serverCc;
    text += '|';
    text += operatorCc ? *operatorCc : std::string(kUnknownCc);
    text += '|';
    text += operatorName;
    return text;
}

bool TrafficDestination::isLocalNetwork() const { return serverCc == kLocalCc; }

}  // namespace tovrel

std::size_t std::hash<tovrel::TrafficDestination>::operator()(
    const tovrel::TrafficDestination& d) const noexcept {
    const std::hash<std::string> text;
    auto mix = [](std::size_t seed, std::size_t value) {
        // The shifted seed makes the result depend on the order of the fields, so "US" then "DE"
        // normally hashes apart from "DE" then "US".
        return seed ^ (value + static_cast<std::size_t>(0x9e3779b97f4a7c15ULL) + (seed << 6) +
                       (seed >> 2));
    };
    std::size_t seed = text(d.serverCc);
    // The flag keeps a missing operatorCc apart from "??", as equality does.
    seed = mix(
        seed, d.operatorCc ? text(*d.operatorCc) : static_cast<std::size_t>(0x51ed270b27f6a1c3ULL));
    seed = mix(seed, text(d.operatorName));
    return seed;
}
