/*
 * Lets a container keyed by TrafficDestination be searched with borrowed texts, so that a lookup
 * builds no strings. Hash and equality both turn a TrafficDestination into a view first, so the
 * two forms of one destination hash the same and compare equal. `is_transparent` on both is what
 * opens the standard containers' lookup to another key type.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "app/model/traffic_destination.h"

namespace tovrel {

// A destination whose texts live elsewhere (a row the store is reading), for looking up an
// interned TrafficDestination without building one.
struct DestinationView {
    std::string_view serverCc;
    std::optional<std::string_view> operatorCc;
    std::string_view operatorName;

    // The view borrows the texts of `destination`, which must outlive it.
    static DestinationView of(const TrafficDestination& destination) {
        return {destination.serverCc,
                destination.operatorCc ? std::optional<std::string_view>(*destination.operatorCc)
                                       : std::nullopt,
                destination.operatorName};
    }
    // Copies the texts, so the result may outlive what the view points to.
    TrafficDestination materialised() const {
        return {std::string(serverCc),
                operatorCc ? std::optional<std::string>(std::string(*operatorCc)) : std::nullopt,
                std::string(operatorName)};
    }
    bool operator==(const DestinationView&) const = default;
};

// Hash and equality over TrafficDestination and DestinationView alike.
struct DestinationHash {
    using is_transparent = void;

    std::size_t operator()(const TrafficDestination& destination) const noexcept {
        return (*this)(DestinationView::of(destination));
    }
    std::size_t operator()(const DestinationView& view) const noexcept {
        const std::hash<std::string_view> text;
        std::size_t seed = text(view.serverCc);
        // A missing operator country hashes apart from any text, "??" included.
        seed = mix(seed, view.operatorCc ? text(*view.operatorCc) : 0x51ed270b27f6a1c3ULL);
        return mix(seed, text(view.operatorName));
    }

  private:
    // The shifted seed makes the order count: the same texts in swapped fields generally hash
    // differently.
    static std::size_t mix(std::size_t seed, std::size_t value) noexcept {
        return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
    }
};

struct DestinationEqual {
    using is_transparent = void;

    // Both arguments go through `view`, so one comparison serves each pairing of the two types. A
    // missing operator country is not equal to an empty one.
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return view(a) == view(b);
    }

  private:
    static DestinationView view(const TrafficDestination& destination) {
        return DestinationView::of(destination);
    }
    static const DestinationView& view(const DestinationView& destination) { return destination; }
};

}  // namespace tovrel
