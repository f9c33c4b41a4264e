#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/history/history_day.h"
#include "app/history/traffic_history.h"
#include "app/model/app_traffic.h"
#include "app/settings/settings_store.h"
#include "app/ui/state/window_banners.h"
#include "app/ui/state/window_derivations.h"
#include "app/ui/state/window_view_state.h"
#include "app/ui/values/process_action.h"
#include "app/ui/values/tovrel_theme.h"

class QPoint;
class QVBoxLayout;

namespace tovrel {

class AppWindow;
class ExitRequestListener;
class FileSaver;
class FlowSource;
class HistoryStore;
class HistoryStrip;
class LiveFeed;
class MiddleArea;
class PanePlace;
class Paths;
class SelectionBanner;
class SummaryPane;
class Toolbar;
class UrlOpener;

// What the main window runs on. Everything referenced must outlive the window.
struct MainWindowSetup {
    SettingsStore* settings = nullptr;
    const Paths* paths = nullptr;
    AppWindow* appWindow = nullptr;  // none: no native window side
    UrlOpener* urlOpener = nullptr;  // none: the download banner cannot open the browser
    FileSaver* fileSaver = nullptr;  // none: exports are not offered
    std::function<std::unique_ptr<FlowSource>()> makeFlowSource;
    std::string sourceName;      // how the monitoring line names the source: "nettop"
    std::string runningVersion;  // this build's release number
    std::function<int64_t()> wallClockMs;
    // Shows the native side's application menu ("Check for Updates…") at a global position.
    std::function<void(const QPoint& globalPos)> showTitleMenu;
};

// The application's only window: toolbar, banners, the middle area (sidebar, centre pane,
// summary column) and the history strip, and the state behind them. It owns the live feed, the
// traffic history and the history store for its whole life; it starts them in a fixed order
// right after its first paint and releases them in a fixed order when it is destroyed. Panes
// that do not exist yet show their background only.
class MainWindow : public QWidget {
    Q_OBJECT

  public:
    explicit MainWindow(MainWindowSetup setup, QWidget* parent = nullptr);
    ~MainWindow() override;

    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    void setTheme(const TovrelTheme& theme);

    // Records one list the feed delivered and shows it. Tools that replay recorded traffic
    // call it directly.
    void ingest(const TrafficList& list);

    // The exit request: saves the history's changes once, then lets the application quit.
    void requestExit();

    // An action from an app row's menu, for the record on screen.
    void onProcessAction(const AppTraffic& record, ProcessAction action);
    // The history of the period on screen as a CSV file, through the save panel.
    void exportPeriod();
    // Shows an informational sentence in the message banner, replacing the one shown.
    void showMessage(std::string sentence);

    // The settings panel's line on what is being read.
    std::string monitoringLine() const;
    const std::optional<std::string>& notice() const { return m_notice; }
    bool starting() const { return m_starting; }
    const WindowDerivation& derivation() const { return m_derivation; }
    const WindowViewState& viewState() const { return m_view; }
    const std::vector<HistoryDay>& dailyBars() const { return m_dailyBars; }
    const TrafficHistory& history() const { return m_history; }
    const TrafficList& liveList() const { return m_liveList; }
    SummaryPane& summaryPane() { return *m_summary; }
    HistoryStrip& historyStrip() { return *m_strip; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void buildLayout();
    // Starts the subsystems, in their order, once: right after the first paint.
    void initialiseOnce();
    void initialise();
    void start();
    void onFeedStarted();
    void refresh(const std::optional<TrafficList>& live = std::nullopt);
    void recomputeBars(int64_t nowMs);
    void save();
    void onSettingsChanged(const Settings& settings);
    void apply(AfterChange change);
    void rebuild();
    void rebuildBanners();
    void copyDestinations(const AppTraffic& record);
    void exportOne(const AppTraffic& record);
    void focusSearch();
    void clearSearch();
    void adoptListView(MapView view);
    void placeSelectionBanner();
    int64_t now() const { return m_setup.wallClockMs(); }

    MainWindowSetup m_setup;

    // Life-cycle state.
    std::string m_homeCountry;
    bool m_starting = true;
    std::optional<std::string> m_notice;
    std::unique_ptr<LiveFeed> m_feed;
    QMetaObject::Connection m_trafficSubscription;
    QMetaObject::Connection m_failureSubscription;
    TrafficList m_liveList;
    TrafficList m_onScreen;
    bool m_refreshedShowLocal = false;  // the show-local choice m_onScreen was made with
    std::vector<HistoryDay> m_dailyBars;
    TrafficHistory m_history;
    std::unique_ptr<HistoryStore> m_store;
    bool m_fullScreen = false;
    QTimer m_saveTimer;
    ExitRequestListener* m_exitListener = nullptr;
    SettingsStore::ListenerId m_settingsListener = 0;

    // View state and what the last rebuild derived from it.
    WindowViewState m_view;
    WindowDerivation m_derivation;

    // Layout.
    std::unique_ptr<TovrelTheme> m_theme;
    Toolbar* m_toolbar = nullptr;
    SelectionBanner* m_selectionBanner = nullptr;
    QWidget* m_banners = nullptr;
    QVBoxLayout* m_bannerLayout = nullptr;
    std::vector<Banner> m_shownBanners;
    TovrelTheme m_bannerTheme{};
    MiddleArea* m_middle = nullptr;
    SummaryPane* m_summary = nullptr;
    HistoryStrip* m_strip = nullptr;

    // What was last written to the window log, so each change is written once.
    std::string m_loggedMonitoring;
    std::optional<std::string> m_loggedNotice;
    bool m_painted = false;
    bool m_initialised = false;
};

}  // namespace tovrel
