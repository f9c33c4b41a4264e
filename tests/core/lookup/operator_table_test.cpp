/*
 * Checks that operator JSON parses into a table and that the table answers by AS number, by id, by
 * hostname suffix and up the parent chain. Most tests wrap their entries with table(), parse the
 * text and query the result; the failure tests expect parse itself to throw a FormatError. The
 * lookups hand out pointers into the table's own operator list, so a test has to keep the table
 * alive while it uses them.
 */
#include "core/lookup/operator_table.h"

#include <gtest/gtest.h>

#include "core/base/format_error.h"

namespace tovrel {
namespace {

// Supplies a valid version and date, so that a failure can come only from the entries. The
// argument is the inside of the array: entries separated by commas, with none after the last.
std::string table(const std::string& operators) {
    return R"({"version": 1, "date": "2026-01-01", "operators": [)" + operators + "]}";
}

TEST(OperatorTable, ReadsEntries) {
    const auto t = OperatorTable::parse(table(R"(
        {"id": 1, "name": "Alphabet", "hqCountry": "US"},
        {"id": 2, "name": "Google Cloud", "asns": [15169, 396982], "parentId": 1,
         "hostnameSuffixes": ["GoogleUserContent.com"], "hqCountry": "US", "hosting": true},
        {"id": 3, "name": "Quiet", "hqCountry": "NL", "parentId": null, "hosting": null})"));
    ASSERT_EQ(t.operators().size(), 3u);
    // The file spells the suffix GoogleUserContent.com, but it is kept in lower case, which lets
    // hostnames be matched whatever their case.
    EXPECT_EQ(
        t.operators()[1],
        (Operator{2, "Google Cloud", {15169, 396982}, {"googleusercontent.com"}, 1, "US", true}));
    // A null parentId or hosting reads like an absent key: no parent, and false.
    EXPECT_EQ(t.operators()[2], (Operator{3, "Quiet", {}, {}, std::nullopt, "NL", false}));
    // Addresses are compared, not contents: the lookup must return the element of operators()
    // itself, not a copy.
    EXPECT_EQ(t.byAsn(396982), &t.operators()[1]);
    EXPECT_EQ(t.byAsn(1), nullptr);
    EXPECT_EQ(t.byId(3), &t.operators()[2]);
}

TEST(OperatorTable, OperatorsKeyMayBeAbsent) {
    // A missing operators key gives an empty table, whereas a present one that is not an array is
    // refused, as RejectsMalformedEntries shows.
    EXPECT_TRUE(OperatorTable::parse(R"({"version": 3, "date": "x"})").operators().empty());
}

TEST(OperatorTable, SubsidiaryTakesItsTopmostParentsJurisdiction) {
    // Each parent is listed after its child, so parse cannot demand that a parentId is already
    // known when it reads an entry. From 10 the chain runs over 11 to 12, and the answer is US;
    // the NL and IE on the way do not count.
    const auto t = OperatorTable::parse(table(R"(
        {"id": 10, "name": "A", "asns": [64500], "parentId": 11, "hqCountry": "NL"},
        {"id": 11, "name": "B", "parentId": 12, "hqCountry": "IE"},
        {"id": 12, "name": "C", "hqCountry": "US"})"));
    const Operator* a = t.byAsn(64500);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name, "A");
    EXPECT_EQ(t.resolveParent(*a).id, 12);
    EXPECT_EQ(t.resolveParent(*a).hqCountry, "US");
    // An operator without a parent resolves to itself, the same object in the table.
    EXPECT_EQ(&t.resolveParent(*t.byId(12)), t.byId(12));
}

TEST(OperatorTable, ByHostnameMatchesLongestSuffixAtALabelBoundary) {
    const auto t = OperatorTable::parse(table(R"(
        {"id": 1, "name": "Google", "hostnameSuffixes": ["google.com"], "hqCountry": "US"},
        {"id": 2, "name": "Google Cloud", "hostnameSuffixes": ["cloud.google.com"],
         "hqCountry": "US"},
        {"id": 3, "name": "Short", "hostnameSuffixes": ["le.com"], "hqCountry": "FR"})"));
    struct Case {
        std::string hostname;
        std::optional<int64_t> id;
        std::string suffix;
    };
    // In mycloud.google.com the character before cloud.google.com is a y, not a dot, so that
    // suffix fails and the search goes on to google.com, which does follow a dot. An upper-case
    // query matches too, and the suffix reported is the table's lower-case one.
    const std::vector<Case> cases = {
        {"google.com", 1, "google.com"},
        {"WWW.Google.COM", 1, "google.com"},
        {"console.cloud.google.com", 2, "cloud.google.com"},
        {"cloud.google.com", 2, "cloud.google.com"},
        // Glued to a longer label: no match for google.com, but le.com is not glued either.
        {"notgoogle.com", std::nullopt, ""},
        {"mycloud.google.com", 1, "google.com"},
        {"sale.com", std::nullopt, ""},
        {"www.le.com", 3, "le.com"},
        {"com", std::nullopt, ""},
        {"", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hostname);
        const auto match = t.byHostname(c.hostname);
        // This has to be an ASSERT: it ends the test when just one side has a value, so c.id can
        // be dereferenced below whenever there is a match.
        ASSERT_EQ(match.has_value(), c.id.has_value());
        if (match) {
            EXPECT_EQ(match->op->id, *c.id);
            EXPECT_EQ(match->suffix, c.suffix);
        }
    }
}

TEST(OperatorTable, LongerSuffixWinsWhateverTheFileOrder) {
    // The shorter suffix comes first in the file and would win a first-listed rule.
    const auto t = OperatorTable::parse(table(R"(
        {"id": 1, "name": "Amazon", "hostnameSuffixes": ["amazonaws.com"], "hqCountry": "US"},
        {"id": 2, "name": "S3", "hostnameSuffixes": ["s3.amazonaws.com"], "hqCountry": "US"})"));
    EXPECT_EQ(t.byHostname("bucket.s3.amazonaws.com")->op->id, 2);
}

TEST(OperatorTable, OneEntryMayListAnAsNumberTwice) {
    // Only a second entry makes a claim conflict; a repeat within one entry is harmless.
    const auto t =
        OperatorTable::parse(table(R"({"id": 1, "name": "A", "asns": [7, 7], "hqCountry": "DE"})"));
    EXPECT_EQ(t.byAsn(7), t.byId(1));
}

TEST(OperatorTable, FailsWithTheFixedMessages) {
    struct Case {
        std::string text;
        std::string message;
    };
    // The messages are compared whole, so a change of wording in the parser must be made here too.
    // For a cycle, the operator named is the one whose parent link leads back into the walk: from
    // 1 to 2 to 3 and back to 1, that is operator 3.
    const std::vector<Case> cases = {
        {"[]", "operators.json is not an object"},
        {"17", "operators.json is not an object"},
        {R"({"date": "d"})", "operators.json has no integer version"},
        {R"({"version": "1", "date": "d"})", "operators.json has no integer version"},
        {R"({"version": 1.5, "date": "d"})", "operators.json has no integer version"},
        {R"({"version": 1})", "operators.json has no date"},
        {R"({"version": 1, "date": 20260101})", "operators.json has no date"},
        {table(R"({"id": 0, "name": "Z", "hqCountry": "US"})"),
         "operator id 0 is reserved for Unmapped"},
        {table(R"({"id": 5, "name": "A", "hqCountry": "US"},
                  {"id": 5, "name": "B", "hqCountry": "US"})"),
         "duplicate operator id 5"},
        // The duplicate is reported before the second entry's own faults.
        {table(R"({"id": 5, "name": "A", "hqCountry": "US"}, {"id": 5})"),
         "duplicate operator id 5"},
        {table(R"({"id": 1, "name": "A", "asns": [3320], "hqCountry": "DE"},
                  {"id": 2, "name": "B", "asns": [1, 3320], "hqCountry": "DE"})"),
         "AS3320 is claimed by two operators"},
        {table(R"({"id": 1, "name": "A", "hqCountry": "DE"},
                  {"id": 2, "name": "B", "parentId": 99, "hqCountry": "DE"})"),
         "operator 2 has an unknown parent"},
        {table(R"({"id": 4, "name": "Self", "parentId": 4, "hqCountry": "DE"})"),
         "parent cycle at operator 4"},
        {table(R"({"id": 1, "name": "A", "parentId": 2, "hqCountry": "DE"},
                  {"id": 2, "name": "B", "parentId": 3, "hqCountry": "DE"},
                  {"id": 3, "name": "C", "parentId": 1, "hqCountry": "DE"})"),
         "parent cycle at operator 3"},
        // A cycle above a sound entry is found from that entry.
        {table(R"({"id": 1, "name": "A", "parentId": 2, "hqCountry": "DE"},
                  {"id": 2, "name": "B", "parentId": 3, "hqCountry": "DE"},
                  {"id": 3, "name": "C", "parentId": 2, "hqCountry": "DE"})"),
         "parent cycle at operator 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            OperatorTable::parse(c.text);
            // Without this line a text that parses without error would pass unnoticed, since the
            // comparison sits in the catch block.
            ADD_FAILURE() << "parsed";
        } catch (const FormatError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

TEST(OperatorTable, RejectsMalformedEntries) {
    // Just the exception type is checked here, not the message. Values are not converted to fit:
    // the text "1" is no id and "yes" is no boolean. The id 18446744073709551615 is the largest
    // unsigned 64-bit number and would become -1 if it were squeezed into int64_t.
    const std::vector<std::string> cases = {
        "not json",
        R"({"version": 1, "date": "d", "operators": {}})",
        table(R"(7)"),
        table(R"({"name": "No id", "hqCountry": "US"})"),
        table(R"({"id": "1", "name": "A", "hqCountry": "US"})"),
        table(R"({"id": 18446744073709551615, "name": "A", "hqCountry": "US"})"),
        table(R"({"id": 1, "hqCountry": "US"})"),
        table(R"({"id": 1, "name": "A"})"),
        table(R"({"id": 1, "name": "A", "hqCountry": 1})"),
        table(R"({"id": 1, "name": "A", "hqCountry": "US", "asns": 15169})"),
        table(R"({"id": 1, "name": "A", "hqCountry": "US", "asns": ["AS1"]})"),
        table(R"({"id": 1, "name": "A", "hqCountry": "US", "hostnameSuffixes": [1]})"),
        table(R"({"id": 1, "name": "A", "hqCountry": "US", "parentId": "2"})"),
        table(R"({"id": 1, "name": "A", "hqCountry": "US", "hosting": "yes"})"),
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(OperatorTable::parse(text), FormatError);
    }
}

TEST(OperatorTable, DeepNestingFailsCleanly) {
    // A parser that recursed once per bracket could exhaust the stack at 100000 levels, which ends
    // the program instead of throwing. The first text is balanced, the second never closes.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_THROW(OperatorTable::parse(deep), FormatError);
    EXPECT_THROW(OperatorTable::parse(std::string(100000, '[')), FormatError);
}

TEST(OperatorTable, LongParentChainResolves) {
    std::string entries;
    // Operator n names n + 1 as its parent and 5000 has none, so resolving operator 1 follows 4999
    // links. The last entry must go without a parentId, since 5001 does not exist and would be
    // refused as an unknown parent.
    constexpr int kDepth = 5000;
    for (int id = 1; id <= kDepth; ++id) {
        if (id > 1) entries += ',';
        entries += R"({"id": )";
        entries += std::to_string(id);
        entries += R"(, "name": "n", "hqCountry": "DE")";
        if (id < kDepth) {
            entries += R"(, "parentId": )";
            entries += std::to_string(id + 1);
        }
        entries += '}';
    }
    const auto t = OperatorTable::parse(table(entries));
    EXPECT_EQ(t.resolveParent(*t.byId(1)).id, kDepth);
}

}  // namespace
}  // namespace tovrel
