/*
 * Classifies a remote address in stages, each of which can end the search. Text prefixes settle
 * local addresses without touching the database; otherwise the location record supplies country
 * and network, and the operator table then tries to name who runs it. One method does this work
 * and keeps the intermediate results, while the two others reduce its answer to a destination and
 * differ in how they report failure.
 */
#include "app/live/destination_resolver.h"

#include <charconv>

#include "core/base/format_error.h"
#include "core/lookup/operator_table.h"

namespace tovrel {
namespace {

// A dotted part that does not parse counts as 0, so "172.x.…" is looked up.
int secondDottedPart(std::string_view address) {
    const size_t first = address.find('.');
    if (first == std::string_view::npos) return 0;
    const std::string_view rest = address.substr(first + 1);
    const std::string_view part = rest.substr(0, rest.find('.'));
    int value = 0;
    auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // Parsing stops at the first non-digit, so the end check is what turns "16x" into 0 instead of
    // 16.
    if (error != std::errc() || end != part.data() + part.size()) return 0;
    return value;
}

}  // namespace

bool isLocalAddress(std::string_view a) {
    if (a.starts_with("127.") || a.starts_with("169.254.") || a == "::1" || a.starts_with("10.") ||
        a.starts_with("192.168.")) {
        return true;
    }
    if (a.starts_with("172.")) {
        const int second = secondDottedPart(a);
        if (second >= 16 && second <= 31) return true;
    }
    return a.starts_with("fe80:") || a.starts_with("fd") || a.starts_with("fc");
}

Destination DestinationResolver::resolve(std::string_view address) {
    Resolution resolution = explain(address);
    if (resolution.recordError) throw FormatError(*resolution.recordError);
    return std::move(resolution.destination);
}

Destination DestinationResolver::resolveOrUnknown(std::string_view address, std::string* error) {
    try {
        return resolve(address);
    } catch (const FormatError& e) {
        if (error) *error = e.what();
        return Destination::unknown();
    }
}

Resolution DestinationResolver::explain(std::string_view address) {
    Resolution result;
    result.destination = Destination::unknown();
    if (isLocalAddress(address)) {
        result.destination = Destination::local();
        return result;
    }
    // This call stays outside the try block, so its FormatError reaches the caller, while an
    // unreadable record is only noted in the result.
    result.match = m_reader.lookupWithPrefix(address);
    if (!result.match) return result;
    try {
        result.record = IpinfoLite::from(result.match->value);
    } catch (const FormatError& e) {
        result.recordError = e.what();
        return result;
    }
    if (!result.record || !result.record->countryCode) return result;

    const IpinfoLite& record = *result.record;
    const std::optional<int64_t> asn = record.asnNumber();
    Attribution attribution = Attribution::network;
    if (asn) result.op = m_operators.byAsn(*asn);
    // The AS number takes precedence; the domain is tried only when the number is absent or names
    // no operator.
    if (!result.op && record.asDomain) {
        if (auto match = m_operators.byHostname(*record.asDomain)) {
            result.op = match->op;
            attribution = Attribution::hostname;
        }
    }
    if (!result.op) {
        result.destination = Destination::unmapped(*record.countryCode, asn, record.asName);
        return result;
    }
    // Name and hosting come from the operator itself, but the headquarters country comes from its
    // topmost parent.
    result.parent = &m_operators.resolveParent(*result.op);
    result.destination =
        Destination::attributed(*record.countryCode, asn, record.asName, result.op->name,
                                result.parent->hqCountry, attribution, result.op->hosting);
    return result;
}

}  // namespace tovrel
