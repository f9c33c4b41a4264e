#include "app/history/traffic_history.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "app/history/history_load.h"
#include "app/history/local_time.h"
#include "core/dimensions/eea_countries.h"

namespace tovrel {

namespace {

// Rounded towards minus infinity, so slots before the epoch line up too.
int64_t floorTo(int64_t ms, int64_t span) {
    int64_t remainder = ms % span;
    if (remainder < 0) remainder += span;
    return ms - remainder;
}

// One second's share of a five-second count: value × 0.2, halves away from zero. Whole
// numbers never land on a half, so this is value / 5 rounded to the nearest.
int64_t fifth(int64_t value) {
    const int64_t quotient = value / 5;
    const int64_t remainder = value % 5;
    if (remainder >= 3) return quotient + 1;
    if (remainder <= -3) return quotient - 1;
    return quotient;
}

// First index of `buckets` whose slot ends after `ms`.
std::size_t firstEndingAfter(const std::deque<HistoryBucket>& buckets, int64_t spanMs, int64_t ms) {
    const auto it = std::partition_point(
        buckets.begin(), buckets.end(),
        [&](const HistoryBucket& bucket) { return bucket.start + spanMs <= ms; });
    return static_cast<std::size_t>(it - buckets.begin());
}

// First index of `buckets` that starts at or after `ms`.
std::size_t firstStartingFrom(const std::deque<HistoryBucket>& buckets, int64_t ms) {
    const auto it =
        std::partition_point(buckets.begin(), buckets.end(),
                             [&](const HistoryBucket& bucket) { return bucket.start < ms; });
    return static_cast<std::size_t>(it - buckets.begin());
}

void addAll(HistoryBucket& into, HistoryBucket::Entries&& entries) {
    if (into.entries.empty()) {
        into.entries = std::move(entries);
        return;
    }
    for (const auto& [key, bytes] : entries) into.add(key, bytes);
}

}  // namespace

void TrafficHistory::record(const std::vector<AppTraffic>& live, int64_t nowMs) {
    const int64_t minuteStart = floorTo(nowMs, kMinuteMs);
    // Only the last minute bucket may change without a new version.
    if (m_minutes.empty() || m_minutes.back().start != minuteStart) ++m_version;
    HistoryBucket& bucket = bucketAt(m_minutes, minuteStart);
    for (const AppTraffic& item : live) {
        const uint32_t app = appNumber(item.app.id);
        bool hadTraffic = false;
        for (const auto& [destination, bytes] : item.destinations) {
            const ByteCounts share{fifth(bytes.sent), fifth(bytes.received)};
            if (share.sent == 0 && share.received == 0) continue;
            bucket.add(keyNumber(app, DestinationView::of(destination)), share);
            hadTraffic = true;
        }
        // The same identity and maps arrive every second; comparing is cheaper than copying.
        AppState& state = m_apps[app];
        if (!state.app || state.app->name != item.app.name || state.app->pids != item.app.pids) {
            state.app = item.app;
        }
        if (!item.latestSendTo.empty() && state.latestSends != item.latestSendTo) {
            state.latestSends = item.latestSendTo;
        }
        if (!item.latestReceiveFrom.empty() && state.latestReceives != item.latestReceiveFrom) {
            state.latestReceives = item.latestReceiveFrom;
        }
        if (hadTraffic) {
            state.lastEventMs = nowMs;
            m_touchedMinutes.insert(minuteStart);
            m_touchedApps.insert(app);
        }
    }
    rollUp(nowMs);
}

void TrafficHistory::setRetention(int days, int64_t nowMs) {
    if (days == m_retentionDays) return;
    m_retentionDays = days;
    rollUp(nowMs);
}

uint32_t TrafficHistory::appNumber(std::string_view id) {
    auto found = m_appIds.find(id);
    if (found == m_appIds.end()) {
        found = m_appIds.insert(std::string(id)).first;
        m_apps.emplace_back();
    }
    return static_cast<uint32_t>(found - m_appIds.begin());
}

uint32_t TrafficHistory::keyNumber(uint32_t app, const DestinationView& destination) {
    auto found = m_destinations.find(destination);
    if (found == m_destinations.end()) {
        found = m_destinations.insert(destination.materialised()).first;
    }
    const HistoryKey key{app, static_cast<uint32_t>(found - m_destinations.begin())};
    // Inserting may move the table, so its start is taken afterwards.
    const auto inserted = m_keys.insert(key).first;
    return static_cast<uint32_t>(inserted - m_keys.begin());
}

HistoryBucket& TrafficHistory::bucketAt(std::deque<HistoryBucket>& buckets, int64_t start) {
    if (buckets.empty() || buckets.back().start < start) {
        buckets.push_back(HistoryBucket{start, {}});
        return buckets.back();
    }
    if (buckets.back().start == start) return buckets.back();
    const std::size_t at = firstStartingFrom(buckets, start);
    if (at < buckets.size() && buckets[at].start == start) return buckets[at];
    const auto inserted =
        buckets.insert(buckets.begin() + static_cast<std::ptrdiff_t>(at), HistoryBucket{start, {}});
    return *inserted;
}

void TrafficHistory::rollUp(int64_t nowMs) {
    const int64_t minuteLimit = nowMs - kDayMs;
    while (!m_minutes.empty() && m_minutes.front().start < minuteLimit) {
        ++m_version;
        HistoryBucket old = std::move(m_minutes.front());
        m_minutes.pop_front();
        const int64_t hourStart = floorTo(old.start, kHourMs);
        if (m_hours.empty() || m_hours.back().start != hourStart) ++m_hourVersion;
        addAll(bucketAt(m_hours, hourStart), std::move(old.entries));
        m_minuteCut = minuteLimit;
        m_touchedHours.insert(hourStart);
    }

    const int64_t cutOff = nowMs - static_cast<int64_t>(m_retentionDays) * kDayMs;
    bool dropped = false;
    while (!m_hours.empty() && m_hours.front().start < cutOff) {
        ++m_version;
        ++m_hourVersion;
        m_hours.pop_front();
        m_hourCut = cutOff;
        dropped = true;
    }
    // Keys of dropped buckets linger in the key table; renumbering costs a walk of every
    // bucket, so it waits until the table has doubled since the last time.
    if (dropped && m_keys.size() > std::max<std::size_t>(1024, 2 * m_keysAfterCompaction)) {
        compactKeys();
    }
}

void TrafficHistory::compactKeys() {
    constexpr uint32_t kUnused = UINT32_MAX;
    std::vector<uint32_t> renumbered(m_keys.size(), kUnused);
    std::vector<uint32_t> renumberedDestinations(m_destinations.size(), kUnused);
    decltype(m_keys) keptKeys;
    decltype(m_destinations) keptDestinations;
    const auto& keys = m_keys.values_container();
    const auto& destinations = m_destinations.values_container();
    for (std::deque<HistoryBucket>* buckets : {&m_hours, &m_minutes}) {
        for (HistoryBucket& bucket : *buckets) {
            HistoryBucket::Entries entries;
            entries.reserve(bucket.entries.size());
            for (const auto& [key, bytes] : bucket.entries) {
                if (renumbered[key] == kUnused) {
                    uint32_t& destination = renumberedDestinations[keys[key].destination];
                    if (destination == kUnused) {
                        destination = static_cast<uint32_t>(keptDestinations.size());
                        keptDestinations.insert(destinations[keys[key].destination]);
                    }
                    renumbered[key] = static_cast<uint32_t>(keptKeys.size());
                    keptKeys.insert(HistoryKey{keys[key].app, destination});
                }
                entries.insert({renumbered[key], bytes});
            }
            bucket.entries = std::move(entries);
        }
    }
    m_keys = std::move(keptKeys);
    m_destinations = std::move(keptDestinations);
    m_keysAfterCompaction = m_keys.size();
    ++m_version;
    ++m_hourVersion;
}

std::vector<TrafficHistory::Span> TrafficHistory::bucketsFor(Period period, int64_t nowMs) const {
    const std::optional<int64_t> length = duration(period);
    const int64_t from = length ? nowMs - *length : 0;
    return {
        Span{&m_hours, firstEndingAfter(m_hours, kHourMs, from), m_hours.size(), kHourMs},
        Span{&m_minutes, firstEndingAfter(m_minutes, kMinuteMs, from), m_minutes.size(), kMinuteMs},
    };
}

std::vector<TrafficHistory::Span> TrafficHistory::bucketsInRange(const HistoryRange& range) const {
    if (range.start >= range.end) return {};
    // Buckets are sorted and equally long, so the overlapping ones are one run.
    return {
        Span{&m_hours, firstEndingAfter(m_hours, kHourMs, range.start),
             firstStartingFrom(m_hours, range.end), kHourMs},
        Span{&m_minutes, firstEndingAfter(m_minutes, kMinuteMs, range.start),
             firstStartingFrom(m_minutes, range.end), kMinuteMs},
    };
}

TrafficList TrafficHistory::query(Period period, int64_t nowMs,
                                  const std::vector<AppTraffic>& live) const {
    return aggregate(bucketsFor(period, nowMs), live);
}

TrafficList TrafficHistory::queryRange(const HistoryRange& range,
                                       const std::vector<AppTraffic>& live) const {
    return aggregate(bucketsInRange(range), live);
}

BucketSums TrafficHistory::sumsOf(const std::vector<Span>& spans) const {
    BucketSums sums;
    if (spans.empty()) return sums;
    const Span& hours = spans[0];
    const Span& minutes = spans[1];
    // The current minute still grows: it is added on top of what is kept.
    const bool withCurrent = minutes.first < minutes.last && minutes.last == m_minutes.size();
    const std::size_t minuteLast = withCurrent ? minutes.last - 1 : minutes.last;

    SumsCache* cache = nullptr;
    for (SumsCache& candidate : m_sumsCaches) {
        if (candidate.version == m_version && candidate.hourFirst == hours.first &&
            candidate.hourLast == hours.last && candidate.minuteFirst == minutes.first &&
            candidate.minuteLast == minuteLast) {
            cache = &candidate;
        }
    }
    if (cache == nullptr) {
        cache = &*std::min_element(
            m_sumsCaches.begin(), m_sumsCaches.end(),
            [](const SumsCache& a, const SumsCache& b) { return a.lastUse < b.lastUse; });
        // The hours but the last change once an hour; the minute roll-up adds to the last.
        const bool withLastHour = hours.first < hours.last && hours.last == m_hours.size();
        const std::size_t hourLast = withLastHour ? hours.last - 1 : hours.last;
        if (m_hourSums.version != m_hourVersion || m_hourSums.hourFirst != hours.first ||
            m_hourSums.hourLast != hourLast) {
            m_hourSums = SumsCache{m_hourVersion, hours.first, hourLast, 0, 0, 0, {}};
            m_hourSums.sums.growTo(m_keys.size());
            for (std::size_t i = hours.first; i < hourLast; ++i) m_hourSums.sums.add(m_hours[i]);
        }
        *cache = SumsCache{m_version,  hours.first, hours.last,     minutes.first,
                           minuteLast, 0,           m_hourSums.sums};
        cache->sums.growTo(m_keys.size());
        if (withLastHour) cache->sums.add(m_hours.back());
        for (std::size_t i = minutes.first; i < minuteLast; ++i) cache->sums.add(m_minutes[i]);
    }
    cache->lastUse = ++m_sumsUses;

    sums = cache->sums;
    sums.growTo(m_keys.size());
    if (withCurrent) sums.add(m_minutes.back());
    return sums;
}

TrafficList TrafficHistory::aggregate(const std::vector<Span>& spans,
                                      const std::vector<AppTraffic>& live) const {
    const BucketSums sums = sumsOf(spans);

    // Group the keys by app; an app's first key decides its place.
    const auto& keys = m_keys.values_container();
    constexpr uint32_t kNoGroup = UINT32_MAX;
    std::vector<uint32_t> groupOfApp(m_apps.size(), kNoGroup);
    std::vector<uint32_t> groupApps;
    std::vector<std::vector<uint32_t>> groupKeys;
    for (const uint32_t key : sums.order()) {
        const uint32_t app = keys[key].app;
        if (groupOfApp[app] == kNoGroup) {
            groupOfApp[app] = static_cast<uint32_t>(groupApps.size());
            groupApps.push_back(app);
            groupKeys.emplace_back();
        }
        groupKeys[groupOfApp[app]].push_back(key);
    }

    std::unordered_map<std::string_view, const AppTraffic*> liveById;
    for (const AppTraffic& item : live) liveById.try_emplace(item.app.id, &item);

    auto result = std::make_shared<std::vector<AppTraffic>>();
    result->reserve(groupApps.size());
    for (std::size_t group = 0; group < groupApps.size(); ++group) {
        const AppState& state = m_apps[groupApps[group]];
        if (!state.app) continue;
        ByteCounts total;
        for (const uint32_t key : groupKeys[group]) total += sums.at(key);
        if (total.sent == 0 && total.received == 0) continue;

        const auto found = liveById.find(state.app->id);
        const AppTraffic* liveRecord = found == liveById.end() ? nullptr : found->second;

        AppTraffic& out = result->emplace_back();
        out.app = *state.app;
        out.sent = total.sent;
        out.received = total.received;
        out.destinations.reserve(groupKeys[group].size());
        for (const uint32_t key : groupKeys[group]) {
            out.destinations.try_emplace(destinationOf(keys[key]), sums.at(key));
        }
        out.lastEventMs = state.lastEventMs.value_or(0);
        if (liveRecord) {
            out.sentBars = liveRecord->sentBars;
            out.receivedBars = liveRecord->receivedBars;
            out.rate = liveRecord->rate;
            out.latestSendMs = liveRecord->latestSendMs;
            out.latestReceiveMs = liveRecord->latestReceiveMs;
        } else {
            out.sentBars.assign(kBarSlots, 0);
            out.receivedBars.assign(kBarSlots, 0);
        }
        out.latestSendTo = liveRecord && !liveRecord->latestSendTo.empty()
                               ? liveRecord->latestSendTo
                               : state.latestSends;
        out.latestReceiveFrom = liveRecord && !liveRecord->latestReceiveFrom.empty()
                                    ? liveRecord->latestReceiveFrom
                                    : state.latestReceives;
    }
    return result;
}

namespace {

enum KeyClass : uint8_t { kUndecided, kSkipped, kCounted, kCountedHome };

void addToDays(const HistoryBucket& bucket, const std::vector<int64_t>& starts,
               std::vector<HistoryDay>& days, const std::vector<uint8_t>& classes) {
    if (bucket.start < starts.front()) return;
    // A bucket counts whole for the last day that starts at or before it.
    const auto after = std::upper_bound(starts.begin(), starts.end(), bucket.start);
    HistoryDay& day = days[static_cast<std::size_t>(after - starts.begin()) - 1];
    for (const auto& [key, bytes] : bucket.entries) {
        const uint8_t kind = classes[key];
        if (kind == kSkipped) continue;
        day.sent += bytes.sent;
        day.received += bytes.received;
        if (kind == kCountedHome) {
            day.homeSent += bytes.sent;
            day.homeReceived += bytes.received;
        }
    }
}

}  // namespace

uint8_t TrafficHistory::keyClass(uint32_t number, const std::optional<std::set<std::string>>& apps,
                                 const std::optional<std::string>& operatorName,
                                 MapView view) const {
    const HistoryKey& key = m_keys.values_container()[number];
    const TrafficDestination& destination = destinationOf(key);
    if ((apps && !apps->contains(*m_appIds.nth(key.app))) ||
        (operatorName && destination.operatorName != *operatorName) ||
        destination.isLocalNetwork()) {
        return kSkipped;
    }
    const std::optional<std::string>& code = view == MapView::location
                                                 ? std::optional<std::string>(destination.serverCc)
                                                 : destination.operatorCc;
    return code && isEeaCountry(*code) ? kCountedHome : kCounted;
}

std::vector<HistoryDay> TrafficHistory::daily(const std::optional<std::set<std::string>>& apps,
                                              int days, int64_t nowMs,
                                              const std::optional<std::string>& operatorName,
                                              MapView view) const {
    std::vector<int64_t> starts = localDayStarts(nowMs, days);
    if (starts.empty()) return {};

    DailyCache& cache = m_dailyCache;
    if (cache.hourVersion != m_hourVersion || cache.starts != starts || cache.apps != apps ||
        cache.operatorName != operatorName || cache.view != view) {
        cache = DailyCache{0, m_hourVersion, apps, operatorName, view, starts, {}, {}, {}};
        for (const int64_t start : starts) cache.hourDays.push_back(HistoryDay{start, 0, 0, 0, 0});
        cache.keyClasses.resize(m_keys.size());
        for (std::size_t key = 0; key < m_keys.size(); ++key) {
            cache.keyClasses[key] = keyClass(static_cast<uint32_t>(key), apps, operatorName, view);
        }
        for (std::size_t i = 0; i + 1 < m_hours.size(); ++i) {
            addToDays(m_hours[i], starts, cache.hourDays, cache.keyClasses);
        }
    }
    // Keys first seen since.
    for (std::size_t key = cache.keyClasses.size(); key < m_keys.size(); ++key) {
        cache.keyClasses.push_back(keyClass(static_cast<uint32_t>(key), apps, operatorName, view));
    }
    if (cache.version != m_version) {
        cache.version = m_version;
        cache.days = cache.hourDays;
        if (!m_hours.empty()) addToDays(m_hours.back(), starts, cache.days, cache.keyClasses);
        for (std::size_t i = 0; i + 1 < m_minutes.size(); ++i) {
            addToDays(m_minutes[i], starts, cache.days, cache.keyClasses);
        }
    }
    std::vector<HistoryDay> result = cache.days;
    if (!m_minutes.empty()) addToDays(m_minutes.back(), starts, result, cache.keyClasses);
    return result;
}

std::vector<HistoryRow> TrafficHistory::rows(Period period, int64_t nowMs) const {
    const auto& keys = m_keys.values_container();
    std::vector<HistoryRow> result;
    for (const Span& span : bucketsFor(period, nowMs)) {
        for (std::size_t i = span.first; i < span.last; ++i) {
            const HistoryBucket& bucket = (*span.buckets)[i];
            for (const auto& [number, bytes] : bucket.entries) {
                const HistoryKey& key = keys[number];
                const std::string& id = *m_appIds.nth(key.app);
                const std::optional<TrafficApp>& app = m_apps[key.app].app;
                result.push_back(HistoryRow{bucket.start, span.spanMs, id, app ? app->name : id,
                                            destinationOf(key), bytes.sent, bytes.received});
            }
        }
    }
    std::stable_sort(result.begin(), result.end(), [](const HistoryRow& a, const HistoryRow& b) {
        if (a.start != b.start) return a.start > b.start;
        const int64_t totalA = a.sent + a.received;
        const int64_t totalB = b.sent + b.received;
        if (totalA != totalB) return totalA > totalB;
        return a.appName < b.appName;
    });
    return result;
}

void TrafficHistory::appendRecords(const std::deque<HistoryBucket>& buckets,
                                   const tsl::ordered_set<int64_t>& touched,
                                   std::vector<int64_t>& starts,
                                   std::vector<HistoryRecord>& records) const {
    if (touched.empty()) return;
    const auto& keys = m_keys.values_container();
    for (const HistoryBucket& bucket : buckets) {
        if (!touched.contains(bucket.start)) continue;
        starts.push_back(bucket.start);
        for (const auto& [number, bytes] : bucket.entries) {
            const HistoryKey& key = keys[number];
            records.push_back(HistoryRecord{bucket.start, *m_appIds.nth(key.app),
                                            destinationOf(key), bytes.sent, bytes.received});
        }
    }
}

HistoryChanges TrafficHistory::takeChanges() {
    HistoryChanges changes;
    appendRecords(m_minutes, m_touchedMinutes, changes.touchedMinutes, changes.minuteRecords);
    appendRecords(m_hours, m_touchedHours, changes.touchedHours, changes.hourRecords);
    for (const uint32_t app : m_touchedApps) {
        const AppState& state = m_apps[app];
        if (state.app)
            changes.apps.push_back(HistoryApp{*state.app, state.lastEventMs.value_or(0)});
    }
    changes.cleared = m_cleared;
    changes.minuteCut = m_minuteCut;
    changes.hourCut = m_hourCut;

    m_cleared = false;
    m_minuteCut.reset();
    m_hourCut.reset();
    m_touchedMinutes.clear();
    m_touchedHours.clear();
    m_touchedApps.clear();
    return changes;
}

void TrafficHistory::keepUnsaved(const HistoryChanges& unsaved) {
    m_cleared = m_cleared || unsaved.cleared;
    // A cut deletes what lies before it; the later of two cuts covers both.
    const auto later = [](std::optional<int64_t>& cut, const std::optional<int64_t>& other) {
        if (other && (!cut || *other > *cut)) cut = other;
    };
    later(m_minuteCut, unsaved.minuteCut);
    later(m_hourCut, unsaved.hourCut);
    m_touchedMinutes.insert(unsaved.touchedMinutes.begin(), unsaved.touchedMinutes.end());
    m_touchedHours.insert(unsaved.touchedHours.begin(), unsaved.touchedHours.end());
    for (const HistoryApp& app : unsaved.apps) m_touchedApps.insert(appNumber(app.app.id));
}

void TrafficHistory::restore(const HistorySnapshot& snapshot, int64_t nowMs) {
    ++m_version;
    ++m_hourVersion;
    for (const HistoryApp& stored : snapshot.apps) restoreApp(stored);
    auto fill = [this](const std::vector<HistoryRecord>& records,
                       std::deque<HistoryBucket>& buckets) {
        std::map<int64_t, HistoryBucket::Entries> byStart;
        const std::string* lastId = nullptr;
        uint32_t app = 0;
        for (std::size_t i = 0; i < records.size();) {
            // The store hands over each bucket's rows together, and rows of one app mostly
            // follow each other.
            const int64_t start = records[i].start;
            std::size_t end = i;
            while (end < records.size() && records[end].start == start) ++end;
            HistoryBucket::Entries& entries = byStart[start];
            entries.reserve(entries.size() + (end - i));
            for (; i < end; ++i) {
                const HistoryRecord& stored = records[i];
                if (lastId == nullptr || *lastId != stored.appId) {
                    app = appNumber(stored.appId);
                    lastId = &stored.appId;
                }
                entries[keyNumber(app, DestinationView::of(stored.destination))] +=
                    ByteCounts{stored.sent, stored.received};
            }
        }
        for (auto& [start, entries] : byStart) {
            addAll(bucketAt(buckets, start), std::move(entries));
        }
    };
    fill(snapshot.minuteRecords, m_minutes);
    fill(snapshot.hourRecords, m_hours);
    rollUp(nowMs);
}

void TrafficHistory::restoreApp(const HistoryApp& stored) {
    AppState& state = m_apps[appNumber(stored.app.id)];
    state.app = stored.app;
    if (stored.lastEventMs >= 1) state.lastEventMs = stored.lastEventMs;
}

void TrafficHistory::addStored(std::deque<HistoryBucket>& buckets, int64_t start,
                               std::string_view appId, const DestinationView& destination,
                               const ByteCounts& bytes) {
    // The store reads in order of start, so this is the last bucket but at a new start.
    const uint32_t key = keyNumber(appNumber(appId), destination);
    bucketAt(buckets, start).add(key, bytes);
}

HistorySnapshot TrafficHistory::everything() const {
    HistorySnapshot snapshot;
    const auto& keys = m_keys.values_container();
    const std::pair<const std::deque<HistoryBucket>*, std::vector<HistoryRecord>*> lists[] = {
        {&m_minutes, &snapshot.minuteRecords}, {&m_hours, &snapshot.hourRecords}};
    for (const auto& [buckets, records] : lists) {
        for (const HistoryBucket& bucket : *buckets) {
            for (const auto& [number, bytes] : bucket.entries) {
                const HistoryKey& key = keys[number];
                records->push_back(HistoryRecord{bucket.start, *m_appIds.nth(key.app),
                                                 destinationOf(key), bytes.sent, bytes.received});
            }
        }
    }
    for (std::size_t app = 0; app < m_apps.size(); ++app) {
        const AppState& state = m_apps[app];
        if (state.app) snapshot.apps.push_back({*state.app, state.lastEventMs.value_or(0)});
    }
    return snapshot;
}

void TrafficHistory::restore(HistoryLoad&& load, int64_t nowMs) {
    TrafficHistory& loaded = load.m_history;
    if (!m_minutes.empty() || !m_hours.empty() || !m_appIds.empty()) {
        // Rare: merge as a snapshot would.
        restore(loaded.everything(), nowMs);
        return;
    }
    // Nothing here yet (start-up): take the loaded tables over. Marks, cuts and the cleared
    // flag stay this history's own.
    m_minutes = std::move(loaded.m_minutes);
    m_hours = std::move(loaded.m_hours);
    m_appIds = std::move(loaded.m_appIds);
    m_apps = std::move(loaded.m_apps);
    m_destinations = std::move(loaded.m_destinations);
    m_keys = std::move(loaded.m_keys);
    m_keysAfterCompaction = 0;
    ++m_version;
    ++m_hourVersion;
    rollUp(nowMs);
}

void TrafficHistory::clear() {
    m_minutes.clear();
    m_hours.clear();
    m_appIds.clear();
    m_apps.clear();
    m_keys.clear();
    m_destinations.clear();
    m_keysAfterCompaction = 0;
    m_touchedMinutes.clear();
    m_touchedHours.clear();
    m_touchedApps.clear();
    m_minuteCut.reset();
    m_hourCut.reset();
    m_cleared = true;
    ++m_version;
    ++m_hourVersion;
}

std::optional<int64_t> TrafficHistory::oldestMs() const {
    if (!m_hours.empty()) return m_hours.front().start;
    if (!m_minutes.empty()) return m_minutes.front().start;
    return std::nullopt;
}

}  // namespace tovrel
