/*
 * Provides the operator table and the address database that live tests resolve against. The two
 * fit together through the AS numbers: a record's asn leads to an operator entry, whose parentId
 * may lead on to another country. Some networks carry numbers that the table lacks, and some
 * records are incomplete or of the wrong type, so that lookups meet those cases too.
 */
#pragma once

#include <string>

#include "core/mmdb/mmdb_writer.h"

namespace tovrel::testing {

// An operator table with the shapes the feed must tell apart: a parent chain across
// countries, a hosting subsidiary, a hosting parent above a non-hosting child, a hostname
// suffix.
inline const char* const kLiveOperators = R"({
  "version": 1, "date": "2026-12-01",
  "operators": [
    {"id": 1, "name": "Alphabet", "hqCountry": "US"},
    {"id": 2, "name": "Google", "asns": [15169], "hostnameSuffixes": ["google.com"],
     "parentId": 1, "hqCountry": "US"},
    {"id": 3, "name": "Hetzner", "asns": [24940], "hqCountry": "DE", "hosting": true},
    {"id": 4, "name": "Nordic Subsidiary", "asns": [64500], "parentId": 5, "hqCountry": "NL"},
    {"id": 5, "name": "Parent Cloud", "hqCountry": "US", "hosting": true},
    {"id": 6, "name": "Deutsche Telekom", "asns": [3320], "hqCountry": "DE"},
    {"id": 7, "name": "China Telecom", "asns": [4134], "hqCountry": "CN"}
  ]
})";

// A null argument leaves its key out of the record altogether, which is a different case from a
// key with an empty string.
inline MmdbMap liveRecord(const char* cc, const char* asn, const char* asName,
                          const char* asDomain = nullptr) {
    MmdbMap record;
    if (cc) record.set("country_code", cc);
    if (asn) record.set("asn", asn);
    if (asName) record.set("as_name", asName);
    if (asDomain) record.set("as_domain", asDomain);
    return record;
}

// An IPinfo Lite style database over documentation and well-known ranges.
inline void writeLiveDatabase(const std::string& path) {
    MmdbWriter writer({.ipVersion = 6,
                       .recordSize = 28,
                       .databaseType = "ipinfo_lite",
                       .description = {{"de", "Testdaten"}, {"en", "Test data"}}});
    writer.insert("8.8.8.0/24", liveRecord("US", "AS15169", "Google LLC", "google.com"));
    writer.insert("172.15.0.0/16", liveRecord("US", "AS15169", "Google LLC"));
    writer.insert("172.32.0.0/16", liveRecord("US", "AS15169", "Google LLC"));
    writer.insert("5.9.0.0/16", liveRecord("DE", "AS24940", "Hetzner Online GmbH"));
    writer.insert("198.51.100.0/24", liveRecord("NL", "AS64500", "Nordic AS"));
    // "AS" has no digits and the name is missing, so only the domain can lead to an operator, and
    // it equals the suffix google.com only if letter case is ignored.
    writer.insert("203.0.113.0/24", liveRecord("IE", "AS", nullptr, "Mail.GOOGLE.com"));
    writer.insert("192.0.2.0/24", liveRecord("FR", "AS64501", "Example Transit", "example.net"));
    writer.insert("100.64.0.0/10", liveRecord("JP", "AS64502", nullptr));
    writer.insert("61.0.0.0/8", liveRecord("CN", "AS4134", "Chinanet"));
    writer.insert("2001:db8::/32", liveRecord("DE", "AS3320", "Deutsche Telekom AG"));
    // The servers of the recorded nettop snapshots.
    writer.insert("142.250.0.0/15", liveRecord("US", "AS15169", "Google LLC", "google.com"));
    writer.insert("2a00:1450::/32", liveRecord("IE", "AS15169", "Google LLC", "google.com"));
    writer.insert("17.0.0.0/8", liveRecord("US", "AS714", "Apple Inc."));
    // Three malformed records follow: a map without country_code, a value that is no map, and a
    // country_code that is a number.
    writer.insert("1.1.1.0/24", MmdbMap{{"country", "Nowhere"}});
    writer.insert("9.9.9.0/24", MmdbValue("not a map"));
    writer.insert("2.2.2.0/24", MmdbMap{{"country_code", MmdbValue(int64_t{5})}});
    writer.writeFile(path);
}

}  // namespace tovrel::testing
