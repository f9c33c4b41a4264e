/*
 * Merges traffic destinations that share a placement key into the rows the map shows, with period
 * totals and live rates. A build turns each record's destination table into a Part, or takes the
 * one an earlier build kept, then adds the entries up by slot, a small integer standing for a key.
 * Live tables supply only rates; the period's tables decide which rows exist. Parts refer to keys
 * by slot number alone, so the Parts and the numbering must be dropped together, and that cleanup
 * comes last in a build, after the final use of any Part.
 */
#include "map/map_data.h"

#include <map>
#include <string_view>
#include <utility>

#include "core/dimensions/eea_countries.h"

namespace tovrel {
namespace {

// The live list's destination bytes cover five seconds.
constexpr double kLiveWindowMs = 5000;

// These two codes name no country. A destination carrying one can still be placed in the other
// view through its operator's country.
bool isMappable(std::string_view serverCc) { return serverCc != "LOCAL" && serverCc != "??"; }

// Placement::of's key, written into a buffer the caller reuses: the merge runs once per
// destination of every app each second, and a fresh string per destination dominated it.
void writeKey(const TrafficDestination& destination, std::string& key) {
    const bool mappable = isMappable(destination.serverCc);
    if (!mappable && !destination.operatorCc) {
        key = destination.operatorName;
        return;
    }
    // Clearing and appending lets the buffer's capacity serve again, where building a new string
    // could allocate for each destination.
    key.clear();
    key += mappable ? std::string_view(destination.serverCc) : std::string_view("-");
    key += '|';
    key +=
        destination.operatorCc ? std::string_view(*destination.operatorCc) : std::string_view("-");
}

// Never answers offMap, so callers have to rule that case out first.
NodeKind kindOf(const std::string& code) {
    return isEeaCountry(code) ? NodeKind::eea : NodeKind::foreign;
}

}  // namespace

Placement Placement::of(const TrafficDestination& destination) {
    Placement placement;
    // The same condition under which writeKey uses the bare operator name as the key; partOf
    // repeats it, and the three must change together.
    placement.offMap = !isMappable(destination.serverCc) && !destination.operatorCc;
    writeKey(destination, placement.key);
    if (isMappable(destination.serverCc)) placement.country = destination.serverCc;
    return placement;
}

MapData buildMapData(std::optional<std::string> homeCountry, const std::vector<AppTraffic>& live,
                     std::optional<std::string> exitCountry, std::optional<std::string> selected,
                     const std::vector<AppTraffic>& period) {
    // A temporary builder starts with no Parts, so each table is placed afresh; callers that build
    // repeatedly gain from keeping a MapDataBuilder.
    return MapDataBuilder().build(std::move(homeCountry), live, std::move(exitCountry),
                                  std::move(selected), period);
}

std::shared_ptr<const MapData> MapDataBuilder::dataFor(Inputs inputs) {
    if (m_lastData && inputs == m_lastInputs) return m_lastData;
    static const std::vector<AppTraffic> kNone;
    m_lastData = std::make_shared<const MapData>(
        build(inputs.homeCountry, inputs.live ? *inputs.live : kNone, inputs.exitCountry,
              inputs.selected, inputs.period ? *inputs.period : kNone));
    // Replaced only after the build has read the inputs and succeeded, so the remembered inputs
    // always belong to m_lastData.
    m_lastInputs = std::move(inputs);
    return m_lastData;
}

int MapDataBuilder::slotOf(const std::string& key) {
    // The next free number is the count of keys so far: the third distinct key gets slot 2 and is
    // pushed to m_keys[2]. Both containers must grow in step for m_keys[slot] to give the key
    // back.
    auto [found, added] = m_slots.try_emplace(key, static_cast<int>(m_keys.size()));
    if (added) m_keys.push_back(key);
    return found->second;
}

// The returned reference outlives later calls, because an unordered_map does not move its elements
// when it grows. build relies on this when it collects pointers; they end at letGo.
const MapDataBuilder::Part& MapDataBuilder::partOf(const DestinationBytes& destinations) {
    auto [found, added] = m_parts.try_emplace(destinations.tableId());
    Part& part = found->second;
    // Stamped before the early return, so that a reused Part also counts as met and survives
    // letGo.
    part.lastCall = m_call;
    if (!added) return part;
    part.table = destinations;
    std::string& key = m_key;
    for (const auto& [destination, bytes] : destinations) {
        writeKey(destination, key);
        const auto slot = static_cast<std::size_t>(slotOf(key));
        // slotOf may just have added a key, so the scratch index grows to cover all known slots,
        // with -1 meaning not yet seen in this table.
        if (m_entryAt.size() <= slot) m_entryAt.resize(m_keys.size(), -1);
        const bool isNew = m_entryAt[slot] < 0;
        if (isNew) {
            m_entryAt[slot] = static_cast<int>(part.entries.size());
            part.entries.emplace_back().slot = static_cast<int>(slot);
        }
        Entry& entry = part.entries[static_cast<std::size_t>(m_entryAt[slot])];
        entry.sent += bytes.sent;
        entry.received += bytes.received;
        ++entry.contributions;
        // The latest contribution decides the place. Mappable ones under one key all say the
        // same, so only the others are written again.
        const bool mappable = isMappable(destination.serverCc);
        if (isNew || !mappable || !entry.place.mappable) {
            const bool offMap = !mappable && !destination.operatorCc;
            Place& place = entry.place;
            place.mappable = mappable;
            if (mappable) {
                place.country = destination.serverCc;
            } else {
                place.country.reset();
            }
            place.jurisdiction = destination.operatorCc;
            // The operator's country decides the kind when there is one: server "DE" with operator
            // "US" is foreign, while "DE" without an operator country is judged by "DE".
            place.kind = offMap ? NodeKind::offMap
                                : kindOf(destination.operatorCc ? *destination.operatorCc
                                                                : destination.serverCc);
            place.label = offMap ? destination.operatorName : destination.serverCc;
        }
    }
    // Only the slots this table touched are reset, which costs its own entries rather than all
    // keys. Without it the next table would take these indices for its own entries.
    for (const Entry& entry : part.entries) m_entryAt[static_cast<std::size_t>(entry.slot)] = -1;
    return part;
}

void MapDataBuilder::letGo(std::size_t used) {
    // A table not met in this build has mostly been replaced by a newer one: holding it would
    // keep a month's destinations alive for nothing.
    if (m_parts.size() > used) {
        // The Parts met in this build number at most `used`, one per record, so a larger map must
        // hold stale ones; otherwise the scan is skipped.
        std::erase_if(m_parts, [&](const auto& entry) { return entry.second.lastCall != m_call; });
    }
    // Keys only accumulate; once most are stale, the next build starts afresh.
    if (m_keys.size() > 4 * m_slotsUsed + 1024) {
        // Cached entries hold slot numbers, which would point at other keys once numbering
        // restarts, so the Parts go too. After a build with 100 rows this happens above 4 * 100 +
        // 1024 = 1424 keys.
        m_parts.clear();
        m_slots.clear();
        m_keys.clear();
        m_entryAt.clear();
    }
}

MapData MapDataBuilder::build(std::optional<std::string> homeCountry,
                              const std::vector<AppTraffic>& live,
                              std::optional<std::string> exitCountry,
                              std::optional<std::string> selected,
                              const std::vector<AppTraffic>& period) {
    // Must change before the first partOf, whose stamp is compared with it in letGo.
    ++m_call;
    std::vector<const Part*> liveParts;
    liveParts.reserve(live.size());
    for (const AppTraffic& record : live) liveParts.push_back(&partOf(record.destinations));
    std::vector<const Part*> periodParts;
    periodParts.reserve(period.size());
    for (const AppTraffic& record : period) periodParts.push_back(&partOf(record.destinations));
    // Read after both lists are placed: no slot is added from here on, so vectors of this size can
    // be indexed by any entry's slot.
    const std::size_t slots = m_keys.size();

    // Live bytes by key, for everyone and for the selection.
    const auto liveBytes = [&](const std::optional<std::string>& only) {
        std::vector<ByteCounts> bytes(slots);
        for (std::size_t i = 0; i < live.size(); ++i) {
            if (only && live[i].app.id != *only) continue;
            for (const Entry& entry : liveParts[i]->entries) {
                bytes[static_cast<std::size_t>(entry.slot)] += {entry.sent, entry.received};
            }
        }
        return bytes;
    };
    const auto rateOf = [](int64_t bytes) {
        // Bytes over the window become bytes per second: 10000 bytes give 10000 * 1000 / 5000 =
        // 2000.
        return static_cast<double>(bytes) * 1000 / kLiveWindowMs;
    };
    const std::vector<ByteCounts> liveRates = liveBytes(std::nullopt);

    MapData data;
    // Position of each slot's row in data.destinations, -1 until a period entry needs one. A key
    // met only in the live list therefore gets no row.
    std::vector<int> indexOf(slots, -1);
    for (std::size_t i = 0; i < period.size(); ++i) {
        const std::string& app = period[i].app.id;
        for (const Entry& entry : periodParts[i]->entries) {
            const auto slot = static_cast<std::size_t>(entry.slot);
            const bool isNew = indexOf[slot] < 0;
            if (isNew) {
                indexOf[slot] = static_cast<int>(data.destinations.size());
                MapDestination& added = data.destinations.emplace_back();
                added.key = m_keys[slot];
                // Set once per row, since liveRates already sums over every app; adding it per
                // entry would count it repeatedly.
                added.outRate = rateOf(liveRates[slot].sent);
                added.inRate = rateOf(liveRates[slot].received);
            }
            MapDestination& d = data.destinations[static_cast<std::size_t>(indexOf[slot])];
            // Follows partOf's rule across tables: a row with a real server country keeps its
            // first place, and any other takes that of the latest entry.
            if (isNew || !entry.place.mappable || !d.country) {
                d.country = entry.place.country;
                d.jurisdiction = entry.place.jurisdiction;
                d.kind = entry.place.kind;
                d.label = entry.place.label;
            }
            d.sent += entry.sent;
            d.received += entry.received;
            // An app with three destinations under this key adds its id three times.
            d.apps.insert(d.apps.end(), static_cast<std::size_t>(entry.contributions), app);
        }
    }

    // Rows the selected app reached in the period get its own bytes and rates in place of the
    // totals. Other rows keep everyone's figures, so an id that matches no app changes nothing.
    if (selected) {
        std::vector<ByteCounts> own(slots);
        std::vector<bool> reached(slots, false);
        for (std::size_t i = 0; i < period.size(); ++i) {
            if (period[i].app.id != *selected) continue;
            for (const Entry& entry : periodParts[i]->entries) {
                const auto slot = static_cast<std::size_t>(entry.slot);
                own[slot] += {entry.sent, entry.received};
                reached[slot] = true;
            }
        }
        const std::vector<ByteCounts> ownRates = liveBytes(selected);
        for (std::size_t slot = 0; slot < slots; ++slot) {
            if (!reached[slot] || indexOf[slot] < 0) continue;
            MapDestination& d = data.destinations[static_cast<std::size_t>(indexOf[slot])];
            d.sent = own[slot].sent;
            d.received = own[slot].received;
            d.outRate = rateOf(ownRates[slot].sent);
            d.inRate = rateOf(ownRates[slot].received);
        }
    }

    // `selected` is moved from only here, after the block above has read it.
    data.homeCountry = std::move(homeCountry);
    data.homeRegion = eeaCountries;
    data.selected = std::move(selected);
    data.exitCountry = std::move(exitCountry);
    // letGo reads this count for its threshold, so it is set first.
    m_slotsUsed = data.destinations.size();
    letGo(live.size() + period.size());
    return data;
}

// Accepts both kinds of id the layout hands out: a country code at rest, a placement key during a
// flip. Returns nothing when no destination matches.
std::optional<std::string> busiestAppAt(std::string_view id, const std::vector<AppTraffic>& list,
                                        MapView view) {
    std::map<std::string, int64_t> totals;  // ordered by id, so ties go to the smaller one
    for (const AppTraffic& record : list) {
        for (const auto& [destination, bytes] : record.destinations) {
            const Placement placement = Placement::of(destination);
            std::optional<std::string> code;
            if (!placement.offMap) {
                code = view == MapView::location ? placement.country : destination.operatorCc;
            }
            if ((code && *code == id) || placement.key == id) {
                totals[record.app.id] += bytes.total();
            }
        }
    }
    std::optional<std::string> best;
    int64_t bestTotal = 0;
    for (const auto& [app, total] : totals) {
        // The `!best` test lets an app win with a total of zero bytes when it is the first match.
        if (!best || total > bestTotal) {
            best = app;
            bestTotal = total;
        }
    }
    return best;
}

bool mapNeedsPulseClock(const MapData& data) {
    // One positive rate in either direction is enough; period bytes without live ones do not
    // count.
    for (const MapDestination& d : data.destinations) {
        if (d.outRate > 0 || d.inRate > 0) return true;
    }
    return false;
}

}  // namespace tovrel
