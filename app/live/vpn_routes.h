#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/platform/route_table.h"

namespace tovrel {

// The routes of `netstat -rn -f inet` output: every line of at least four fields but the
// header, its first four fields in order.
std::vector<Route> routesFromNetstat(std::string_view text);

// A name that VPN clients give their interfaces: utun*, ipsec*, ppp*, tun*, or one holding a
// client's word ("wireguard", "vpn", "tailscale", ...) in any case.
bool isTunnelInterface(std::string_view name);

// A dotted IPv4 address outside the private, loopback, link-local, shared and multicast ranges.
bool isPublicV4(std::string_view address);

// The VPN server of a full tunnel: with split default routes (or a first default route) on a
// tunnel, the public host route that still leaves through the physical interface's gateway.
// None when no tunnel carries the default traffic or no such host route exists.
std::optional<std::string> vpnServerFromRoutes(const std::vector<Route>& routes);

}  // namespace tovrel
