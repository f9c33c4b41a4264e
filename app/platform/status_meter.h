#pragma once

#include <nlohmann/json.hpp>

namespace tovrel {

// The menu-bar item's end on the application side. Pushes are not awaited and every failure,
// immediate or later, is swallowed: the next push brings fresh data. Destroying the meter stops
// it from calling back.
class StatusMeter {
  public:
    virtual ~StatusMeter() = default;

    // Hands the native side a payload to draw: an object of text keys whose values are texts,
    // booleans, integers, doubles, lists and objects.
    virtual void push(const nlohmann::ordered_json& payload) = 0;
};

}  // namespace tovrel
