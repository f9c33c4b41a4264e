/*
 * Loads the operator table from JSON and answers lookups by id, AS number and hostname. Parsing is
 * all or nothing: the first broken rule throws a FormatError, so no half-filled table gets out.
 * The operators stay in file order in one list, and the id, AS number and suffix indexes hold
 * positions in it. Parent links are checked once all entries are in, because an entry may name a
 * parent that comes later in the file.
 */
#include "core/lookup/operator_table.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "core/base/format_error.h"

namespace tovrel {
namespace {

using Json = nlohmann::json;

// The JSON library stores non-negative integers as unsigned, so values above the int64_t maximum
// must be caught before get<int64_t>() would wrap them: 9223372036854775808 is refused. A number
// written as 1.0 is a float and is refused too.
bool isInt64(const Json& value) {
    if (value.is_number_unsigned()) {
        return value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    }
    return value.is_number_integer();
}

// Changes A to Z only, whatever the locale, and leaves the bytes of non-ASCII characters as they
// are.
std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// Fields are named by the entry's position until its id is known, then by the id. The id is
// checked against those seen so far before anything else of the entry is read.
Operator readEntry(const Json& entry, size_t position,
                   const std::unordered_map<int64_t, size_t>& seenIds) {
    const std::string where = "operator entry " + std::to_string(position);
    if (!entry.is_object()) {
        throw FormatError(where + " is not an object");
    }
    Operator op;
    const auto id = entry.find("id");
    if (id == entry.end() || !isInt64(*id)) {
        throw FormatError(where + " has no integer id");
    }
    op.id = id->get<int64_t>();
    if (op.id == 0) {
        throw FormatError("operator id 0 is reserved for Unmapped");
    }
    // Has to be checked here, since the caller's emplace would silently keep the first entry's
    // position for a repeated id.
    if (seenIds.contains(op.id)) {
        throw FormatError("duplicate operator id " + std::to_string(op.id));
    }
    const std::string named = "operator " + std::to_string(op.id);

    const auto name = entry.find("name");
    if (name == entry.end() || !name->is_string()) {
        throw FormatError(named + " has no name");
    }
    op.name = name->get<std::string>();

    const auto hq = entry.find("hqCountry");
    if (hq == entry.end() || !hq->is_string()) {
        throw FormatError(named + " has no hqCountry");
    }
    op.hqCountry = hq->get<std::string>();

    // An absent list leaves the operator without AS numbers, but an explicit null is an error, as
    // it is for hostnameSuffixes. For parentId and hosting, null counts as absent.
    if (const auto asns = entry.find("asns"); asns != entry.end()) {
        if (!asns->is_array() || !std::all_of(asns->begin(), asns->end(), isInt64)) {
            throw FormatError(named + " has asns that are not a list of integers");
        }
        for (const Json& number : *asns) {
            op.asns.push_back(number.get<int64_t>());
        }
    }
    if (const auto suffixes = entry.find("hostnameSuffixes"); suffixes != entry.end()) {
        if (!suffixes->is_array() || !std::all_of(suffixes->begin(), suffixes->end(),
                                                  [](const Json& s) { return s.is_string(); })) {
            throw FormatError(named + " has hostnameSuffixes that are not a list of texts");
        }
        for (const Json& suffix : *suffixes) {
            // Lowered once here, so that byHostname has to lower only the hostname it is given.
            op.hostnameSuffixes.push_back(lowerAscii(suffix.get<std::string>()));
        }
    }
    if (const auto parent = entry.find("parentId"); parent != entry.end() && !parent->is_null()) {
        if (!isInt64(*parent)) {
            throw FormatError(named + " has a parentId that is not an integer");
        }
        op.parentId = parent->get<int64_t>();
    }
    if (const auto hosting = entry.find("hosting"); hosting != entry.end() && !hosting->is_null()) {
        if (!hosting->is_boolean()) {
            throw FormatError(named + " has a hosting flag that is not a boolean");
        }
        op.hosting = hosting->get<bool>();
    }
    return op;
}

// Matches whole labels only. For the suffix "example.com", "cdn.example.com" fits because the
// character before the suffix, at 15 - 11 - 1 = 3, is a dot, while "myexample.com" doesn't. The
// size test comes first and keeps that index from wrapping below zero.
bool endsAtLabel(std::string_view hostname, std::string_view suffix) {
    if (hostname.size() == suffix.size()) {
        return hostname == suffix;
    }
    return hostname.size() > suffix.size() && hostname.ends_with(suffix) &&
           hostname[hostname.size() - suffix.size() - 1] == '.';
}

}  // namespace

OperatorTable OperatorTable::parse(std::string_view text) {
    // The parser keeps its own stack, so deeply nested input cannot exhaust the call stack.
    const Json root = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        throw FormatError("operators.json is not valid JSON");
    }
    if (!root.is_object()) {
        throw FormatError("operators.json is not an object");
    }
    // Version and date are required and checked for their type, but the table doesn't keep them.
    if (const auto version = root.find("version"); version == root.end() || !isInt64(*version)) {
        throw FormatError("operators.json has no integer version");
    }
    if (const auto date = root.find("date"); date == root.end() || !date->is_string()) {
        throw FormatError("operators.json has no date");
    }

    OperatorTable table;
    const auto entries = root.find("operators");
    if (entries != root.end()) {
        if (!entries->is_array()) {
            throw FormatError("operators.json operators is not a list");
        }
        table.m_operators.reserve(entries->size());
        for (const Json& entry : *entries) {
            // The position the entry will get from push_back below. The indexes are filled before
            // that, so nothing may be added to the list in between.
            const size_t index = table.m_operators.size();
            Operator op = readEntry(entry, index, table.m_indexById);
            table.m_indexById.emplace(op.id, index);
            for (int64_t number : op.asns) {
                // emplace keeps an existing claim. The same number listed twice by one operator
                // finds its own index and passes; a claim by another operator throws.
                const auto [claim, isNew] = table.m_indexByAsn.emplace(number, index);
                if (!isNew && claim->second != index) {
                    throw FormatError("AS" + std::to_string(number) +
                                      " is claimed by two operators");
                }
            }
            for (const std::string& suffix : op.hostnameSuffixes) {
                table.m_suffixes.emplace_back(suffix, index);
            }
            table.m_operators.push_back(std::move(op));
        }
    }
    // Longest first, so the first hit in byHostname is the most specific one: "api.example.com" is
    // tried before "example.com". The sort is stable, so if two operators list the same suffix,
    // the one earlier in the file wins.
    std::stable_sort(table.m_suffixes.begin(), table.m_suffixes.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });

    // Chains already walked to a root need no second walk; this keeps long chains linear.
    std::vector<bool> reachesRoot(table.m_operators.size(), false);
    // Follows the parents of each operator up to a root. If 5 has parent 7 and 7 has parent 5, the
    // walk from 5 adds 7 to the visited ids, then fails to add 5 again and reports the cycle at
    // operator 7. An operator that is its own parent fails on the first step, as the start is
    // already in the set.
    for (size_t start = 0; start < table.m_operators.size(); ++start) {
        std::unordered_set<int64_t> visited{table.m_operators[start].id};
        std::vector<size_t> walked{start};
        size_t current = start;
        while (!reachesRoot[current] && table.m_operators[current].parentId) {
            const Operator& op = table.m_operators[current];
            const auto parent = table.m_indexById.find(*op.parentId);
            if (parent == table.m_indexById.end()) {
                throw FormatError("operator " + std::to_string(op.id) + " has an unknown parent");
            }
            if (!visited.insert(*op.parentId).second) {
                throw FormatError("parent cycle at operator " + std::to_string(op.id));
            }
            current = parent->second;
            walked.push_back(current);
        }
        // Reached only when the walk ended at a root or at an operator already proved, so that
        // holds for everything passed on the way.
        for (size_t index : walked) {
            reachesRoot[index] = true;
        }
    }
    return table;
}

// The pointer leads into the table's own list, so it must not outlive the table. The same goes for
// byAsn and byHostname.
const Operator* OperatorTable::byId(int64_t id) const {
    const auto it = m_indexById.find(id);
    return it == m_indexById.end() ? nullptr : &m_operators[it->second];
}

const Operator* OperatorTable::byAsn(int64_t number) const {
    const auto it = m_indexByAsn.find(number);
    return it == m_indexByAsn.end() ? nullptr : &m_operators[it->second];
}

std::optional<OperatorTable::HostnameMatch> OperatorTable::byHostname(
    std::string_view hostname) const {
    const std::string lower = lowerAscii(hostname);
    // A linear scan that relies on the order set by parse().
    for (const auto& [suffix, index] : m_suffixes) {
        if (endsAtLabel(lower, suffix)) {
            return HostnameMatch{&m_operators[index], suffix};
        }
    }
    return std::nullopt;
}

// Returns the topmost ancestor, or the operator itself when it has no parent. An unknown parent id
// ends the climb at the last operator found. As the result may be the argument itself, the caller
// must keep that alive while using the reference.
const Operator& OperatorTable::resolveParent(const Operator& op) const {
    // parse() proved every chain ends; the step bound also covers an operator from elsewhere.
    const Operator* current = &op;
    for (size_t step = 0; step <= m_operators.size() && current->parentId; ++step) {
        const Operator* parent = byId(*current->parentId);
        if (parent == nullptr) {
            break;
        }
        current = parent;
    }
    return *current;
}

}  // namespace tovrel
