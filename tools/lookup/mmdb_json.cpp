/*
 * Turns a decoded database value into JSON by visiting the alternative it holds: lists and maps
 * recurse for each item, so the nesting is kept, and other values go through the JSON library's
 * own conversions.
 */
#include "tools/lookup/mmdb_json.h"

#include <type_traits>

namespace tovrel {

nlohmann::ordered_json toJson(const MmdbValue& value) {
    return std::visit(
        [](const auto& v) -> nlohmann::ordered_json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, MmdbBigUnsigned>) {
                // With the high half zero, the low half is the whole number.
                if (v.high == 0) return v.low;
                return v.toString();
            } else if constexpr (std::is_same_v<T, MmdbList>) {
                auto list = nlohmann::ordered_json::array();
                for (const auto& item : v) list.push_back(toJson(item));
                return list;
            } else if constexpr (std::is_same_v<T, MmdbMap>) {
                auto map = nlohmann::ordered_json::object();
                for (const auto& [key, item] : v) map[key] = toJson(item);
                return map;
            } else {
                return v;
            }
        },
        value.storage());
}

}  // namespace tovrel
