#pragma once

#include "app/platform/route_table.h"

namespace tovrel {

// The kernel's IPv4 routes of every routing table, so that policy-routed tunnels are seen too,
// in netstat's terms (see netstatRoutes). The dump is local and quick; it runs at once and the
// answer follows through the event loop.
class LinuxRouteTable : public RouteTable {
  public:
    void read(Routes onRoutes) override;
};

}  // namespace tovrel
