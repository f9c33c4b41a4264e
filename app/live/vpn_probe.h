#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/platform/route_table.h"

namespace tovrel {

// Reads the routing table and finds the VPN server; none when the table cannot be read or no
// full tunnel is up. Never fails. `onServer` runs later, possibly after the caller has gone.
void readVpnServer(RouteTable& table, std::function<void(std::optional<std::string>)> onServer);

// Follows the country that traffic leaves from when a VPN carries it: after each probe, the
// server country of the VPN server's address, or none without a VPN. One probe at a time; a
// probe asked for while one runs is dropped. `table` must outlive the probe; answers that
// arrive after the probe is gone are dropped.
class VpnProbe {
  public:
    // The server country of an address, none when it has none or nothing can locate it now
    // (no feed runs). May throw; a throw counts as none.
    using CountryOf = std::function<std::optional<std::string>(const std::string& address)>;

    // `onChanged` runs when a finished probe found a different exit country.
    VpnProbe(RouteTable& table, CountryOf countryOf, std::function<void()> onChanged);
    ~VpnProbe();

    VpnProbe(const VpnProbe&) = delete;
    VpnProbe& operator=(const VpnProbe&) = delete;

    void probe();
    bool running() const;
    const std::optional<std::string>& exitCountry() const;

  private:
    struct State;
    RouteTable& m_table;
    std::shared_ptr<State> m_state;
};

}  // namespace tovrel
