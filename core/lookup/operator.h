#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tovrel {

// One network operator of the operator table; the field names are the file's keys.
struct Operator {
    int64_t id = 0;  // never 0: that id stands for unmapped traffic
    std::string name;
    std::vector<int64_t> asns;
    std::vector<std::string> hostnameSuffixes;  // lower case
    std::optional<int64_t> parentId;
    std::string hqCountry;  // ISO 3166-1 alpha-2 code of the headquarters
    bool hosting = false;   // hosting and cloud providers

    bool operator==(const Operator&) const = default;
};

}  // namespace tovrel
