#pragma once

#include "app/model/traffic_destination.h"

namespace tovrel {

// Where traffic went by operator jurisdiction, never by server country. The home region is
// always the EEA, whatever the user's home country.
enum class JurisdictionClass { local, unmapped, eea, us, other };

// The first rule that holds: LOCAL server, no operatorCc, EEA operatorCc, "US", anything else.
JurisdictionClass jurisdictionClassOf(const TrafficDestination& destination);

}  // namespace tovrel
