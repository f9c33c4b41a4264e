/*
 * Folds each sample's flows into per-app histories and rebuilds the app records from them.
 * Addresses, destinations and countries are swapped for indexes on first sight; an index is a
 * position in a vector that only grows, so it stays valid in the stored history. sample() drives
 * the rest in a fixed order: countFlow sums bytes per app and destination, measure derives the bar
 * figures once, and record adds up what the history holds. The lookup tables and scratch vectors
 * are members shared by these steps, so each step has to hand them on in the state the next one
 * expects.
 */
#include "app/live/live_sampler.h"

#include <limits>

#include "app/model/display_name.h"
#include "app/model/jurisdiction_class.h"
#include "app/model/traffic_labels.h"

namespace tovrel {
namespace {

// Deltas come from tool output; sums of extreme values saturate instead of overflowing.
int64_t add(int64_t a, int64_t b) {
    int64_t sum = 0;
    // Byte counts are never negative, so a sum can only overflow upwards and the maximum is the
    // right bound.
    if (__builtin_add_overflow(a, b, &sum)) return std::numeric_limits<int64_t>::max();
    return sum;
}

void add(ByteCounts& into, const ByteCounts& bytes) {
    into.sent = add(into.sent, bytes.sent);
    into.received = add(into.received, bytes.received);
}

// A key has the app index in its upper half and the destination in its lower half, so this value
// could only clash if both indexes were 4294967295.
constexpr uint64_t kNoEntry = UINT64_MAX;
constexpr uint32_t kNoPosition = UINT32_MAX;

}  // namespace

LiveSampler::LiveSampler(Resolve resolve) : m_resolve(std::move(resolve)) {}

// The returned reference survives later insertions, because an unordered_map does not move its
// elements when it rehashes.
const LiveSampler::Address& LiveSampler::address(const std::string& remote) {
    auto it = m_addresses.find(remote);
    if (it != m_addresses.end()) return it->second;
    Destination destination = m_resolve(remote);
    // Has to come before the emplace below, which moves `destination` away.
    const DestinationIndex interned = intern(destination);
    return m_addresses.emplace(remote, Address{std::move(destination), interned}).first->second;
}

// Finds the key's slot by linear probing, or claims the first free one and marks it kNoPosition,
// which the caller must replace with a real position. The reference points into m_entryPositions
// and holds until the next sample resizes it. Since at least half the slots stay free, the loop
// always meets either the key or a gap.
uint32_t& LiveSampler::entryPosition(uint64_t key) {
    // The table holds at least twice as many slots as the sample has flows.
    const size_t mask = m_entryKeys.size() - 1;
    size_t slot = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
    while (m_entryKeys[slot] != key) {
        if (m_entryKeys[slot] == kNoEntry) {
            m_entryKeys[slot] = key;
            m_entryPositions[slot] = kNoPosition;
            break;
        }
        slot = (slot + 1) & mask;
    }
    return m_entryPositions[slot];
}

// Gives equal destinations the same index and classifies each one only when it is new.
// m_destinations and m_scratch grow together here, so an index handed out is valid in both.
LiveSampler::DestinationIndex LiveSampler::intern(const Destination& destination) {
    TrafficDestination key = TrafficDestination::from(destination);
    auto it = m_destinationIndex.find(key);
    if (it != m_destinationIndex.end()) return it->second;
    const auto index = static_cast<DestinationIndex>(m_destinations.size());
    Interned interned;
    const JurisdictionClass cls = jurisdictionClassOf(key);
    interned.local = cls == JurisdictionClass::local;
    interned.home = cls == JurisdictionClass::eea;
    if (cls == JurisdictionClass::us || cls == JurisdictionClass::other) {
        // Dereferencing operatorCc relies on these two classes being given only to destinations
        // that have an operator country. The proposed index is the next free position in
        // m_countries; if the country is already known, emplace ignores it and returns the
        // existing entry.
        auto [country, added] =
            m_countryIndex.emplace(*key.operatorCc, static_cast<CountryIndex>(m_countries.size()));
        if (added) {
            m_countries.push_back(*key.operatorCc);
            m_countryBytes.push_back(0);
        }
        interned.abroad = country->second;
    }
    interned.destination = key;
    m_destinations.push_back(std::move(interned));
    m_destinationIndex.emplace(std::move(key), index);
    // -1 means "not in m_sums"; record() expects that for every destination when it begins.
    m_scratch.push_back(-1);
    return index;
}

const Destination& LiveSampler::destinationOf(const std::string& remote) {
    return address(remote).destination;
}

// Goes by the server's country, whereas the bars group by the operator's, so the two can differ
// for one address.
std::optional<std::string> LiveSampler::countryOf(const std::string& remote) {
    const Destination& destination = destinationOf(remote);
    if (destination.serverCc == kLocalCc || destination.serverCc == kUnknownCc) return std::nullopt;
    return destination.serverCc;
}

void LiveSampler::countFlow(const LiveFlow& flow, size_t appIndex) {
    App& app = m_apps[appIndex];
    // The app's first flow in this sample: its pid set was moved out last time and is cleared
    // before reuse, and a recycled Sample brings along vectors that already have capacity.
    if (!app.inSample) {
        app.inSample = true;
        app.samplePids.clear();
        if (!m_spareSamples.empty()) {
            app.current = std::move(m_spareSamples.back());
            m_spareSamples.pop_back();
        }
        m_sampleApps.push_back(appIndex);
    }

    const DestinationIndex destination = address(flow.remote).interned;
    // App 2 with destination 5 gives 0x200000005, so two apps talking to one destination keep
    // separate entries.
    const uint64_t entryKey = uint64_t(appIndex) << 32 | destination;
    uint32_t& position = entryPosition(entryKey);
    if (position == kNoPosition) {
        position = static_cast<uint32_t>(app.current.entries.size());
        app.current.entries.push_back({destination, {}});
    }
    add(app.current.entries[position].bytes, {flow.sent, flow.received});

    app.samplePids.insert(flow.pid);
    if (flow.sent >= 1 || flow.received >= 1) app.lastEventMs = m_clockMs;
}

TrafficList LiveSampler::sample(const LiveFlows& flows) {
    // The clock moves even when `flows` is empty, so idle samples still age the history.
    m_clockMs += 1000;
    m_sampleApps.clear();
    // Doubling from 64 keeps the size a power of two, which the mask in entryPosition needs: 40
    // flows require 80 slots and get 128.
    size_t capacity = 64;
    while (capacity < 2 * flows.size()) capacity *= 2;
    // Only the keys need clearing, since a position is rewritten whenever its slot is claimed.
    m_entryKeys.assign(capacity, kNoEntry);
    m_entryPositions.resize(capacity);

    // Sources list a process's connections together: most flows name the previous one's
    // process.
    const std::string* previousProcess = nullptr;
    size_t previousApp = 0;
    for (const LiveFlow& flow : flows) {
        if (previousProcess && *previousProcess == flow.processName) {
            countFlow(flow, previousApp);
            continue;
        }
        // Two lookups let several process names share one app: displayNameFor runs once per new
        // process name, and names that yield the same id lead to the same index.
        auto byProcess = m_appByProcess.find(flow.processName);
        if (byProcess == m_appByProcess.end()) {
            std::string id = displayNameFor(flow.processName);
            auto byId = m_appIndex.find(id);
            size_t index = 0;
            if (byId == m_appIndex.end()) {
                index = m_apps.size();
                App& created = m_apps.emplace_back();
                created.app.id = id;
                created.app.name = id;
                m_appIndex.emplace(std::move(id), index);
            } else {
                index = byId->second;
            }
            byProcess = m_appByProcess.emplace(flow.processName, index).first;
        }
        previousProcess = &flow.processName;
        previousApp = byProcess->second;
        countFlow(flow, previousApp);
    }

    // Runs only for apps with flows in this sample; the others keep their pids and latest maps
    // from when they were last active.
    for (size_t index : m_sampleApps) {
        App& app = m_apps[index];
        app.app.pids = std::move(app.samplePids);
        bool sent = false;
        bool received = false;
        // A first pass decides whether each direction had non-local bytes, because only then may
        // the older map be replaced. An app that only sent locally this time keeps its previous
        // latestSendTo and latestSendMs.
        for (const Entry& e : app.current.entries) {
            if (m_destinations[e.destination].local) continue;
            sent = sent || e.bytes.sent > 0;
            received = received || e.bytes.received > 0;
        }
        if (sent) {
            app.latestSendTo.clear();
            app.latestSendMs = m_clockMs;
        }
        if (received) {
            app.latestReceiveFrom.clear();
            app.latestReceiveMs = m_clockMs;
        }
        for (const Entry& e : app.current.entries) {
            const Interned& d = m_destinations[e.destination];
            if (d.local) continue;
            if (sent && e.bytes.sent > 0) app.latestSendTo.emplace(d.destination, e.bytes.sent);
            if (received && e.bytes.received > 0) {
                app.latestReceiveFrom.emplace(d.destination, e.bytes.received);
            }
        }
    }

    auto list = std::make_shared<std::vector<AppTraffic>>();
    for (App& app : m_apps) {
        // Idle apps get an empty sample too, so the newest entry of every history belongs to the
        // same moment.
        Sample sample = app.inSample ? std::move(app.current) : Sample{};
        app.inSample = false;
        app.current = Sample{};
        measure(sample);
        app.history.push_back(std::move(sample));
        if (app.history.size() > kBarSamples) {
            Sample& dropped = app.history.front();
            // Clearing a vector keeps its capacity, which is what makes the sample worth
            // recycling; idle samples own no storage and are simply dropped. The counters must be
            // zeroed because measure() adds to them.
            if (dropped.entries.capacity() > 0) {
                dropped.entries.clear();
                dropped.abroad.clear();
                dropped.sent = dropped.received = dropped.home = dropped.external = 0;
                m_spareSamples.push_back(std::move(dropped));
            }
            app.history.pop_front();
        }
    }
    // Records are built in place: moving one would reallocate its maps.
    list->reserve(m_apps.size());
    for (const App& app : m_apps) {
        if (!record(app, list->emplace_back())) list->pop_back();
    }
    return list;
}

// Local bytes count in sent and received but not in home or external. A destination that is
// neither home nor abroad adds to external alone. A country may appear several times in `abroad`,
// once per destination; record() merges the repeats.
void LiveSampler::measure(Sample& sample) const {
    for (const Entry& e : sample.entries) {
        sample.sent = add(sample.sent, e.bytes.sent);
        sample.received = add(sample.received, e.bytes.received);
        const Interned& d = m_destinations[e.destination];
        const int64_t total = add(e.bytes.sent, e.bytes.received);
        if (d.local || total <= 0) continue;
        if (d.home) {
            sample.home = add(sample.home, total);
        } else {
            sample.external = add(sample.external, total);
        }
        if (d.abroad >= 0) sample.abroad.emplace_back(d.abroad, total);
    }
}

bool LiveSampler::record(const App& app, AppTraffic& traffic) {
    const size_t count = app.history.size();
    // With 12 samples this is 7, so samples 7 to 11 are totalled; with 3 it is 0 and all of them
    // are.
    const size_t firstTotalled = count > kTotalsSamples ? count - kTotalsSamples : 0;

    // Sum per destination in first-appearance order; m_scratch maps a destination to its
    // position in `sums` and is reset before returning.
    std::vector<Entry>& sums = m_sums;
    sums.clear();
    for (size_t i = firstTotalled; i < count; ++i) {
        for (const Entry& e : app.history[i].entries) {
            int32_t& position = m_scratch[e.destination];
            if (position < 0) {
                position = static_cast<int32_t>(sums.size());
                sums.push_back({e.destination, {}});
            }
            add(sums[size_t(position)].bytes, e.bytes);
        }
    }
    for (const Entry& e : sums) {
        // The reset must precede the early return below, or the next app would find this app's
        // positions.
        m_scratch[e.destination] = -1;
        traffic.sent = add(traffic.sent, e.bytes.sent);
        traffic.received = add(traffic.received, e.bytes.received);
    }
    if (traffic.sent == 0 && traffic.received == 0) return false;

    traffic.destinations.reserve(sums.size());
    for (const Entry& e : sums) {
        if (e.bytes.sent == 0 && e.bytes.received == 0) continue;
        traffic.destinations.emplace(m_destinations[e.destination].destination, e.bytes);
    }

    traffic.sentBars.assign(kBarSlots, 0);
    traffic.receivedBars.assign(kBarSlots, 0);
    traffic.homeBars.assign(kBarSlots, 0);
    traffic.externalBars.assign(kBarSlots, 0);
    traffic.abroadBars.assign(kBarSlots, CountryBytes{});
    // Cannot wrap, because sample() trims the history before calling here. With 3 samples the
    // padding is 9, so they fall at 9, 10 and 11 and land in slots 4, 5 and 5: the newest always
    // ends the last slot.
    const size_t padding = kBarSamples - count;  // empty samples in front
    for (size_t i = 0; i < count; ++i) {
        const Sample& s = app.history[i];
        const size_t slot = (padding + i) / 2;
        traffic.sentBars[slot] = add(traffic.sentBars[slot], s.sent);
        traffic.receivedBars[slot] = add(traffic.receivedBars[slot], s.received);
        traffic.homeBars[slot] = add(traffic.homeBars[slot], s.home);
        traffic.externalBars[slot] = add(traffic.externalBars[slot], s.external);
        for (const auto& [country, bytes] : s.abroad) {
            // Zero marks a country not yet seen in this slot, which works because measure() stores
            // only totals above zero.
            if (m_countryBytes[size_t(country)] == 0) m_slotCountries.push_back(country);
            m_countryBytes[size_t(country)] = add(m_countryBytes[size_t(country)], bytes);
        }
        // The slot is complete after its second sample, or after the newest.
        if ((padding + i) % 2 == 1 || i + 1 == count) {
            CountryBytes& countries = traffic.abroadBars[slot];
            for (CountryIndex country : m_slotCountries) {
                countries.emplace(m_countries[size_t(country)], m_countryBytes[size_t(country)]);
                // Back to zero for the next slot, and for the next app's record.
                m_countryBytes[size_t(country)] = 0;
            }
            m_slotCountries.clear();
        }
    }

    traffic.app = app.app;
    traffic.lastEventMs = app.lastEventMs;
    traffic.latestSendTo = app.latestSendTo;
    traffic.latestReceiveFrom = app.latestReceiveFrom;
    traffic.latestSendMs = app.latestSendMs;
    traffic.latestReceiveMs = app.latestReceiveMs;
    // Bytes per second over the five totalled samples of 1000 ms. The divisor stays 5 for a
    // younger app: a single sample of 500 bytes gives 100.
    traffic.rate = static_cast<double>(add(traffic.sent, traffic.received)) / 5.0;
    return true;
}

}  // namespace tovrel
