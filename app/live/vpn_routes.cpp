/*
 * Parses netstat text into routes, and separately works out from a list of routes which address is
 * the server of a full tunnel. The search rests on how such a tunnel is set up: default traffic
 * goes into the tunnel, but the tunnel's own packets must still reach the server outside it, so
 * the client pins a host route to the physical interface. The search therefore checks for the
 * tunnel, then finds the physical default route, then the pinned host on the same interface. Each
 * stage that finds nothing ends it with no server.
 */
#include "app/live/vpn_routes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace tovrel {
namespace {

// The two halves of the IPv4 space, each in a short and a full spelling. Being more specific than
// the default route, they override it without replacing it.
constexpr std::array<std::string_view, 4> kSplitDefaults = {"0/1", "0.0.0.0/1", "128.0/1",
                                                            "128.0.0.0/1"};
constexpr std::array<std::string_view, 4> kTunnelPrefixes = {"utun", "ipsec", "ppp", "tun"};
constexpr std::array<std::string_view, 14> kTunnelWords = {
    "wireguard", "openvpn", "tap-windows", "tailscale", "nordlynx", "proton", "mullvad",
    "zerotier",  "ikev2",   "l2tp",        "pptp",      "sstp",     "vpn",    "tunnel"};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Splits on runs of blanks, so column padding yields no empty fields. The results are views into
// `line` and are valid only as long as its text.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !isSpace(line[i])) ++i;
        // With trailing blanks the last pass reaches the end without a field; this check keeps an
        // empty one out.
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

bool isSplitDefault(const Route& route) {
    return std::find(kSplitDefaults.begin(), kSplitDefaults.end(), route.destination) !=
               kSplitDefaults.end() &&
           isTunnelInterface(route.netif);
}

}  // namespace

std::vector<Route> routesFromNetstat(std::string_view text) {
    std::vector<Route> routes;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // The last line may lack a newline; emptying the text then ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const auto parts = fields(line);
        if (parts.size() < 4 || parts[0] == "Destination") continue;
        routes.push_back({std::string(parts[0]), std::string(parts[1]), std::string(parts[2]),
                          std::string(parts[3])});
    }
    return routes;
}

// Prefixes are matched in the case given, words anywhere in a lower-cased copy: "utun4" matches by
// prefix, "NordLynx" by word.
bool isTunnelInterface(std::string_view name) {
    for (std::string_view prefix : kTunnelPrefixes) {
        if (name.starts_with(prefix)) return true;
    }
    std::string lower(name);
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char may hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(kTunnelWords.begin(), kTunnelWords.end(), [&](std::string_view word) {
        return lower.find(word) != std::string::npos;
    });
}

bool isPublicV4(std::string_view address) {
    std::array<int, 4> parts{};
    std::size_t count = 0;
    while (true) {
        const std::size_t dot = address.find('.');
        const std::string_view part = address.substr(0, dot);
        // Rejects a fifth part before it could be stored outside the array. At most three digits
        // also means the value cannot overflow, so the result of from_chars needs no check.
        if (count == parts.size() || part.empty() || part.size() > 3) return false;
        if (!std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return false;
        }
        int value = 0;
        std::from_chars(part.data(), part.data() + part.size(), value);
        if (value > 255) return false;
        parts[count++] = value;
        if (dot == std::string_view::npos) break;
        address.remove_prefix(dot + 1);
    }
    // Shortened forms such as "10.1" end here with too few parts.
    if (count != parts.size()) return false;
    const int a = parts[0];
    const int b = parts[1];
    // The first two parts decide: 172.16 to 172.31 is private, so 172.20 is refused and 172.32
    // accepted. From 224 upwards everything is refused, multicast and the reserved space above it.
    return !(a == 0 || a == 10 || a == 127 || a >= 224 || (a == 100 && b >= 64 && b <= 127) ||
             (a == 169 && b == 254) || (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168));
}

std::optional<std::string> vpnServerFromRoutes(const std::vector<Route>& routes) {
    const auto splitRoutes = std::count_if(routes.begin(), routes.end(), isSplitDefault);
    if (splitRoutes < 2) {
        const auto firstDefault = std::find_if(routes.begin(), routes.end(), [](const Route& r) {
            return r.destination == "default" && r.flags.find('I') == std::string::npos;
        });
        if (firstDefault == routes.end() || !isTunnelInterface(firstDefault->netif)) {
            return std::nullopt;
        }
    }
    // A "link#" gateway names an interface rather than a router, so such a default is passed over.
    const auto physical = std::find_if(routes.begin(), routes.end(), [](const Route& r) {
        return r.destination == "default" && !isTunnelInterface(r.netif) &&
               !r.gateway.starts_with("link#");
    });
    if (physical == routes.end()) return std::nullopt;
    // H marks a host route and G one through a gateway. Requiring the physical interface leaves
    // out hosts reached through the tunnel, and the public check leaves out local machines.
    const auto server = std::find_if(routes.begin(), routes.end(), [&](const Route& r) {
        return r.flags.find('H') != std::string::npos && r.flags.find('G') != std::string::npos &&
               r.netif == physical->netif && isPublicV4(r.destination);
    });
    if (server == routes.end()) return std::nullopt;
    return server->destination;
}

}  // namespace tovrel
