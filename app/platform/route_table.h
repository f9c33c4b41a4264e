#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tovrel {

// One line of the IPv4 routing table, in netstat's terms.
struct Route {
    std::string destination;  // "default", "0/1", "0.0.0.0/1", "203.0.113.7"
    std::string gateway;      // an address, or "link#" and the interface index
    std::string flags;        // netstat's letters: U up, G gateway, H host, I bound to one link
    std::string netif;        // the interface name

    bool operator==(const Route&) const = default;
};

// The system's IPv4 routing table, read asynchronously.
class RouteTable {
  public:
    using Routes = std::function<void(std::vector<Route> routes)>;

    virtual ~RouteTable() = default;

    // Calls `onRoutes` once, later, on the UI thread, with the table in the system's order; a
    // table that cannot be read gives no routes. `onRoutes` may run after its caller has gone.
    virtual void read(Routes onRoutes) = 0;
};

}  // namespace tovrel
