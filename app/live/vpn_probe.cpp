/*
 * Turns a routing table read into the country that VPN traffic leaves from. probe() starts a read
 * through readVpnServer, whose callback picks the server out of the routes; the probe's own
 * callback then looks up the country and reports a change. The result lives in a State that
 * callbacks hold only weakly, so a late answer finds nothing to update once the probe is gone.
 * State has no lock, so answers must arrive on the thread that uses the probe.
 */
#include "app/live/vpn_probe.h"

#include <exception>
#include <utility>

#include "app/live/vpn_routes.h"

namespace tovrel {

void readVpnServer(RouteTable& table, std::function<void(std::optional<std::string>)> onServer) {
    try {
        table.read([onServer = std::move(onServer)](std::vector<Route> routes) {
            std::optional<std::string> server;
            // Covers only the search for the server; onServer is called after it, so an exception
            // from the receiver is not taken for an unusable table.
            try {
                server = vpnServerFromRoutes(routes);
            } catch (const std::exception&) {
                server.reset();
            }
            onServer(std::move(server));
        });
    } catch (const std::exception&) {
        onServer(std::nullopt);
    }
}

struct VpnProbe::State {
    CountryOf countryOf;
    std::function<void()> onChanged;
    std::optional<std::string> exitCountry;
    bool running = false;
};

VpnProbe::VpnProbe(RouteTable& table, CountryOf countryOf, std::function<void()> onChanged)
    : m_table(table),
      m_state(
          std::make_shared<State>(State{std::move(countryOf), std::move(onChanged), {}, false})) {}

VpnProbe::~VpnProbe() = default;

void VpnProbe::probe() {
    if (m_state->running) return;
    // Set before the read starts: if the table answered within read(), setting it afterwards would
    // leave the probe marked as running.
    m_state->running = true;
    const std::weak_ptr<State> weak = m_state;
    readVpnServer(m_table, [weak](std::optional<std::string> server) {
        // The strong reference keeps State, and the onChanged stored in it, alive to the end of
        // this callback even if onChanged destroys the probe.
        const std::shared_ptr<State> state = weak.lock();
        if (!state) return;
        std::optional<std::string> country;
        if (server && state->countryOf) {
            try {
                country = state->countryOf(*server);
            } catch (const std::exception&) {
                country.reset();
            }
        }
        // Cleared before onChanged runs, so that a receiver can start the next probe from inside
        // the notification.
        state->running = false;
        // Two empty values compare equal, so a first probe without a VPN notifies nobody. A failed
        // lookup after a known country does count as a change.
        if (country == state->exitCountry) return;
        state->exitCountry = std::move(country);
        if (state->onChanged) state->onChanged();
    });
}

bool VpnProbe::running() const { return m_state->running; }

// Refers into the shared state: the value changes with a later answer, so copy it to keep it.
const std::optional<std::string>& VpnProbe::exitCountry() const { return m_state->exitCountry; }

}  // namespace tovrel
