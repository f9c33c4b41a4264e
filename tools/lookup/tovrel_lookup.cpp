// tovrel-lookup --db FILE [--operators FILE] ADDRESS...
// Prints, one JSON line per address, what the live feed would make of it: the database record
// and its prefix length, the operator found, its jurisdiction, attribution, confidence and
// class.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/live/destination_resolver.h"
#include "app/model/jurisdiction_class.h"
#include "app/model/traffic_destination.h"
#include "core/base/format_error.h"
#include "core/lookup/operator_table.h"
#include "tools/lookup/mmdb_json.h"

namespace {

using Json = nlohmann::ordered_json;

// Relative to the working directory; main() falls back to the source tree when it isn't there.
constexpr const char* kDefaultOperators = "assets/data/operators.json";

constexpr const char* kUsage =
    "usage: tovrel-lookup --db FILE [--operators FILE] ADDRESS...\n"
    "  --db FILE         an IPinfo Lite database (MaxMind DB format)\n"
    "  --operators FILE  the operator table (default assets/data/operators.json)\n";

// The switch has no default, so compilers can warn when a new class is left out; the last return
// serves a value outside the enumeration.
const char* className(tovrel::JurisdictionClass cls) {
    switch (cls) {
        case tovrel::JurisdictionClass::local:
            return "local";
        case tovrel::JurisdictionClass::unmapped:
            return "unmapped";
        case tovrel::JurisdictionClass::eea:
            return "EEA";
        case tovrel::JurisdictionClass::us:
            return "US";
        case tovrel::JurisdictionClass::other:
            return "other";
    }
    return "unmapped";
}

// An empty optional becomes null rather than a missing key. Both branches name Json because the
// conditional needs one common type.
template <typename T>
Json orNull(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

Json operatorJson(const tovrel::Operator* op) {
    if (!op) return nullptr;
    return Json{
        {"id", op->id}, {"name", op->name}, {"hqCountry", op->hqCountry}, {"hosting", op->hosting}};
}

// Builds the object for one address. The keys and their order are the same for each address, with
// null where nothing was found, so a script can rely on them. The parent is shown only when it
// differs from the operator; for an operator that is its own parent it is null.
Json describe(const std::string& address, const tovrel::Resolution& r) {
    const tovrel::Destination& d = r.destination;
    // A braced list of pairs that each start with a string becomes a JSON object, not an array.
    return Json{
        {"address", address},
        {"record", r.match ? tovrel::toJson(r.match->value) : Json(nullptr)},
        {"prefixLength", r.match ? Json(r.match->prefixLength) : Json(nullptr)},
        {"recordError", orNull(r.recordError)},
        {"serverCc", d.serverCc},
        {"operator", operatorJson(r.op)},
        {"parent", r.parent != r.op ? operatorJson(r.parent) : Json(nullptr)},
        {"jurisdiction", orNull(d.operatorCc)},
        {"operatorName", d.operatorName},
        {"asn", orNull(d.asn)},
        {"asName", orNull(d.asName)},
        {"attribution", tovrel::attributionName(d.attribution)},
        {"confidence", tovrel::confidenceName(d.confidence)},
        {"class", className(tovrel::jurisdictionClassOf(tovrel::TrafficDestination::from(d)))},
    };
}

// Gives nothing when the file can't be opened; an empty file gives an empty text, which is left to
// the parser to judge.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Returns 2 for main() to pass on, which keeps misuse apart from status 1 for unreadable files and
// failed addresses.
int usageError(const std::string& message) {
    std::cerr << "tovrel-lookup: " << message << "\n" << kUsage;
    return 2;
}

// An address as the user typed it, quoted so that an empty one shows.
std::string quoted(const std::string& address) { return "\"" + address + "\""; }

}  // namespace

int main(int argc, char** argv) {
    std::string database;
    std::string operatorsPath = kDefaultOperators;
    std::vector<std::string> addresses;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (arg == "--db" || arg == "--operators") {
            // The next argument is taken as the file whatever it looks like, and a repeated option
            // replaces the earlier value.
            if (i + 1 >= argc) return usageError(arg + " needs a file");
            (arg == "--db" ? database : operatorsPath) = argv[++i];
        } else if (arg.starts_with("--")) {
            // Only a double dash marks an option here; other text, such as "-x", is kept as an
            // address.
            return usageError("unknown option " + arg);
        } else {
            addresses.push_back(arg);
        }
    }
    if (database.empty()) return usageError("--db FILE is required");
    if (addresses.empty()) return usageError("no address given");

    // Only the default path gets this second chance: any other table the user names is reported if
    // it can't be read, never silently replaced.
    if (operatorsPath == kDefaultOperators && !std::filesystem::exists(operatorsPath)) {
        operatorsPath = TOVREL_SOURCE_DIR "/" + operatorsPath;  // run from outside the tree
    }
    const auto operatorsText = readFile(operatorsPath);
    if (!operatorsText) {
        std::cerr << "tovrel-lookup: cannot read " << operatorsPath << "\n";
        return 1;
    }
    // Declared outside the try block because the resolver uses the table after it; it is always
    // filled by then, since a parse failure returns.
    std::optional<tovrel::OperatorTable> operators;
    try {
        operators = tovrel::OperatorTable::parse(*operatorsText);
    } catch (const tovrel::FormatError& e) {
        std::cerr << "tovrel-lookup: " << operatorsPath << ": " << e.what() << "\n";
        return 1;
    }
    int status = 0;
    try {
        // The database is opened once for all the addresses. A FormatError raised here reaches the
        // outer catch and ends the run, while one raised for a single address is caught inside the
        // loop.
        tovrel::MmdbReader reader{tovrel::PagedFileSource(database)};
        tovrel::DestinationResolver resolver(reader, *operators);
        for (const std::string& address : addresses) {
            // A failing address costs only its own line: the object is built before anything is
            // written, so no partial line appears, the message goes to standard error, and the
            // loop goes on with status 1 remembered.
            try {
                // An address argument may hold any bytes; print them rather than abort.
                std::cout << describe(address, resolver.explain(address))
                                 .dump(-1, ' ', false, Json::error_handler_t::replace)
                          << "\n";
            } catch (const tovrel::FormatError& e) {
                std::cerr << "tovrel-lookup: " << quoted(address) << ": "
                          << (address.empty() ? "an empty argument is not an address" : e.what())
                          << "\n";
                status = 1;
            }
        }
    } catch (const tovrel::FormatError& e) {
        std::cerr << "tovrel-lookup: " << database << ": " << e.what() << "\n";
        return 1;
    }
    return status;
}
