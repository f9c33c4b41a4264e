/*
 * Sorts a destination by operator country through ordered tests: the local test comes first, and
 * the missing-country test must precede the two that dereference operatorCc.
 */
#include "app/model/jurisdiction_class.h"

#include "core/dimensions/eea_countries.h"

namespace tovrel {

JurisdictionClass jurisdictionClassOf(const TrafficDestination& destination) {
    if (destination.isLocalNetwork()) return JurisdictionClass::local;
    if (!destination.operatorCc) return JurisdictionClass::unmapped;
    if (isEeaCountry(*destination.operatorCc)) return JurisdictionClass::eea;
    if (*destination.operatorCc == "US") return JurisdictionClass::us;
    return JurisdictionClass::other;
}

}  // namespace tovrel
