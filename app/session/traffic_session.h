#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/history/traffic_history.h"
#include "app/model/app_traffic.h"
#include "app/settings/settings_store.h"

namespace tovrel {

class ExitRequestListener;
class FlowSource;
class HistoryStore;
class LiveFeed;
class Paths;

// What a traffic session runs on. Everything referenced must outlive the session.
struct TrafficSessionSetup {
    SettingsStore* settings = nullptr;
    const Paths* paths = nullptr;
    std::function<std::unique_ptr<FlowSource>()> makeFlowSource;
    std::string sourceName;  // how the monitoring line names the source: "nettop"
    std::function<int64_t()> wallClockMs;
};

// The traffic the application reads and keeps: the live feed, the traffic history, the history
// store, the 60-second save and the exit save. It lives as long as the application, longer than
// any window, and knows nothing of widgets.
//
// Life cycle. `start` runs once, when the first window is on screen (a month of history takes a
// while to load): it follows the retention setting, loads the stored history, starts the save
// timer and the exit-request listener, then starts the feed (`_start`) on the next turn of the
// event loop. The destructor saves once more, closes the store (its final checkpoint) and only
// then releases the exit listener, so that no second exit request can end the process first;
// then it stops the feed.
//
// Observers (the main window and its panes, the menu-bar meter, the update check, the process
// and filter controls) connect to the signals below, with a context object, and ask the getters
// for what they show. None of them changes the session except through `ingest`, `save` and
// `requestExit` (and the settings panel's `resetHistory`). Signals are emitted after the state they
// announce is in place:
// - `startingChanged` and `noticeChanged`: `starting`, `notice` and `monitoringLine` changed.
// - `trafficChanged`: what `history` answers changed (a delivered list was recorded, the stored
//   history was loaded, the retention changed); lists on screen should be queried again, with
//   `liveList` as the live list.
// - `liveListDelivered`: one list of the feed, right after `trafficChanged` for it. Every list
//   arrives, in delivery order, about once a second while the feed runs.
// - `storeMessageChanged`: `storeMessage` changed.
class TrafficSession : public QObject {
    Q_OBJECT

  public:
    explicit TrafficSession(TrafficSessionSetup setup, QObject* parent = nullptr);
    ~TrafficSession() override;

    TrafficSession(const TrafficSession&) = delete;
    TrafficSession& operator=(const TrafficSession&) = delete;

    // Starts the subsystems in their order; later calls do nothing.
    void start();
    // Records one list the feed delivered and tells the observers. Tools that replay recorded
    // traffic call it directly.
    void ingest(const TrafficList& list);
    // Writes the history's changes since the last save to the store, when one is open.
    void save();
    // Forgets everything recorded, here and in the store, and starts over from nothing until the
    // feed delivers its next list (the settings panel's reset).
    void resetHistory();
    // The exit request (Quit, the window closed, SIGTERM): saves once and lets the application
    // quit; later requests are ignored. Does nothing before `start`.
    void requestExit();

    // True from construction until `_start` has ended, whatever its outcome.
    bool starting() const { return m_starting; }
    // Why traffic is not being read, for the window's status line; none while all is well.
    const std::optional<std::string>& notice() const { return m_notice; }
    // The settings panel's line on what is being read.
    std::string monitoringLine() const;
    // The last list the feed delivered; empty before the first.
    const TrafficList& liveList() const { return m_liveList; }
    const TrafficHistory& history() const { return m_history; }
    // The store's sentence about its last failure or a file set aside, for the settings panel;
    // none while no store is open.
    std::optional<std::string> storeMessage() const;
    // The feed clock of the running feed (the app list's latest-send times are on it); none
    // before the feed runs.
    std::optional<int64_t> feedClockMs() const;
    // The server country of an address by the running feed's database (resolved once and
    // cached); none for "LOCAL", "??" and whenever no feed runs.
    std::optional<std::string> countryOf(const std::string& address);
    // The English description in the open database's metadata (it names the IP data in use);
    // empty while no feed exists.
    std::string databaseDescription() const;
    // The user's home country, from the system time zone as it is now.
    std::string homeCountry() const;
    // The wall clock every part of the session and its observers use.
    int64_t nowMs() const { return m_setup.wallClockMs(); }

  signals:
    void startingChanged();
    void noticeChanged();
    void trafficChanged();
    void liveListDelivered(const tovrel::TrafficList& list);
    void storeMessageChanged();

  private:
    void startFeed();
    void onFeedStarted();
    void onSettingsChanged(const Settings& settings);
    void setStarting(bool starting);
    void setNotice(std::optional<std::string> notice);
    void noteStoreMessage();
    void logMonitoringLine();

    TrafficSessionSetup m_setup;
    bool m_started = false;
    bool m_starting = true;
    std::optional<std::string> m_notice;
    TrafficList m_liveList;
    TrafficHistory m_history;
    std::unique_ptr<HistoryStore> m_store;
    std::optional<std::string> m_shownStoreMessage;
    QTimer m_saveTimer;
    std::unique_ptr<ExitRequestListener> m_exitListener;
    std::unique_ptr<LiveFeed> m_feed;
    SettingsStore::ListenerId m_settingsListener = 0;
    std::string m_loggedMonitoring;
};

}  // namespace tovrel
