#pragma once

#include <vector>

#include "app/platform/linux/route_dump_parser.h"
#include "app/platform/route_table.h"

namespace tovrel {

// Dumps the kernel's IPv4 unicast routes of every routing table over rtnetlink, in the
// current thread's network namespace. Throws std::runtime_error when the dump fails.
std::vector<KernelRoute> dumpKernelRoutes();

// The routes as netstat would print them: "default" or a CIDR destination ("0.0.0.0/1"), a
// host route's bare address; the gateway's address or "link#" and the interface index; the
// flags U, G (through a gateway) and H (a host route); the interface's name. The main table
// comes first, then the others by number, as netstat shows the table in use first.
std::vector<Route> netstatRoutes(std::vector<KernelRoute> routes);

// Both in one: the table of this namespace, no routes when it cannot be read.
std::vector<Route> readKernelRouteTable();

}  // namespace tovrel
