#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovrel {

// How the operator of an address was found.
enum class Attribution {
    none,      // no operator
    network,   // by AS number
    hostname,  // by the record's AS domain against operator hostname suffixes
    manual,    // a local address
};

enum class Confidence { low, medium, high };

// The member names, as tools print them: "none", "network", ...; "low", "medium", "high".
std::string_view attributionName(Attribution attribution);
std::string_view confidenceName(Confidence confidence);

// The full result of looking up one remote address. Only the live feed builds these, through
// the four outcomes below; the feed's address cache keeps them.
struct Destination {
    std::string serverCc;                   // ISO code, "LOCAL" or "??"
    std::optional<std::string> operatorCc;  // topmost parent's headquarters country
    std::string operatorName;               // the attributed operator's own name
    std::optional<int64_t> asn;
    std::optional<std::string> asName;
    Attribution attribution = Attribution::none;
    Confidence confidence = Confidence::low;

    bool operator==(const Destination&) const = default;

    // An address that never left this computer or its local network.
    static Destination local();
    // Not in the database, or its record has no country code.
    static Destination unknown();
    // Located, but no operator entry covers it: named by its AS name, else "Unmapped".
    static Destination unmapped(std::string serverCc, std::optional<int64_t> asn,
                                std::optional<std::string> asName);
    // Located and attributed. `attribution` is network or hostname; `hosting` is the flag of
    // the attributed operator itself (not its parent), which makes the confidence low.
    static Destination attributed(std::string serverCc, std::optional<int64_t> asn,
                                  std::optional<std::string> asName, std::string operatorName,
                                  std::string operatorCc, Attribution attribution, bool hosting);
};

}  // namespace tovrel
