#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/filter/filter_texts.h"
#include "app/history/history_day.h"
#include "app/model/app_traffic.h"
#include "app/model/country_row.h"
#include "app/model/local_splits.h"
#include "app/session/traffic_session.h"
#include "app/settings/settings_store.h"
#include "app/ui/menu_bar_push.h"
#include "app/ui/settings_panel.h"
#include "app/ui/state/window_banners.h"
#include "app/ui/state/window_derivations.h"
#include "app/ui/state/window_view_state.h"
#include "app/ui/values/process_action.h"
#include "app/ui/values/tovrel_theme.h"
#include "app/update/check_for_update.h"
#include "map/map_controller.h"
#include "map/map_data.h"

class QLabel;
class QPoint;
class QVBoxLayout;

namespace tovrel {

class AppList;
class AppWindow;
class FileSaver;
class HistoryStrip;
class MethodChannel;
class MiddleArea;
class PanePlace;
class ProcessControl;
class RouteTable;
class RowActions;
class SelectionBanner;
class SettingsDialog;
class SummaryPane;
class CountryTable;
class MapExportButton;
struct MapData;
class MapTableToggle;
class Toolbar;
class TovrelMap;
class UrlOpener;
class VpnProbe;

// What the main window runs on. Everything referenced must outlive the window.
struct MainWindowSetup {
    SettingsStore* settings = nullptr;
    AppWindow* appWindow = nullptr;  // none: no native window side
    UrlOpener* urlOpener = nullptr;  // none: the download banner cannot open the browser
    FileSaver* fileSaver = nullptr;  // none: exports are not offered
    std::string runningVersion;      // this build's release number
    // The window's own buttons sit over the toolbar's left end (macOS); elsewhere the system
    // draws a title bar.
    bool windowButtonsInToolbar = true;
    ProcessControl* processControl = nullptr;  // none: Quit, Kill and Reveal do nothing
    MethodChannel* filterChannel = nullptr;    // the application's end of "tovrel/filter"
    FilterWords filterWords;
    // Shows the native side's application menu ("Check for Updates…") at a global position.
    std::function<void(const QPoint& globalPos)> showTitleMenu;
    // Makes the menu-bar item's meter; none: this desktop shows no menu-bar item.
    MenuBarPush::MakeMeter makeStatusMeter;
    RouteTable* routeTable = nullptr;  // none: the VPN exit is not looked for
    UpdateSource updateSource = productUpdateSource();
};

// The application's only window: toolbar, banners, the middle area (sidebar, centre pane,
// summary column) and the history strip, with the view state behind them. It observes the
// traffic session, which must outlive it, and starts the session right after its first paint.
// On every change it queries the session's history for the period or range on screen. Panes
// that do not exist yet show their background only.
class MainWindow : public QWidget {
    Q_OBJECT

  public:
    MainWindow(TrafficSession& session, MainWindowSetup setup, QWidget* parent = nullptr);
    ~MainWindow() override;

    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    void setTheme(const TovrelTheme& theme);

    // An action from an app row's menu, for the record on screen.
    void onProcessAction(const AppTraffic& record, ProcessAction action);
    // The history of the period on screen as a CSV file, through the save panel. Returns at
    // once; the file is written when the user has chosen where.
    void exportPeriod();
    // The country table as it would show what is on screen, as a CSV file, the same way.
    void exportCountries();
    // Shows an informational sentence in the message banner, replacing the one shown.
    void showMessage(std::string sentence);
    // The update check the user asked for; `done` runs once the answer is shown.
    void checkForUpdates(std::function<void()> done = {});
    // The update banner's download action: the browser, or a sentence naming the address.
    void openDownload(const std::string& address);
    // The country the traffic leaves from when a VPN carries it; none without one.
    std::optional<std::string> vpnExitCountry() const;

    // Opens the settings panel over the window (the toolbar's gear).
    void openSettings();
    // Reveal, Quit, Kill, Block and Unblock, the end question and the filter's control.
    RowActions& rowActions() { return *m_rowActions; }
    // The apps shown as blocked: the blocked apps while the filter drops their traffic.
    std::set<std::string> blockedShown() const;

    const WindowDerivation& derivation() const { return m_derivation; }
    const WindowViewState& viewState() const { return m_view; }
    AppList& appList() const { return *m_appList; }
    SummaryPane& summaryPane() { return *m_summary; }
    HistoryStrip& historyStrip() { return *m_strip; }
    MapController& mapController() { return m_mapController; }
    // The settings dialog while it is open.
    SettingsDialog* settingsDialog() const;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void buildLayout();
    void buildAppList();
    void rebuildAppList();
    // Starts the subsystems, in their order, once: right after the first paint.
    void initialiseOnce();
    void initialise();
    void refresh();
    void recomputeBars(int64_t nowMs);
    void onSettingsChanged(const Settings& settings);
    void apply(AfterChange change);
    void rebuild();
    void rebuildBanners();
    void copyDestinations(const AppTraffic& record);
    void exportOne(const AppTraffic& record);
    // Asks where to save `text`, offering a name that starts with `prefix`, and writes it there;
    // `what` names the export in the log.
    void exportCsv(std::string text, std::string_view prefix, const std::string& what);
    void focusSearch();
    void clearSearch();
    void adoptListView(MapView view);
    void onMapHover(const std::optional<std::string>& id);
    void onMapSelect(const std::string& id);
    void rebuildMap();
    // The country table's rows for `shown`, in the current sort: none before the shapes load.
    std::vector<CountryRow> countryTableRows(const MapData& shown) const;
    void placeMapPaneButtons();
    void placeSelectionBanner();
    SettingsPanelInputs settingsPanelInputs() const;
    void onLiveList(const TrafficList& list);
    void openSettingsFromMenuBar();
    int64_t now() const { return m_session.nowMs(); }

    TrafficSession& m_session;
    MainWindowSetup m_setup;

    // What the session's history answers for the view on screen.
    TrafficList m_onScreen;
    bool m_refreshedShowLocal = false;  // the show-local choice m_onScreen was made with
    std::vector<HistoryDay> m_dailyBars;
    bool m_fullScreen = false;
    SettingsStore::ListenerId m_settingsListener = 0;
    RowActions* m_rowActions = nullptr;

    // View state and what the last rebuild derived from it.
    WindowViewState m_view;
    WindowDerivation m_derivation;
    // Kept between refreshes: most records come back with the same destination tables.
    LocalSplits m_localSplits;

    // Layout.
    std::unique_ptr<TovrelTheme> m_theme;
    Toolbar* m_toolbar = nullptr;
    SelectionBanner* m_selectionBanner = nullptr;
    QWidget* m_banners = nullptr;
    QVBoxLayout* m_bannerLayout = nullptr;
    std::vector<Banner> m_shownBanners;
    TovrelTheme m_bannerTheme{};
    MiddleArea* m_middle = nullptr;
    AppList* m_appList = nullptr;
    SummaryPane* m_summary = nullptr;
    TovrelMap* m_map = nullptr;
    CountryTable* m_table = nullptr;
    MapTableToggle* m_tableToggle = nullptr;
    MapExportButton* m_tableExport = nullptr;
    std::shared_ptr<const MapData> m_mapData;  // what the map and the table last showed
    bool m_tableShown = false;                 // the country table in the map's place
    CountrySort m_countrySort;
    QLabel* m_hoverLabel = nullptr;
    // The map's camera, zoom level and view, for the window's whole life.
    MapController m_mapController;
    MapDataBuilder m_mapDataBuilder;
    HistoryStrip* m_strip = nullptr;
    QPointer<SettingsDialog> m_settingsDialog;

    MenuBarPush m_menuBar;
    std::unique_ptr<VpnProbe> m_vpnProbe;

    bool m_painted = false;
    bool m_initialised = false;
};

}  // namespace tovrel
