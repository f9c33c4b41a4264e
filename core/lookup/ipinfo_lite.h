#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tovrel {

class MmdbValue;

// One record of the IPinfo Lite database: the server's country and its autonomous system.
struct IpinfoLite {
    std::optional<std::string> countryCode;  // "country_code"
    std::optional<std::string> asn;          // "asn", such as "AS15169"
    std::optional<std::string> asName;       // "as_name"
    std::optional<std::string> asDomain;     // "as_domain"

    // The record for a decoded lookup value; nullopt when the value is not a map. Throws
    // FormatError when one of the record's keys holds something other than a text.
    static std::optional<IpinfoLite> from(const MmdbValue& value);

    // The number of an "AS<digits>" asn; nullopt for any other form.
    std::optional<int64_t> asnNumber() const;

    bool operator==(const IpinfoLite&) const = default;
};

}  // namespace tovrel
