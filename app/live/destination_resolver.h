#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/model/destination.h"
#include "core/lookup/ipinfo_lite.h"
#include "core/mmdb/mmdb_reader.h"

namespace tovrel {

struct Operator;
class OperatorTable;

// Whether a remote address never leaves this computer or its network: loopback, link-local,
// the private IPv4 ranges and IPv6 unique-local, tested on the text in a fixed order.
// Everything else, 100.64.0.0/10 and multicast included, is looked up.
bool isLocalAddress(std::string_view address);

// Everything that went into one address's destination, for tools that explain it.
struct Resolution {
    Destination destination;
    std::optional<MmdbMatch> match;    // none for local addresses and addresses not found
    std::optional<IpinfoLite> record;  // the match's value read as an IpinfoLite record
    // Why the match's value is no IpinfoLite record (a key of it holds no text); the
    // destination is then "??".
    std::optional<std::string> recordError;
    const Operator* op = nullptr;      // the attributed operator
    const Operator* parent = nullptr;  // its topmost parent
};

// Resolves remote addresses to destinations: the local rules, then the location database,
// then the operator table by AS number and by the record's AS domain. Holds references: the
// reader and the table must outlive it. Caches nothing.
class DestinationResolver {
  public:
    DestinationResolver(MmdbReader& reader, const OperatorTable& operators)
        : m_reader(reader), m_operators(operators) {}

    // Throws FormatError when the database cannot look the address up or its record is no
    // IpinfoLite record.
    Destination resolve(std::string_view address);
    // As the live feed resolves: an address the database cannot look up counts as not found
    // ("??") rather than failing the sample; the reason goes to `error` when given.
    Destination resolveOrUnknown(std::string_view address, std::string* error = nullptr);
    // Throws FormatError only when the database cannot look the address up.
    Resolution explain(std::string_view address);

  private:
    MmdbReader& m_reader;
    const OperatorTable& m_operators;
};

}  // namespace tovrel
