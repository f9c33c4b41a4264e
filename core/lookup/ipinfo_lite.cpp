/*
 * Turns a decoded database value into a record of four optional texts and reads the AS number out
 * of one of them. A missing key leaves its field empty, while a key of the wrong type rejects the
 * whole record with a FormatError.
 */
#include "core/lookup/ipinfo_lite.h"

#include <array>
#include <charconv>
#include <string_view>

#include "core/base/format_error.h"
#include "core/mmdb/mmdb_value.h"

namespace tovrel {
namespace {

// Read only to check their type: the record keeps none of them.
constexpr std::array<std::string_view, 3> kCheckedOnlyKeys = {"country", "continent",
                                                              "continent_code"};

// Tells an absent key, which is allowed, from one with a wrong type, which throws. The text is
// copied, so the record doesn't depend on the map's lifetime.
std::optional<std::string> textAt(const MmdbMap& map, std::string_view key) {
    const MmdbValue* value = map.find(key);
    if (value == nullptr) {
        return std::nullopt;
    }
    const std::string* text = value->asText();
    if (text == nullptr) {
        throw FormatError("ipinfo record field " + std::string(key) + " is not a text");
    }
    return *text;
}

}  // namespace

std::optional<IpinfoLite> IpinfoLite::from(const MmdbValue& value) {
    const MmdbMap* map = value.asMap();
    if (map == nullptr) {
        return std::nullopt;
    }
    IpinfoLite record;
    record.countryCode = textAt(*map, "country_code");
    record.asn = textAt(*map, "asn");
    record.asName = textAt(*map, "as_name");
    record.asDomain = textAt(*map, "as_domain");
    // The results are dropped on purpose: the call matters for the exception it throws on a wrong
    // type.
    for (std::string_view key : kCheckedOnlyKeys) {
        textAt(*map, key);
    }
    return record;
}

std::optional<int64_t> IpinfoLite::asnNumber() const {
    constexpr std::string_view kPrefix = "AS";
    if (!asn || !std::string_view(*asn).starts_with(kPrefix)) {
        return std::nullopt;
    }
    const std::string_view digits = std::string_view(*asn).substr(kPrefix.size());
    // from_chars would take a leading minus sign; an AS number never has one.
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') {
        return std::nullopt;
    }
    int64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The end check refuses trailing characters, as in "AS12x", and the error check a number too
    // large for int64_t.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return number;
}

}  // namespace tovrel
