/*
 * Checks the two steps that turn nettop's text into flows. The hand-written line matchers are
 * compared with reference regular expressions over the same fields. parseSnapshot() then walks
 * whole snapshots: a process line sets the name and pid for the connection lines after it, and
 * each connection's counters go to FlowCounters under the key "pid|text". It closes the snapshot
 * itself, so the first call on fresh counters primes them and returns nothing. The text lists
 * received bytes before sent bytes, while the counters and flows hold sent first.
 */
#include "app/live/nettop_snapshot.h"

#include <gtest/gtest.h>

#include "tests/app/live/nettop_reference.h"

namespace tovrel {
namespace {

using Groups = std::optional<std::pair<std::string, std::string>>;

// Copies the matched parts into the type the reference returns, so one comparison covers both the
// groups and the case of no match.
Groups handConnection(std::string_view f) {
    auto m = matchConnection(f);
    if (!m) return std::nullopt;
    return std::pair{std::string(m->remote), std::string(m->remotePort)};
}
Groups handProcess(std::string_view f) {
    auto m = matchProcess(f);
    if (!m) return std::nullopt;
    return std::pair{std::string(m->name), std::string(m->pid)};
}

TEST(NettopPatterns, MatchExactlyLikeTheRegularExpressions) {
    const testing::NettopReference reference;
    // Ports must be digits up to the end of the field, so "b.2<->c.3" after the first arrow gives
    // remote "b.2<->c" and port 3, and "*:*" gives no match.
    const std::vector<std::string> fields = {
        "tcp4 192.168.1.20:52344<->142.250.74.110:443",
        "tcp4 192.168.1.20.52344<->142.250.74.110.443",
        "udp6 fe80::1%en0.5353<->ff02::fb.5353",
        "tcp6 2a02:1234::5.52345<->2a00:1450:4001:82b::200e.443",
        "tcp6   ::1.631<->::1.49152",
        "tcp4\t10.0.0.1:1<->10.0.0.2:2",
        "udp4 *:5353<->*:*",
        "tcp4 *.443<->*.0",
        "tcp4 *.443<->*.*",
        "tcp4 a.1<->b.2<->c.3",
        "tcp4 a.1<->.2",
        "tcp4 a.1<->b.",
        "tcp4 .1<->b.2",
        "tcp4 a:<->b:2",
        "tcp4 a.1 <->b.2",
        "tcp4 a.1<->b c.2",
        "tcp4a.1<->b.2",
        "tcp5 a.1<->b.2",
        "TCP4 a.1<->b.2",
        "tcp4 ",
        "tcp4 a.b.1.2<->c.d:3:4",
        "tcp4 1.2.3.4.5<->6.7.8.9",
        "tcp4 x:1<->y:2:3",
        "tcp4 x::1<->y..2",
        "tcp4 x.1<-->y.2",
        "tcp4 x.12<->y.0099",
        "Google Chrome H.4321",
        "Google Chrome H .4321",
        "launchd.1",
        ".1",
        "a.",
        "a..1",
        "com.apple.WebKit.Networking.812",
        "x.1\r.2",
        "x\r.2",
        "\xC3\xA9t\xC3\xA9.77",
        "name.99999999999999999999999",
        "plain text",
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f);
        EXPECT_EQ(handConnection(f), reference.matchConnection(f));
        // Every field goes through both matchers because the patterns overlap: "tcp4 a.1<->b.2"
        // also fits the process pattern, with name "tcp4 a.1<->b" and pid 2.
        EXPECT_EQ(handProcess(f), reference.matchProcess(f));
    }
}

// The row with "x" as sent bytes is not stored by the priming run. That is why the same connection
// counts as new, with its whole counters, in the next snapshot.
const char* const kFirstRun =
    ",bytes_in,bytes_out,\n"
    "tcp4 192.168.1.20:50000<->93.184.216.34:443,10,20,\n"
    "launchd.1,0,0,\n"
    "Safari.410,900000,800000,\n"
    "tcp4 192.168.1.20:52344<->142.250.74.110:443,500000,400000,\n"
    "udp4 *:5353<->*:*,700,700,\n"
    "tcp4 *.8080<->*.0,5,5,\n"
    "tcp4 192.168.1.20:52345<->17.253.144.10:443,12,x,\n"
    "Safari.411,0,0,\n"
    "tcp4 192.168.1.20:52344<->142.250.74.110:443,1000,1000,\n";

TEST(ParseSnapshot, FirstRunOnlyPrimesThenEmitsMovement) {
    FlowCounters counters;
    EXPECT_TRUE(parseSnapshot(kFirstRun, counters).empty());

    const char* const second =
        ",bytes_in,bytes_out,\n"
        "tcp4 192.168.1.20:50000<->93.184.216.34:443,10,25,\n"  // no process yet
        "Safari.410,900000,800000,\n"
        "tcp4 192.168.1.20:52344<->142.250.74.110:443,500100,400000,\n"  // grew
        "udp4 *:5353<->*:*,9999,9999,\n"                                 // port "*": no match
        "tcp4 *.8080<->*.0,50,50,\n"                                     // listening: skipped
        "tcp4 192.168.1.20:52345<->17.253.144.10:443,12,30,\n"           // new: whole counters
        "tcp6 fe80::1%en0.52346<->fe80::2%en0.443,3,4\n"                 // new, no trailing comma
        "tcp4 192.168.1.20:52347<->17.0.0.1:443,3\n"                     // two fields: skipped
        "Safari Web Content.411\r\n"
        "tcp4 192.168.1.20:52344<->142.250.74.110:443,999,1000,\r\n";  // same text, other pid
    // Received grew from 500000 to 500100, which gives {0, 100}. The first row stands before any
    // process line and so gets an empty name and pid 0.
    const LiveFlows expected = {
        {"", 0, "93.184.216.34", 5, 0},
        {"Safari", 410, "142.250.74.110", 0, 100},
        {"Safari", 410, "17.253.144.10", 30, 12},
        {"Safari", 410, "fe80::2%en0", 4, 3},
    };
    EXPECT_EQ(parseSnapshot(second, counters), expected);
    // The pid-411 counters went down (999 < 1000 received) and sent did not grow.
    EXPECT_EQ(counters.previous("411|tcp4 192.168.1.20:52344<->142.250.74.110:443"),
              (ConnectionCounters{1000, 999}));
    // A skipped listening socket leaves no stored counters behind, even after two snapshots that
    // list it.
    EXPECT_FALSE(counters.previous("410|tcp4 *.8080<->*.0"));
}

TEST(ParseSnapshot, UnparsableCountersLeaveStoredCountersUntouched) {
    FlowCounters counters;
    parseSnapshot("P.7\ntcp4 a.1<->b.2,100,200\n", counters);
    // One bad value spoils the pair, even if the other is readable. Rejected are fractions, hex, a
    // double sign, an empty field and numbers beyond int64_t.
    const struct {
        const char* in;
        const char* out;
    } bad[] = {{"12", "x"},
               {"x", "12"},
               {"", "5"},
               {"1.5", "2"},
               {"0x10", "1"},
               {"+-3", "1"},
               {"99999999999999999999", "1"}};
    for (const auto& b : bad) {
        SCOPED_TRACE(std::string(b.in) + "," + b.out);
        const std::string text = std::string("P.7\ntcp4 a.1<->b.2,") + b.in + "," + b.out + "\n";
        EXPECT_TRUE(parseSnapshot(text, counters).empty());
        EXPECT_EQ(counters.previous("7|tcp4 a.1<->b.2"), (ConnectionCounters{200, 100}));
    }
    // Blanks, a tab and a single plus sign around a number are accepted: received 150 - 100 = 50,
    // sent unchanged at 200.
    EXPECT_EQ(parseSnapshot("P.7\ntcp4 a.1<->b.2, +150 ,\t200 \n", counters),
              (LiveFlows{{"P", 7, "b", 0, 50}}));
}

TEST(ParseSnapshot, ProcessLineWithUnparsablePidCountsAsPidZero) {
    FlowCounters counters;
    // Even an empty text primes the counters, so the connection below is new and counts whole.
    parseSnapshot("", counters);
    EXPECT_EQ(parseSnapshot("  Big .99999999999999999999\ntcp4 a.1<->b.2,1,1\n", counters),
              (LiveFlows{{"Big", 0, "b", 1, 1}}));
}

}  // namespace
}  // namespace tovrel
