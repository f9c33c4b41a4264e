/*
 * Keeps byte counts per app and destination in time slots: minutes for about the last day, hours
 * for older traffic up to the retention. Bucket entries hold key numbers, which index m_keys,
 * whose items in turn index m_apps and m_destinations, so tables and buckets must change together.
 * Recording adds one second's share and then rolls old minutes into hours and drops expired hours.
 * Queries turn a period into index runs and sum them through caches tied to version counters.
 * Change marks tell which buckets and apps to hand out for saving.
 */
#include "app/history/traffic_history.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "app/history/local_time.h"
#include "app/model/saturating.h"
#include "core/dimensions/eea_countries.h"

namespace tovrel {

namespace {

// Rounded towards minus infinity, so slots before the epoch line up too.
int64_t floorTo(int64_t ms, int64_t span) {
    // Division truncates towards zero, so a negative time leaves a negative remainder, which is
    // lifted into range: -1 ms with a span of 60000 gives -1, then 59999, and the slot starts at
    // -60000.
    int64_t remainder = ms % span;
    if (remainder < 0) remainder += span;
    return ms - remainder;
}

// One second's share of a five-second count: value × 0.2, halves away from zero. Whole
// numbers never land on a half, so this is value / 5 rounded to the nearest.
int64_t fifth(int64_t value) {
    // 8 gives quotient 1 and remainder 3, so 2; 7 leaves remainder 2 and stays 1. Remainders carry
    // the sign of the value, so -8 gives -2.
    const int64_t quotient = value / 5;
    const int64_t remainder = value % 5;
    if (remainder >= 3) return quotient + 1;
    if (remainder <= -3) return quotient - 1;
    return quotient;
}

// First index of `buckets` whose slot ends after `ms`.
std::size_t firstEndingAfter(const std::deque<HistoryBucket>& buckets, int64_t spanMs, int64_t ms) {
    // The search needs buckets sorted by start. A slot's end is exclusive: the minute starting at
    // 60000 is passed over for ms = 120000 but found for 119999. When no slot qualifies, the
    // result is the bucket count.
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
    // The reference stays good through the loop, since adding apps and keys does not touch the
    // deque; rollUp, which may remove buckets, comes after its last use.
    HistoryBucket& bucket = bucketAt(m_minutes, minuteStart);
    for (const AppTraffic& item : live) {
        const uint32_t app = appNumber(item.app.id);
        bool hadTraffic = false;
        for (const auto& [destination, bytes] : item.destinations) {
            const ByteCounts share{fifth(bytes.sent), fifth(bytes.received)};
            // Counts of 1 or 2 bytes round to 0. A destination with nothing left in either
            // direction gets no key and does not count as traffic.
            if (share.sent == 0 && share.received == 0) continue;
            bucket.add(keyNumber(app, DestinationView::of(destination)), share);
            hadTraffic = true;
        }
        // The same identity and maps arrive every second; comparing is cheaper than copying.
        AppState& state = m_apps[app];
        if (!state.app || state.app->name != item.app.name || state.app->pids != item.app.pids) {
            state.app = item.app;
        }
        // An empty map does not replace a filled one, so the last known sends outlast their place
        // in the live list.
        if (!item.latestSendTo.empty() && state.latestSends != item.latestSendTo) {
            state.latestSends = item.latestSendTo;
        }
        if (!item.latestReceiveFrom.empty() && state.latestReceives != item.latestReceiveFrom) {
            state.latestReceives = item.latestReceiveFrom;
        }
        if (hadTraffic) {
            state.lastEventMs = nowMs;
            m_changes.touchMinute(minuteStart);
            m_changes.touchApp(app);
        }
    }
    rollUp(nowMs);
}

// A shorter retention drops old hours at once rather than at the next record; a longer one cannot
// bring back what is gone.
void TrafficHistory::setRetention(int days, int64_t nowMs) {
    if (days == m_retentionDays) return;
    m_retentionDays = days;
    rollUp(nowMs);
}

// The number is the index in both m_appIds and m_apps, so a new id must extend both together.
// Compaction leaves these numbers alone.
uint32_t TrafficHistory::appNumber(std::string_view id) {
    auto found = m_appIds.find(id);
    if (found == m_appIds.end()) {
        found = m_appIds.insert(std::string(id)).first;
        m_apps.emplace_back();
    }
    return static_cast<uint32_t>(found - m_appIds.begin());
}

// The destination gets its index first, then the pair of app and that index gets the key number. A
// destination is materialised only when the table does not hold it yet.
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

// Keeps the deque sorted by start with one bucket per start, as the binary searches need. Newer
// slots are appended; an older one, as after the clock was set back, is searched for and inserted
// if absent, which invalidates references to other buckets.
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

// Minutes are handled before hours, so an hour can be dropped in the call that filled it. With a
// retention of one day both limits are equal, and an aged minute goes into its hour and then out
// with it.
void TrafficHistory::rollUp(int64_t nowMs) {
    const int64_t minuteLimit = nowMs - kDayMs;
    while (!m_minutes.empty() && m_minutes.front().start < minuteLimit) {
        ++m_version;
        HistoryBucket old = std::move(m_minutes.front());
        m_minutes.pop_front();
        const int64_t hourStart = floorTo(old.start, kHourMs);
        // SumsCache keeps the sums of the hours before the last under m_hourVersion. Adding to the
        // last hour leaves them valid; a new hour, or one further back, changes that set and needs
        // a new version.
        if (m_hours.empty() || m_hours.back().start != hourStart) ++m_hourVersion;
        addAll(bucketAt(m_hours, hourStart), std::move(old.entries));
        m_changes.cutMinutes(minuteLimit);
        m_changes.touchHour(hourStart);
    }

    const int64_t cutOff = nowMs - static_cast<int64_t>(m_retentionDays) * kDayMs;
    bool dropped = false;
    while (!m_hours.empty() && m_hours.front().start < cutOff) {
        changed();
        m_hours.pop_front();
        m_changes.cutHours(cutOff);
        dropped = true;
    }
    // Keys of dropped buckets linger in the key table; renumbering costs a walk of every
    // bucket, so it waits until the table has doubled since the last time.
    if (dropped && m_keys.size() > std::max<std::size_t>(1024, 2 * m_keysAfterCompaction)) {
        // With 300 keys left last time the limit is 1024, so this runs from 1025 keys; with 2000
        // left it runs from 4001.
        compactKeys();
    }
}

// Numbers keys anew in order of first appearance, hours before minutes, and carries over just the
// keys and destinations that a bucket still uses. App numbers stay as they are, so m_apps and
// m_appIds need no change.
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
    // The old tables are read through keys and destinations up to here, so they are replaced only
    // after the last bucket is rewritten.
    m_keys = std::move(keptKeys);
    m_destinations = std::move(keptDestinations);
    m_keysAfterCompaction = m_keys.size();
    // Groups kept by m_settled hold key numbers; a new generation stops them from matching a query
    // on the renumbered keys.
    ++m_keyGeneration;
    changed();
}

// A period without a length starts at 0, the epoch. A bucket that straddles the start counts
// whole: a start at 9:30:20 takes in the full minute from 9:30.
BucketRuns TrafficHistory::runsFor(Period period, int64_t nowMs) const {
    const std::optional<int64_t> length = duration(period);
    const int64_t from = length ? nowMs - *length : 0;
    return {firstEndingAfter(m_hours, kHourMs, from), m_hours.size(),
            firstEndingAfter(m_minutes, kMinuteMs, from), m_minutes.size()};
}

// For 90000 to 150000 ms the minutes starting at 60000 and 120000 are both taken whole, since the
// first ends after the range starts and the second starts before it ends. An empty or reversed
// range gives no buckets.
BucketRuns TrafficHistory::runsInRange(const HistoryRange& range) const {
    if (range.start >= range.end) return {};
    // Buckets are sorted and equally long, so the overlapping ones are one run.
    return {firstEndingAfter(m_hours, kHourMs, range.start), firstStartingFrom(m_hours, range.end),
            firstEndingAfter(m_minutes, kMinuteMs, range.start),
            firstStartingFrom(m_minutes, range.end)};
}

TrafficList TrafficHistory::query(Period period, int64_t nowMs,
                                  const std::vector<AppTraffic>& live) const {
    return aggregate(runsFor(period, nowMs), live);
}

TrafficList TrafficHistory::queryRange(const HistoryRange& range,
                                       const std::vector<AppTraffic>& live) const {
    return aggregate(runsInRange(range), live);
}

// Although const, this updates the caches m_settled and m_sums. The settled part comes grouped by
// app, and the last minute is added on top. Apps with a settled part come first, then those seen
// just in the last minute.
TrafficList TrafficHistory::aggregate(const BucketRuns& runs,
                                      const std::vector<AppTraffic>& live) const {
    auto result = std::make_shared<std::vector<AppTraffic>>();
    if (runs.isEmpty()) return result;

    // The settled buckets' apps are kept; the current minute goes on top, app by app.
    const bool withCurrent =
        runs.minuteFirst < runs.minuteLast && runs.minuteLast == m_minutes.size();
    BucketRuns settledRuns = runs;
    // With ten minutes held, a run [4, 10) is settled as [4, 9) and bucket 9 is read afresh. A run
    // that ends earlier is settled as a whole.
    if (withCurrent) --settledRuns.minuteLast;
    const SettledGroup& settled =
        m_settled.groupFor({m_keyGeneration, m_version, settledRuns},
                           {.sums = [&]() { return m_sums.settledSums(settledRuns, buckets()); },
                            .keys = m_keys.values_container(),
                            .destinations = m_destinations.values_container(),
                            .appCount = m_apps.size()});

    // The current minute's entries of each app, apps in order of their first entry.
    std::vector<uint32_t> currentApps;
    std::unordered_map<uint32_t, std::vector<std::pair<uint32_t, ByteCounts>>> currentOf;
    if (withCurrent) {
        for (const auto& [key, bytes] : m_minutes.back().entries) {
            auto [entries, added] = currentOf.try_emplace(keyOf(key).app);
            if (added) currentApps.push_back(keyOf(key).app);
            entries->second.emplace_back(key, bytes);
        }
    }

    std::unordered_map<std::string_view, const AppTraffic*> liveById;
    // For duplicate ids the first live item wins. The views point into `live`, which outlives the
    // map.
    for (const AppTraffic& item : live) liveById.try_emplace(item.app.id, &item);

    // Keys new in the current minute follow the app's settled ones, in the minute's order,
    // as a sum over all the buckets in order would have them.
    const auto emit = [&](uint32_t app, const SettledApp* base) {
        const AppState& state = m_apps[app];
        if (!state.app) return;
        DestinationBytes destinations = base ? base->destinations : DestinationBytes{};
        ByteCounts total = base ? base->total : ByteCounts{};
        if (const auto current = currentOf.find(app); current != currentOf.end()) {
            destinations.reserve(destinations.size() + current->second.size());
            for (const auto& [key, bytes] : current->second) {
                destinations[destinationOf(keyOf(key))] += bytes;
                total += bytes;
            }
        }
        if (total.sent == 0 && total.received == 0) return;

        const auto found = liveById.find(state.app->id);
        const AppTraffic* liveRecord = found == liveById.end() ? nullptr : found->second;

        AppTraffic& out = result->emplace_back();
        out.app = *state.app;
        out.sent = total.sent;
        out.received = total.received;
        out.destinations = std::move(destinations);
        out.lastEventMs = state.lastEventMs.value_or(0);
        // Bars, rate and latest times come from the live record alone; an app without one gets
        // bars of kBarSlots zeros.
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
        // A live record with an empty map falls back to the last filled map that record() kept for
        // the app.
        out.latestSendTo = liveRecord && !liveRecord->latestSendTo.empty()
                               ? liveRecord->latestSendTo
                               : state.latestSends;
        out.latestReceiveFrom = liveRecord && !liveRecord->latestReceiveFrom.empty()
                                    ? liveRecord->latestReceiveFrom
                                    : state.latestReceives;
    };

    result->reserve(settled.apps.size() + currentApps.size());
    for (const SettledApp& app : settled.apps) emit(app.app, &app);
    for (const uint32_t app : currentApps) {
        // Apps with a settled part had their current minute added in the loop above; emitting them
        // again would list them twice.
        if (settled.indexOf(app) == SettledGroup::kNone) emit(app, nullptr);
    }
    return result;
}

// Without an app filter every app passes that test, while an empty set lets none through.
KeyClass TrafficHistory::classOf(uint32_t number, const DailyQuery& query) const {
    const HistoryKey& key = keyOf(number);
    const TrafficDestination& destination = destinationOf(key);
    if ((query.apps && !query.apps->contains(appIdOf(key))) ||
        (query.operatorName && destination.operatorName != *query.operatorName) ||
        destination.isLocalNetwork()) {
        return KeyClass::skipped;
    }
    // The conversion makes the whole expression a temporary, whichever branch is taken; binding it
    // to the reference keeps it alive until the function returns.
    const std::optional<std::string>& code = query.view == MapView::location
                                                 ? std::optional<std::string>(destination.serverCc)
                                                 : destination.operatorCc;
    // A destination without a country code is still counted, just not as home.
    return code && isEeaCountry(*code) ? KeyClass::countedHome : KeyClass::counted;
}

std::vector<HistoryDay> TrafficHistory::daily(const std::optional<std::set<std::string>>& apps,
                                              int days, int64_t nowMs,
                                              const std::optional<std::string>& operatorName,
                                              MapView view) const {
    DailyQuery query{localDayStarts(nowMs, days), apps, operatorName, view};
    if (query.dayStarts.empty()) return {};
    return m_daily.daily(query, buckets(), [&](uint32_t key) { return classOf(key, query); });
}

std::vector<HistoryRow> TrafficHistory::rows(Period period, int64_t nowMs) const {
    const BucketRuns runs = runsFor(period, nowMs);
    std::vector<HistoryRow> result;
    auto add = [&](const HistoryBucket& bucket, int64_t spanMs) {
        for (const auto& [number, bytes] : bucket.entries) {
            const HistoryKey& key = keyOf(number);
            const std::string& id = appIdOf(key);
            const std::optional<TrafficApp>& app = m_apps[key.app].app;
            result.push_back(HistoryRow{bucket.start, spanMs, id, app ? app->name : id,
                                        destinationOf(key), bytes.sent, bytes.received});
        }
    };
    for (std::size_t i = runs.hourFirst; i < runs.hourLast; ++i) add(m_hours[i], kHourMs);
    for (std::size_t i = runs.minuteFirst; i < runs.minuteLast; ++i) add(m_minutes[i], kMinuteMs);
    // Newest bucket first, then the larger total, then the name. The stable sort leaves full ties
    // in the order added, hours before minutes.
    std::stable_sort(result.begin(), result.end(), [](const HistoryRow& a, const HistoryRow& b) {
        if (a.start != b.start) return a.start > b.start;
        const int64_t totalA = saturatingAdd(a.sent, a.received);
        const int64_t totalB = saturatingAdd(b.sent, b.received);
        if (totalA != totalB) return totalA > totalB;
        return a.appName < b.appName;
    });
    return result;
}

// Writes out each marked bucket in full, with its present sums rather than what was added. A mark
// whose bucket is gone adds nothing to `found`.
void TrafficHistory::appendRecords(const std::deque<HistoryBucket>& buckets,
                                   const tsl::ordered_set<int64_t>& starts,
                                   std::vector<int64_t>& found,
                                   std::vector<HistoryRecord>& records) const {
    if (starts.empty()) return;
    for (const HistoryBucket& bucket : buckets) {
        if (!starts.contains(bucket.start)) continue;
        found.push_back(bucket.start);
        for (const auto& [number, bytes] : bucket.entries) {
            const HistoryKey& key = keyOf(number);
            records.push_back(HistoryRecord{bucket.start, appIdOf(key), destinationOf(key),
                                            bytes.sent, bytes.received});
        }
    }
}

// The marks say only which buckets were touched; the data is read now, so a minute recorded sixty
// times yields its records once, with the sums it has reached.
HistoryChanges TrafficHistory::takeChanges() {
    const HistoryChangeLog::Marks marks = m_changes.take();
    HistoryChanges changes;
    appendRecords(m_minutes, marks.minutes, changes.touchedMinutes, changes.minuteRecords);
    appendRecords(m_hours, marks.hours, changes.touchedHours, changes.hourRecords);
    for (const uint32_t app : marks.apps) {
        const AppState& state = m_apps[app];
        if (state.app) {
            changes.apps.push_back(HistoryApp{*state.app, state.lastEventMs.value_or(0)});
        }
    }
    changes.cleared = marks.cleared;
    changes.minuteCut = marks.minuteCut;
    changes.hourCut = marks.hourCut;
    return changes;
}

// Apps are marked by id, since numbers may have changed since the changes were taken. After a
// clear, appNumber makes an entry without an identity, which takeChanges passes over.
void TrafficHistory::keepUnsaved(const HistoryChanges& unsaved) {
    m_changes.keepUnsaved(unsaved);
    for (const HistoryApp& app : unsaved.apps) m_changes.touchApp(appNumber(app.app.id));
}

void TrafficHistory::addStored(Slot slot, int64_t start, std::string_view appId,
                               const DestinationView& destination, const ByteCounts& bytes) {
    // Rows of one app mostly follow each other, and the store reads in order of start, so the
    // app is mostly the last one's and the bucket the last.
    if (m_lastStoredApp >= m_appIds.size() || *m_appIds.nth(m_lastStoredApp) != appId) {
        // The size and id checks also catch a number left from before the tables were cleared or
        // replaced.
        m_lastStoredApp = appNumber(appId);
    }
    const uint32_t key = keyNumber(m_lastStoredApp, destination);
    bucketAt(bucketsOf(slot), start).add(key, bytes);
    changed();
}

void TrafficHistory::addStoredApp(const HistoryApp& stored) {
    AppState& state = m_apps[appNumber(stored.app.id)];
    state.app = stored.app;
    // A time below 1 stands for none, matching the 0 that takeChanges writes for an app without an
    // event, and leaves the state's time alone.
    if (stored.lastEventMs >= 1) state.lastEventMs = stored.lastEventMs;
}

// Fills a separate history from the snapshot, then hands it to the other overload, which takes it
// over or merges it.
void TrafficHistory::restore(const HistorySnapshot& snapshot, int64_t nowMs) {
    TrafficHistory loaded;
    for (const HistoryApp& app : snapshot.apps) loaded.addStoredApp(app);
    const std::pair<Slot, const std::vector<HistoryRecord>*> lists[] = {
        {Slot::minute, &snapshot.minuteRecords}, {Slot::hour, &snapshot.hourRecords}};
    for (const auto& [slot, records] : lists) {
        for (std::size_t i = 0; i < records->size();) {
            // The store hands over each bucket's rows together: room for them is made once.
            const int64_t start = (*records)[i].start;
            std::size_t end = i;
            while (end < records->size() && (*records)[end].start == start) ++end;
            HistoryBucket& bucket = bucketAt(loaded.bucketsOf(slot), start);
            bucket.entries.reserve(bucket.entries.size() + (end - i));
            for (; i < end; ++i) {
                const HistoryRecord& stored = (*records)[i];
                loaded.addStored(slot, stored.start, stored.appId,
                                 DestinationView::of(stored.destination),
                                 ByteCounts{stored.sent, stored.received});
            }
        }
    }
    restore(std::move(loaded), nowMs);
}

void TrafficHistory::restore(TrafficHistory&& loaded, int64_t nowMs) {
    if (isEmpty()) {
        // Start-up: take the loaded tables over. Marks, cuts, the cleared flag and the
        // retention stay this history's own.
        m_minutes = std::move(loaded.m_minutes);
        m_hours = std::move(loaded.m_hours);
        m_appIds = std::move(loaded.m_appIds);
        m_apps = std::move(loaded.m_apps);
        m_destinations = std::move(loaded.m_destinations);
        m_keys = std::move(loaded.m_keys);
        m_keysAfterCompaction = 0;
        // Key numbers now index the loaded tables, so groups kept under the old generation must
        // not match.
        ++m_keyGeneration;
    } else {
        mergeFrom(loaded);
    }
    changed();
    // Time has passed since the buckets were saved, so the day limit and the retention are applied
    // at once.
    rollUp(nowMs);
}

// Both histories number their keys independently, so each loaded number is translated once,
// through app id and destination: loaded key 0 may be key 12 here. Buckets with the same start are
// then added together.
void TrafficHistory::mergeFrom(const TrafficHistory& loaded) {
    for (const AppState& state : loaded.m_apps) {
        if (state.app) {
            addStoredApp(HistoryApp{*state.app, state.lastEventMs.value_or(0)});
        }
    }
    // Loaded key number → this history's.
    std::vector<uint32_t> keys(loaded.m_keys.size());
    for (std::size_t number = 0; number < keys.size(); ++number) {
        const HistoryKey& key = loaded.keyOf(static_cast<uint32_t>(number));
        keys[number] = keyNumber(appNumber(loaded.appIdOf(key)),
                                 DestinationView::of(loaded.destinationOf(key)));
    }
    const std::pair<const std::deque<HistoryBucket>*, std::deque<HistoryBucket>*> lists[] = {
        {&loaded.m_minutes, &m_minutes}, {&loaded.m_hours, &m_hours}};
    for (const auto& [from, into] : lists) {
        for (const HistoryBucket& bucket : *from) {
            HistoryBucket& target = bucketAt(*into, bucket.start);
            for (const auto& [number, bytes] : bucket.entries) target.add(keys[number], bytes);
        }
    }
}

// Buckets and tables go together, because entries are numbers into those tables. The retention
// stays as set.
void TrafficHistory::clear() {
    m_minutes.clear();
    m_hours.clear();
    m_appIds.clear();
    m_apps.clear();
    m_keys.clear();
    m_destinations.clear();
    m_keysAfterCompaction = 0;
    ++m_keyGeneration;
    m_changes.clearAll();
    changed();
}

std::optional<int64_t> TrafficHistory::oldestMs() const {
    // Hours hold what has aged out of the minutes, so they are asked first. The result is a slot's
    // start, which may lie up to an hour before the first traffic in it.
    if (!m_hours.empty()) return m_hours.front().start;
    if (!m_minutes.empty()) return m_minutes.front().start;
    return std::nullopt;
}

}  // namespace tovrel
