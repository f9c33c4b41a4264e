/*
 * Turns traffic records into JSON for printing. The list version calls the single-record version
 * for each app, and both kinds of per-destination map go through destinationJson, so a destination
 * has the same fields wherever it appears. The ordered JSON type keeps keys in the order they are
 * written here.
 */
#include "tools/replay/traffic_json.h"

namespace tovrel {
namespace {

using Json = nlohmann::ordered_json;

Json destinationJson(const TrafficDestination& d) {
    // operatorCc is always present, as null when unknown, so readers need not test for a missing
    // key.
    return Json{{"serverCc", d.serverCc},
                {"operatorCc", d.operatorCc ? Json(*d.operatorCc) : Json(nullptr)},
                {"operatorName", d.operatorName}};
}

Json bytesJson(const DestinationSent& map) {
    auto list = Json::array();
    // The map's key is a whole struct, which cannot be a JSON object key, so each pair becomes one
    // object with the byte count added.
    for (const auto& [destination, bytes] : map) {
        Json entry = destinationJson(destination);
        entry["bytes"] = bytes;
        list.push_back(std::move(entry));
    }
    return list;
}

}  // namespace

Json toJson(const AppTraffic& t) {
    auto destinations = Json::array();
    for (const auto& [destination, bytes] : t.destinations) {
        Json entry = destinationJson(destination);
        entry["sent"] = bytes.sent;
        entry["received"] = bytes.received;
        destinations.push_back(std::move(entry));
    }
    auto abroad = Json::array();
    // A slot without traffic abroad still adds an empty object, so positions in the list keep
    // matching the slots.
    for (const CountryBytes& slot : t.abroadBars) {
        auto countries = Json::object();
        for (const auto& [country, bytes] : slot) countries[country] = bytes;
        abroad.push_back(std::move(countries));
    }
    return Json{
        {"app", {{"id", t.app.id}, {"name", t.app.name}, {"pids", t.app.pids}}},
        {"sent", t.sent},
        {"received", t.received},
        {"sentBars", t.sentBars},
        {"receivedBars", t.receivedBars},
        {"homeBars", t.homeBars},
        {"externalBars", t.externalBars},
        {"abroadBars", std::move(abroad)},
        {"destinations", std::move(destinations)},
        {"lastEventMs", t.lastEventMs},
        {"latestSendTo", bytesJson(t.latestSendTo)},
        {"latestReceiveFrom", bytesJson(t.latestReceiveFrom)},
        {"latestSendMs", t.latestSendMs},
        {"latestReceiveMs", t.latestReceiveMs},
        {"rate", t.rate},
    };
}

Json toJson(const std::vector<AppTraffic>& list) {
    // Starts as an array because a default Json value is null: an empty list has to print as [].
    auto out = Json::array();
    for (const AppTraffic& t : list) out.push_back(toJson(t));
    return out;
}

}  // namespace tovrel
