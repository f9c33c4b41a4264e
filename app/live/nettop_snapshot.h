#pragma once

#include <optional>
#include <string_view>

#include "app/live/flow_counters.h"
#include "app/live/live_flow.h"

namespace tovrel {

// The two line patterns of nettop's logging output, matched by hand with exactly the results
// of the regular expressions
//   connection: ^(tcp|udp)[46]\s+(\S+?)[:.](\d+)<->(\S+?)[:.](\d+)$
//   process:    ^(.+)\.(\d+)$
// (\s the six ASCII white-space characters, "." any byte but "\n" and "\r"). Views point into
// the field that was matched.
struct ConnectionMatch {
    std::string_view remote;      // group 4
    std::string_view remotePort;  // group 5, digits
};
struct ProcessMatch {
    std::string_view name;  // group 1, untrimmed
    std::string_view pid;   // group 2, digits
};
std::optional<ConnectionMatch> matchConnection(std::string_view field);
std::optional<ProcessMatch> matchProcess(std::string_view field);

// Parses the output of one `nettop -x -n -L 1 -J bytes_in,bytes_out` run and returns the
// connections that moved since the previous snapshot seen by `counters` (nothing for the
// first, which only primes). Malformed lines are skipped one by one. A full snapshot forgets
// the connections it does not list.
LiveFlows parseSnapshot(std::string_view text, FlowCounters& counters,
                        SnapshotCoverage coverage = SnapshotCoverage::full);

}  // namespace tovrel
