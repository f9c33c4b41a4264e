// build_open_db: writes an IP database in the IPinfo Lite schema from the open CSV data of the
// npm packages @ip-location-db/geo-whois-asn-country (country per range) and
// @ip-location-db/asn (AS number and name per range). tools/data/build_open_db fetches them.
//
//   build_open_db --country-dir DIR --asn-dir DIR --description TEXT --output FILE
//
// The two range lists are joined per network: every stretch of addresses with one country and
// one AS becomes one record, split into CIDR networks for the search tree.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/dimensions/country_names.h"
#include "core/mmdb/ip_address.h"
#include "core/mmdb/mmdb_value.h"
#include "core/mmdb/mmdb_writer.h"
#include "tools/data/country_continents.h"

namespace tovrel {
namespace {

// Arithmetic on this type wraps: the highest IPv6 address plus one is 0, so the code below checks
// for the end before it adds. The __extension__ keeps pedantic builds from warning about the
// non-standard type.
__extension__ typedef unsigned __int128 Address;  // IPv4 addresses use the low 32 bits

// Both ends are inclusive, so a single address has first == last and the whole IPv6 space can be
// expressed. readRanges lets no range through with first > last.
struct Range {
    Address first = 0;
    Address last = 0;
    uint32_t value = 0;  // index into the list's value table
};

// Ranges of one address family, sorted and without overlaps, and the values they carry.
struct RangeList {
    std::vector<Range> ranges;
    // Each distinct text is stored once, so within one list equal indexes mean equal texts. join
    // relies on this when it compares indexes.
    std::vector<std::string> values;
};

// One CSV field list; the last field of the AS files is a name that may be quoted.
std::vector<std::string> splitCsv(std::string_view line) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // A doubled quote inside quotes stands for one quote character, and the second is
            // skipped. The field "Quoted ""Name""" becomes Quoted "Name".
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.push_back(std::move(field));
            // A moved-from string has an unspecified content, so it is cleared before the next
            // field starts.
            field.clear();
        } else if (c != '\r') {
            field += c;
        }
    }
    // No comma follows the last field, so it is added here. A line that ends in a comma therefore
    // yields an empty last field.
    fields.push_back(std::move(field));
    return fields;
}

std::optional<Address> parseAddress(const std::string& text, bool v6) {
    const auto parsed = parseIpAddress(text);
    // An address of the other family is refused, so an IPv4 line in an IPv6 file is skipped as
    // malformed.
    if (!parsed || parsed->isV4() == v6) {
        return std::nullopt;
    }
    Address value = 0;
    for (int i = 0; i < parsed->size; ++i) {
        value = value << 8 | parsed->bytes[static_cast<size_t>(i)];
    }
    return value;
}

// Where ranges overlap the narrower one wins: the open data nests specific feeds (a provider's
// own geofeed) inside the registry's wider allocations. The result is sorted by address.
std::vector<Range> withoutOverlaps(std::vector<Range> ranges) {
    // The widest ranges are painted first and narrower ones over them. The width is taken as last
    // - first, because adding one would wrap to 0 for the whole IPv6 space. The sort is stable, so
    // of two equally wide ranges the later line wins where they overlap.
    std::stable_sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) {
        return a.last - a.first > b.last - b.first;
    });
    std::map<Address, Range> painted;  // by first address, never overlapping
    for (const Range& range : ranges) {
        // upper_bound finds the first entry that starts after range.first. The entry before it may
        // still reach into the range, and then the loop has to begin there.
        auto it = painted.upper_bound(range.first);
        if (it != painted.begin() && std::prev(it)->second.last >= range.first) {
            --it;
        }
        while (it != painted.end() && it->second.first <= range.last) {
            // The entry is copied because erasing it ends its life, and the parts that stick out
            // on either side are put back from the copy. With AU on 0 to 255 and JP on 16 to 31,
            // AU is left on 0 to 15 and 32 to 255. The two checks also keep first - 1 and last + 1
            // from wrapping.
            const Range covered = it->second;
            it = painted.erase(it);
            if (covered.first < range.first) {
                painted.emplace(covered.first,
                                Range{covered.first, range.first - 1, covered.value});
            }
            if (covered.last > range.last) {
                painted.emplace(range.last + 1, Range{range.last + 1, covered.last, covered.value});
            }
        }
        // Whatever overlapped has been cut away, so the key is free and the insertion succeeds.
        painted.emplace(range.first, range);
    }
    std::vector<Range> sorted;
    sorted.reserve(painted.size());
    for (const auto& entry : painted) {
        sorted.push_back(entry.second);
    }
    return sorted;
}

// Reads start,end,fields... lines; makeValue turns the remaining fields into the range's value
// text, or nullopt to skip the line. Malformed lines are counted and skipped.
template <typename MakeValue>
RangeList readRanges(const std::string& path, bool v6, size_t valueFields, MakeValue makeValue) {
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    RangeList list;
    std::unordered_map<std::string, uint32_t> indexByValue;
    size_t skipped = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) {
            continue;
        }
        const auto fields = splitCsv(line);
        // Each check runs only if the one before it passed. makeValue therefore sees exactly 2 +
        // valueFields fields and may index them without checking, and a reversed range never
        // reaches it.
        const auto first =
            fields.size() == 2 + valueFields ? parseAddress(fields[0], v6) : std::nullopt;
        const auto last = first ? parseAddress(fields[1], v6) : std::nullopt;
        const auto value = last && *first <= *last ? makeValue(fields) : std::nullopt;
        if (!value) {
            ++skipped;
            continue;
        }
        // The next free index is offered, and emplace keeps the old one if the text is already
        // known. The values AU, JP, AU get the indexes 0, 1, 0.
        const auto [it, added] =
            indexByValue.emplace(*value, static_cast<uint32_t>(list.values.size()));
        if (added) {
            list.values.push_back(*value);
        }
        list.ranges.push_back({*first, *last, it->second});
    }
    list.ranges = withoutOverlaps(std::move(list.ranges));
    // The count includes well-formed lines that makeValue turned down, such as AS number 0, but
    // not empty lines.
    if (skipped > 0) {
        std::cerr << "build_open_db: " << path << ": skipped " << skipped << " lines\n";
    }
    return list;
}

// A stretch of addresses with the indexes of its country and AS values (or none).
struct Segment {
    Address first = 0;
    Address last = 0;
    // In the segments that join returns, at least one of the two indexes is set.
    std::optional<uint32_t> country;
    std::optional<uint32_t> asn;
};

// Cuts the address space at every point where a country or an AS may change, which is each range's
// first address and the one after its last. Between two neighbouring points both values are
// constant. With countries on 0-15, 16-31 and 32-255 and ASes on 0-127 and 128-255, the points are
// 0, 16, 32, 128 and 256, giving four segments.
std::vector<Segment> join(const RangeList& countries, const RangeList& asns, Address maxAddress) {
    std::vector<Address> points;
    bool reachesMax = false;
    for (const RangeList* list : {&countries, &asns}) {
        for (const Range& range : list->ranges) {
            points.push_back(range.first);
            // There is no address after the highest one, so the flag replaces the point, and the
            // last stretch then runs to maxAddress.
            if (range.last == maxAddress) {
                reachesMax = true;
            } else {
                points.push_back(range.last + 1);
            }
        }
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());

    std::vector<Segment> segments;
    size_t ic = 0;
    size_t ia = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const Address first = points[i];
        // Without that flag the last point lies just past the end of the last range and starts
        // nothing.
        if (i + 1 == points.size() && !reachesMax) {
            break;
        }
        const Address last = i + 1 < points.size() ? points[i + 1] - 1 : maxAddress;
        // The points ascend and the ranges are sorted and disjoint, so the index never has to move
        // back. Both lists are walked once over the whole join.
        auto covering = [first](const RangeList& list, size_t& index) -> std::optional<uint32_t> {
            while (index < list.ranges.size() && list.ranges[index].last < first) {
                ++index;
            }
            if (index < list.ranges.size() && list.ranges[index].first <= first) {
                return list.ranges[index].value;
            }
            return std::nullopt;
        };
        const auto country = covering(countries, ic);
        const auto asn = covering(asns, ia);
        if (!country && !asn) {
            continue;
        }
        // Neighbouring stretches with the same values are merged, so that they can form larger
        // CIDR networks. A gap between them prevents this, because the addresses must be adjacent.
        if (!segments.empty() && segments.back().last + 1 == first &&
            segments.back().country == country && segments.back().asn == asn) {
            segments.back().last = last;
        } else {
            segments.push_back({first, last, country, asn});
        }
    }
    return segments;
}

std::string networkText(Address address, int prefix, bool v6) {
    char text[64];
    if (!v6) {
        const auto v4 = static_cast<uint32_t>(address);
        std::snprintf(text, sizeof text, "%u.%u.%u.%u/%d", v4 >> 24, v4 >> 16 & 0xFF,
                      v4 >> 8 & 0xFF, v4 & 0xFF, prefix);
        return text;
    }
    // All eight groups are written out without the :: short form, as in 2001:db8:0:0:0:0:0:0/33.
    std::string out;
    for (int group = 0; group < 8; ++group) {
        const auto bits = static_cast<unsigned>(address >> (112 - 16 * group) & 0xFFFF);
        std::snprintf(text, sizeof text, group == 0 ? "%x" : ":%x", bits);
        out += text;
    }
    return out + "/" + std::to_string(prefix);
}

// The last address of the 2^size block that starts at first.
Address blockEnd(Address first, int size) {
    // Shifting a 128-bit value by 128 is undefined, so the whole space is a case of its own. It is
    // reached just for first == 0, the one address aligned to that size.
    return size >= 128 ? ~Address{0} : first + ((Address{1} << size) - 1);
}

// Calls emit(address, prefix) for the fewest CIDR networks that cover first..last exactly.
template <typename Emit>
void forEachNetwork(Address first, Address last, int bits, Emit emit) {
    while (true) {
        int size = 0;  // the block covers 2^size addresses
        // The block may double while its start is aligned to the doubled size and its end stays
        // within last. The test against bits comes first, so the shift stays below the width of
        // the type.
        while (size < bits && (first >> size & 1) == 0 && blockEnd(first, size + 1) <= last) {
            ++size;
        }
        emit(first, bits - size);
        const Address end = blockEnd(first, size);
        // Returning before end + 1 is formed matters at the highest IPv6 address, where the sum
        // would wrap to 0 and the loop would start over.
        if (end >= last) {
            return;
        }
        first = end + 1;
    }
}

MmdbValue recordFor(const Segment& segment, const RangeList& countries, const RangeList& asns) {
    MmdbMap record;
    if (segment.asn) {
        // "AS<number>\t<name>", as readRanges stored it.
        const std::string& value = asns.values[*segment.asn];
        const size_t tab = value.find('\t');
        // The split is at the first tab. The number holds none, so a tab inside a name stays part
        // of the name. An empty name leaves as_name out of the record.
        record.append("asn", value.substr(0, tab));
        if (tab != std::string::npos && tab + 1 < value.size()) {
            record.append("as_name", value.substr(tab + 1));
        }
    }
    if (segment.country) {
        const std::string& code = countries.values[*segment.country];
        record.append("country_code", code);
        record.append("country", countryName(code));
        if (const auto continent = continentOf(code)) {
            record.append("continent_code", std::string(continent->code));
            record.append("continent", std::string(continent->name));
        }
    }
    return record;
}

// Two capital letters are enough, whether or not they name a country, so ZZ is accepted while "au"
// and an empty field are skipped.
std::optional<std::string> countryValue(const std::vector<std::string>& fields) {
    const std::string& code = fields[2];
    const bool upperPair = code.size() == 2 && std::all_of(code.begin(), code.end(), [](char c) {
                               return c >= 'A' && c <= 'Z';
                           });
    return upperPair ? std::optional<std::string>(code) : std::nullopt;
}

std::optional<std::string> asnValue(const std::vector<std::string>& fields) {
    const std::string& number = fields[2];
    // The limit of ten digits keeps stoull from overflowing before its result is compared with the
    // 32-bit maximum. Converting back to text drops leading zeros, so 0013335 and 13335 give the
    // same AS13335.
    if (number.empty() || number.size() > 10 ||
        !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        std::stoull(number) == 0 || std::stoull(number) > 4294967295ULL) {
        return std::nullopt;
    }
    return "AS" + std::to_string(std::stoull(number)) + "\t" + fields[3];
}

struct Options {
    std::string countryDir;
    std::string asnDir;
    std::string description;
    std::string output;
};

constexpr const char* kUsage =
    "usage: build_open_db --country-dir DIR --asn-dir DIR --description TEXT --output FILE\n"
    "Joins the geo-whois-asn-country and asn CSV files of ip-location-db into an IPinfo Lite\n"
    "database (MaxMind DB format) at FILE. tools/data/build_open_db fetches them and runs this.\n";

// A wrong command line: the message and the usage go to standard error, and the exit code is 2.
struct UsageError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

Options parseOptions(int argc, char** argv) {
    Options options;
    // The pointers lead into the local options, so a value is stored as soon as its flag is read.
    // If a flag is repeated, the later value wins.
    std::map<std::string, std::string*> flags = {{"--country-dir", &options.countryDir},
                                                 {"--asn-dir", &options.asnDir},
                                                 {"--description", &options.description},
                                                 {"--output", &options.output}};
    for (int i = 1; i < argc; ++i) {
        const auto flag = flags.find(argv[i]);
        if (flag == flags.end()) throw UsageError(std::string("unexpected argument ") + argv[i]);
        if (i + 1 >= argc) throw UsageError(std::string(argv[i]) + " needs a value");
        *flag->second = argv[++i];
    }
    // An empty value counts as missing. The map is sorted by name, so with several missing the
    // alphabetically first is reported.
    for (const auto& [name, value] : flags) {
        if (value->empty()) {
            throw UsageError(name + " is required");
        }
    }
    return options;
}

int run(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    const auto started = std::chrono::steady_clock::now();

    MmdbWriter writer({.ipVersion = 6,
                       .recordSize = 28,
                       .databaseType = "ipinfo_lite",
                       .description = {{"en", options.description}},
                       .languages = {"en"},
                       .aliasIpv4 = true,
                       .buildEpoch = static_cast<uint64_t>(std::time(nullptr))});
    size_t records = 0;
    // The lists are read anew for each family, and the indexes in a segment are valid just for the
    // lists it was joined from. Both families go into the same writer.
    for (const bool v6 : {false, true}) {
        const std::string family = v6 ? "ipv6" : "ipv4";
        const RangeList countries = readRanges(
            options.countryDir + "/geo-whois-asn-country-" + family + ".csv", v6, 1, countryValue);
        const RangeList asns =
            readRanges(options.asnDir + "/asn-" + family + ".csv", v6, 2, asnValue);
        const Address maxAddress = v6 ? ~Address{0} : Address{0xFFFFFFFFu};
        const int bits = v6 ? 128 : 32;
        for (const Segment& segment : join(countries, asns, maxAddress)) {
            // One record serves every network the segment is split into, so the count of records
            // can be lower than the count of networks.
            const MmdbValue record = recordFor(segment, countries, asns);
            forEachNetwork(segment.first, segment.last, bits, [&](Address address, int prefix) {
                writer.insert(networkText(address, prefix, v6), record);
            });
            ++records;
        }
        std::cerr << "build_open_db: " << family << ": " << countries.ranges.size()
                  << " country ranges, " << asns.ranges.size() << " AS ranges\n";
    }
    // The output is written after both families have been inserted, so an unreadable input throws
    // before this point.
    writer.writeFile(options.output);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started);
    std::cout << "wrote " << options.output << ": " << writer.networkCount() << " networks from "
              << records << " joined ranges in " << seconds.count() << " s\n";
    return 0;
}

}  // namespace
}  // namespace tovrel

int main(int argc, char** argv) {
    // Help is looked for before parsing, so it is printed even when the other arguments are
    // missing or wrong.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            std::cout << tovrel::kUsage;
            return 0;
        }
    }
    // UsageError derives from std::exception, so its handler has to come first, or a wrong command
    // line would exit with 1 instead of 2.
    try {
        return tovrel::run(argc, argv);
    } catch (const tovrel::UsageError& error) {
        std::cerr << "build_open_db: " << error.what() << "\n" << tovrel::kUsage;
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "build_open_db: " << error.what() << "\n";
        return 1;
    }
}
