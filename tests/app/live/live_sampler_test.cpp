/*
 * Feeds LiveSampler hand-written flow lists and checks the per-app records it returns. Each
 * sample() call resolves the addresses, folds processes into apps, advances a clock by 1000 ms and
 * returns a new list built from the kept history. Totals and rate cover the last five samples,
 * while the bars cover the last twelve in six slots of two, newest last. FakeResolver stands in
 * for the database and counts lookups, which shows that the sampler remembers resolved addresses.
 */
#include "app/live/live_sampler.h"

#include <gtest/gtest.h>

#include <map>

namespace tovrel {
namespace {

using A = Attribution;
using C = Confidence;

// The fields start with the country of the server, then the jurisdiction of the operator. kGoogle
// and kGoogleIe differ only in the first, which is what separates location from jurisdiction in
// the tests below.
const Destination kGoogle{"US", "US", "Google", 15169, "Google LLC", A::network, C::medium};
const Destination kGoogleIe{"IE", "US", "Google", 15169, "Google LLC", A::network, C::medium};
const Destination kTelekom{"DE", "DE", "Deutsche Telekom", 3320, "DTAG", A::network, C::medium};
const Destination kChinanet{"CN", "CN", "China Telecom", 4134, "Chinanet", A::network, C::medium};
const Destination kTransit = Destination::unmapped("FR", 64501, "Example Transit");

// Resolves from a fixed table and counts the calls.
struct FakeResolver {
    std::map<std::string, Destination> table{
        {"8.8.8.8", kGoogle},
        {"8.8.4.4", kGoogle},
        {"34.1.1.1", kGoogleIe},
        {"80.1.1.1", kTelekom},
        {"61.1.1.1", kChinanet},
        {"192.0.2.1", kTransit},
        {"192.168.1.1", Destination::local()},
    };
    std::map<std::string, int> calls;

    LiveSampler::Resolve function() {
        // The lambda keeps a pointer to this object, so the resolver must outlive the sampler. The
        // tests ensure it by declaring the resolver first.
        return [this](const std::string& address) {
            ++calls[address];
            auto it = table.find(address);
            return it == table.end() ? Destination::unknown() : it->second;
        };
    }
};

// The result points into the given list, so it has to be looked up again once that list has been
// replaced by a newer sample.
const AppTraffic* find(const TrafficList& list, const std::string& id) {
    for (const auto& t : *list) {
        if (t.app.id == id) return &t;
    }
    return nullptr;
}

TEST(LiveSampler, FoldsProcessesIntoAppsAndCountsPerDestination) {
    FakeResolver resolver;
    LiveSampler sampler(resolver.function());
    const TrafficList list = sampler.sample({
        {"Browser", 100, "8.8.8.8", 300, 1000},
        {"Browser Web Content", 101, "8.8.4.4", 200, 0},  // same destination, other address
        {"Mail", 200, "192.168.1.1", 50, 60},
        {"Browser", 100, "80.1.1.1", 0, 70},
        {"Browser", 100, "8.8.8.8", 1, 1},
    });
    EXPECT_EQ(sampler.clockMs(), 1000);
    ASSERT_EQ(list->size(), 2u);
    const AppTraffic& browser = list->at(0);
    EXPECT_EQ(browser.app.id, "Browser");
    EXPECT_EQ(browser.app.name, "Browser");
    EXPECT_EQ(browser.app.pids, (std::set<int64_t>{100, 101}));
    const TrafficDestination google = TrafficDestination::from(kGoogle);
    const TrafficDestination telekom = TrafficDestination::from(kTelekom);
    ASSERT_EQ(browser.destinations.size(), 2u);
    EXPECT_EQ(browser.destinations.begin()->first, google);  // first appearance first
    EXPECT_EQ(browser.destinations.at(google), (ByteCounts{501, 1001}));
    EXPECT_EQ(browser.destinations.at(telekom), (ByteCounts{0, 70}));
    EXPECT_EQ(browser.sent, 501);
    EXPECT_EQ(browser.received, 1071);
    // The divisor is the full five-second window even after a single sample, so 1572 bytes give
    // 314.4 per second.
    EXPECT_DOUBLE_EQ(browser.rate, (501 + 1071) / 5.0);
    EXPECT_EQ(browser.sentBars, (std::vector<int64_t>{0, 0, 0, 0, 0, 501}));
    // Home and external bars add both directions: 70 for the DE operator and 501 + 1001 = 1502 for
    // the US one.
    EXPECT_EQ(browser.homeBars, (std::vector<int64_t>{0, 0, 0, 0, 0, 70}));
    EXPECT_EQ(browser.externalBars, (std::vector<int64_t>{0, 0, 0, 0, 0, 1502}));
    EXPECT_EQ(browser.lastEventMs, 1000);
    // A destination is listed per direction only if bytes moved that way, so the one with 0 sent
    // is missing here and present in the receive list.
    EXPECT_EQ(browser.latestSendTo, (DestinationSent{{google, 501}}));
    EXPECT_EQ(browser.latestReceiveFrom, (DestinationSent{{google, 1001}, {telekom, 70}}));
    EXPECT_EQ(browser.latestSendMs, 1000);
    EXPECT_EQ(browser.latestReceiveMs, 1000);

    // LOCAL-only traffic still makes a record, with nothing in the jurisdiction measures.
    const AppTraffic& mail = list->at(1);
    EXPECT_EQ(mail.destinations.begin()->first.key(), "LOCAL|??|Local network");
    EXPECT_EQ(mail.sentBars, (std::vector<int64_t>{0, 0, 0, 0, 0, 50}));
    EXPECT_EQ(mail.receivedBars, (std::vector<int64_t>{0, 0, 0, 0, 0, 60}));
    EXPECT_EQ(mail.homeBars, std::vector<int64_t>(6, 0));
    EXPECT_EQ(mail.externalBars, std::vector<int64_t>(6, 0));
    EXPECT_TRUE(mail.latestSendTo.empty());
    EXPECT_TRUE(mail.latestReceiveFrom.empty());
    EXPECT_EQ(mail.latestSendMs, 0);

    EXPECT_EQ(resolver.calls["8.8.8.8"], 1);  // each address once
}

TEST(LiveSampler, FiveSampleTotalsAndTwelveSampleBars) {
    FakeResolver resolver;
    LiveSampler sampler(resolver.function());
    // Traffic of another app moves the clock on without touching App, so App's sample grows older
    // by one with each call.
    const LiveFlows other = {{"Other", 9, "80.1.1.1", 1, 0}};
    TrafficList list = sampler.sample({{"App", 1, "8.8.8.8", 100, 0}});
    for (int i = 0; i < 4; ++i) list = sampler.sample(other);
    ASSERT_TRUE(find(list, "App"));  // sample 1 is still among the last five
    EXPECT_EQ(find(list, "App")->sent, 100);
    // This is sample 6, so the five-sample window covers samples 2 to 6 and App's only traffic has
    // left it.
    list = sampler.sample(other);
    EXPECT_FALSE(find(list, "App"));  // six samples ago: no record, but the history keeps it

    list = sampler.sample({{"App", 1, "8.8.8.8", 10, 0}});  // sample 7
    const AppTraffic* app = find(list, "App");
    ASSERT_TRUE(app);
    EXPECT_EQ(app->sent, 10);
    // Slots are paired backwards from the newest sample: 6-7, 4-5, 2-3, then sample 1 alone. Its
    // 100 bytes therefore land in the third slot, although the five-sample total no longer holds
    // them.
    EXPECT_EQ(app->sentBars, (std::vector<int64_t>{0, 0, 100, 0, 0, 10}));
    EXPECT_EQ(app->lastEventMs, 7000);
    EXPECT_EQ(app->latestSendMs, 7000);

    // Each sample sends as many bytes as its own number, so the sums below show which samples a
    // slot or total contains.
    for (int i = 8; i <= 13; ++i) list = sampler.sample({{"App", 1, "8.8.8.8", i, 0}});
    app = find(list, "App");
    // Thirteen samples: the first (100) has left the twelve; slots pair samples 2-3 … 12-13.
    EXPECT_EQ(app->sentBars, (std::vector<int64_t>{0, 0, 0 + 10, 8 + 9, 10 + 11, 12 + 13}));
    EXPECT_EQ(app->sent, 9 + 10 + 11 + 12 + 13);
    EXPECT_DOUBLE_EQ(app->rate, (9 + 10 + 11 + 12 + 13) / 5.0);
    EXPECT_EQ(sampler.clockMs(), 13000);
}

TEST(LiveSampler, LocalOnlySampleKeepsTheLatestSendAndReceive) {
    FakeResolver resolver;
    LiveSampler sampler(resolver.function());
    sampler.sample({{"App", 1, "8.8.8.8", 5, 6}});
    // Local traffic moves lastEventMs to 2000 but leaves the latest send and receive at sample 1,
    // because those describe traffic that left the local network.
    const TrafficList list = sampler.sample({{"App", 2, "192.168.1.1", 7, 8}});
    const AppTraffic& app = list->at(0);
    const TrafficDestination google = TrafficDestination::from(kGoogle);
    EXPECT_EQ(app.latestSendTo, (DestinationSent{{google, 5}}));
    EXPECT_EQ(app.latestReceiveFrom, (DestinationSent{{google, 6}}));
    EXPECT_EQ(app.latestSendMs, 1000);
    EXPECT_EQ(app.latestReceiveMs, 1000);
    EXPECT_EQ(app.lastEventMs, 2000);
    EXPECT_EQ(app.app.pids, (std::set<int64_t>{2}));  // the most recent sample's processes
}

TEST(LiveSampler, SplitsByJurisdiction) {
    FakeResolver resolver;
    LiveSampler sampler(resolver.function());
    // Two samples share the newest slot, so these 4 bytes to CN and 2 bytes with the Irish server
    // are added to the second sample's: CN 4 + 60 = 64, US 2 + 20 = 22.
    sampler.sample({{"App", 1, "61.1.1.1", 4, 0}, {"App", 1, "34.1.1.1", 1, 1}});
    const TrafficList list = sampler.sample({
        {"App", 1, "80.1.1.1", 10, 0},     // EEA operator: home
        {"App", 1, "8.8.8.8", 20, 0},      // US: external, abroad
        {"App", 1, "192.0.2.1", 30, 0},    // unmapped: external, not abroad
        {"App", 1, "4.4.4.4", 40, 0},      // "??": external, not abroad
        {"App", 1, "192.168.1.1", 50, 0},  // LOCAL: neither
        {"App", 1, "61.1.1.1", 60, 0},     // CN: external, abroad
    });
    const AppTraffic& app = list->at(0);
    EXPECT_EQ(app.homeBars, (std::vector<int64_t>{0, 0, 0, 0, 0, 10}));
    EXPECT_EQ(app.externalBars, (std::vector<int64_t>{0, 0, 0, 0, 0, 6 + 20 + 30 + 40 + 60}));
    // The sent bar includes the 50 local bytes, which appear in neither the home nor the external
    // bar.
    EXPECT_EQ(app.sentBars, (std::vector<int64_t>{0, 0, 0, 0, 0, 5 + 210}));
    ASSERT_EQ(app.abroadBars.size(), 6u);
    // The Irish server of a US operator counts for the US: jurisdiction, not location.
    EXPECT_EQ(app.abroadBars[5], (CountryBytes{{"CN", 64}, {"US", 22}}));
    EXPECT_TRUE(app.abroadBars[4].empty());
    EXPECT_EQ(app.destinations.size(), 7u);
    EXPECT_TRUE(app.destinations.contains(TrafficDestination{"??", std::nullopt, "Unknown"}));
}

TEST(LiveSampler, CountryOfResolvesOnceAndHidesPseudoCodes) {
    FakeResolver resolver;
    LiveSampler sampler(resolver.function());
    // The location of the server is asked for here, so the answer is IE although the operator
    // falls under the US.
    EXPECT_EQ(sampler.countryOf("34.1.1.1"), "IE");
    EXPECT_EQ(sampler.countryOf("192.168.1.1"), std::nullopt);
    EXPECT_EQ(sampler.countryOf("4.4.4.4"), std::nullopt);
    sampler.sample({{"App", 1, "34.1.1.1", 1, 0}});
    // countryOf() and sample() share one memory of resolved addresses, so the second use causes no
    // further lookup.
    EXPECT_EQ(resolver.calls["34.1.1.1"], 1);
}

}  // namespace
}  // namespace tovrel
