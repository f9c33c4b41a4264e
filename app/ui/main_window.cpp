/*
 * Builds the main window and keeps its panes in step with the session, the settings and the view
 * state in m_view. Callbacks from the panes mostly change m_view and pass the result to apply,
 * which redoes as much as is needed: refresh queries the history into m_onScreen, recomputeBars
 * derives the daily bars from it, and rebuild derives m_derivation and pushes inputs to the panes.
 * rebuild reads what the other two left behind, so they have to run first. Session start waits
 * until the window has been painted or a short delay after showing has passed.
 */
#include "app/ui/main_window.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "app/filter/filter_control.h"
#include "app/history/country_table_csv.h"
#include "app/history/history_csv.h"
#include "app/history/save_csv.h"
#include "app/live/vpn_probe.h"
#include "app/platform/app_window.h"
#include "app/platform/file_saver.h"
#include "app/platform/url_opener.h"
#include "app/session/window_log.h"
#include "app/ui/app_list.h"
#include "app/ui/banner_strip.h"
#include "app/ui/country_table.h"
#include "app/ui/history_strip.h"
#include "app/ui/map_overlays.h"
#include "app/ui/middle_area.h"
#include "app/ui/row_actions.h"
#include "app/ui/search_field.h"
#include "app/ui/selection_banner.h"
#include "app/ui/settings_dialog.h"
#include "app/ui/state/destinations_text.h"
#include "app/ui/state/ip_data_note.h"
#include "app/ui/state/window_banners.h"
#include "app/ui/state/window_layout.h"
#include "app/ui/summary_pane.h"
#include "app/ui/theme_fonts.h"
#include "app/ui/toolbar.h"
#include "app/ui/tovrel_map.h"
#include "app/ui/tovrel_theme_data.h"
#include "app/ui/values/tovrel_theme.h"
#include "app/update/release_of.h"
#include "map/group_by_country.h"
#include "map/map_data.h"

namespace tovrel {
namespace {

// How long after being shown the window waits for a first paint before it initialises anyway.
constexpr int kInitialiseFallbackMs = 250;

}  // namespace

// Puts the widgets together and connects the session, but does not start it; initialise does that
// later. m_onScreen begins as the session's live list, so it points to a list before the first
// refresh.
MainWindow::MainWindow(TrafficSession& session, MainWindowSetup setup, QWidget* parent)
    : QWidget(parent),
      m_session(session),
      m_setup(std::move(setup)),
      m_onScreen(session.liveList()),
      m_theme(std::make_unique<TovrelTheme>(TovrelTheme::light())),
      m_menuBar(m_setup.makeStatusMeter, [this] { openSettingsFromMenuBar(); }) {
    setWindowTitle(QStringLiteral("Tovrel"));
    // The window's own focus node: takes focus when it opens, skipped by Tab.
    setFocusPolicy(Qt::ClickFocus);
    // Narrower or lower, a pane or the view switch would have to go.
    setMinimumSize(static_cast<int>(kWindowMinWidth), static_cast<int>(kWindowMinHeight));
    // Created before the layout because rebuild asks it for the blocked apps and the pending
    // question. It gets the live list through a function, so it sees the current list at each call
    // and not the one from construction.
    m_rowActions = new RowActions({m_setup.settings, m_setup.processControl, m_setup.filterChannel,
                                   m_setup.filterWords, [this] { return m_session.liveList(); }},
                                  this);
    connect(m_rowActions, &RowActions::changed, this, &MainWindow::rebuild);
    connect(m_rowActions, &RowActions::notice, this,
            [this](const std::string& sentence) { showMessage(sentence); });
    buildLayout();
    connect(&m_session, &TrafficSession::startingChanged, this, &MainWindow::rebuild);
    connect(&m_session, &TrafficSession::noticeChanged, this, &MainWindow::rebuild);
    connect(&m_session, &TrafficSession::storeMessageChanged, this, &MainWindow::rebuild);
    // refresh goes first: rebuild alone would derive the panes from the old m_onScreen. The three
    // signals above do not touch the traffic and need no new query.
    connect(&m_session, &TrafficSession::trafficChanged, this, [this] {
        refresh();
        rebuild();
    });
    connect(&m_session, &TrafficSession::liveListDelivered, this, &MainWindow::onLiveList);
    // Without a route table there is no probe, and vpnExitCountry then answers nullopt.
    if (m_setup.routeTable) {
        m_vpnProbe = std::make_unique<VpnProbe>(
            *m_setup.routeTable,
            [session = QPointer<TrafficSession>(&m_session)](const std::string& address) {
                // QPointer turns null when the session is destroyed, so a late lookup answers "no
                // country" instead of reaching a dead object.
                return session ? session->countryOf(address) : std::nullopt;
            },
            [self = QPointer<MainWindow>(this)] {
                if (!self) return;
                qCDebug(lcWindow).noquote()
                    << "vpn exit:"
                    << QString::fromStdString(self->vpnExitCountry().value_or("none"));
                // The exit country is an input of the map, so a probe's answer shows once the map
                // is rebuilt.
                self->rebuild();
            });
    }
    // The first fill. It comes after buildLayout because rebuild writes to the toolbar, panes,
    // strip and banners without checking that they exist.
    refresh();
    rebuild();
}

// Creates the widgets from top to bottom: toolbar, banners, middle area, history strip. The
// callbacks capture this, and the widgets are children of the window. Nothing is filled in here;
// the constructor's first rebuild does that.
void MainWindow::buildLayout() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    ToolbarCallbacks toolbar;
    toolbar.onSearchChanged = [this](const QString& text) {
        apply(m_view.searchChanged(text.toStdString()));
    };
    toolbar.onClearSearch = [this] { clearSearch(); };
    toolbar.onFilterChanged = [this](const TrafficFilter& filter) {
        apply(m_view.filterChosen(filter));
    };
    // The switch flips the map; the lists follow the controller's target view.
    toolbar.onFlip = [this](MapView view) { m_mapController.flip(view); };
    toolbar.onDrag = [this] {
        // The platform window is optional; without one a drag on the toolbar does nothing, and the
        // same goes for the double click below.
        if (m_setup.appWindow) m_setup.appWindow->drag();
    };
    toolbar.onDoubleClick = [this] {
        if (m_setup.appWindow) m_setup.appWindow->doubleClick();
    };
    toolbar.onOpenSettings = [this] { openSettings(); };
    toolbar.onTitleMenu = [this](const QPoint& globalPos) {
        if (m_setup.showTitleMenu) m_setup.showTitleMenu(globalPos);
    };
    m_toolbar = new Toolbar(std::move(toolbar), this);
    m_toolbar->setFixedHeight(static_cast<int>(tovrel::kToolbarHeight));
    column->addWidget(m_toolbar);

    m_banners = new QWidget(this);
    m_bannerLayout = new QVBoxLayout(m_banners);
    m_bannerLayout->setContentsMargins(0, 0, 0, 0);
    m_bannerLayout->setSpacing(0);
    column->addWidget(m_banners);

    SidebarHandle::Callbacks handle;
    // A drag begins from the width in effect, not from the saved one, which sidebarWidth may have
    // altered.
    handle.started = [this](double x) {
        sidebarDragStarted(m_view, sidebarWidth(m_view, m_setup.settings->settings().sidebarWidth),
                           x);
    };
    // While the drag goes on, only m_view changes and the panes follow it; the settings are left
    // alone until the drag ends.
    handle.moved = [this](double x) {
        sidebarDragMoved(m_view, x);
        rebuild();
    };
    handle.ended = [this] {
        // An empty result means there is no width to keep, so the settings are not written. The
        // rebuild below happens either way, to show the width that now holds.
        if (auto width = sidebarDragEnded(m_view)) {
            m_setup.settings->update(
                m_setup.settings->settings().copyWith({.sidebarWidth = *width}));
        }
        rebuild();
    };
    m_middle = new MiddleArea(std::move(handle), this);
    // The stretch of 1 gives the middle area the height that the toolbar, the banners and the
    // strip leave over.
    column->addWidget(m_middle, 1);
    m_map =
        new TovrelMap({.onHover = [this](const std::optional<std::string>& id) { onMapHover(id); },
                       .onSelect = [this](const std::string& id) { onMapSelect(id); }},
                      m_middle->centre());
    auto* centre = new QVBoxLayout(m_middle->centre());
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(m_map);
    // Shares the centre's layout with the map. rebuildMap shows one and hides the other according
    // to m_tableShown, so the visible one fills the pane.
    m_table = new CountryTable(
        [this](CountryColumn tapped) {
            m_countrySort = m_countrySort.tap(tapped);
            rebuild();
        },
        m_middle->centre());
    m_table->hide();
    centre->addWidget(m_table);
    m_tableToggle = new MapTableToggle(m_middle->centre());
    connect(m_tableToggle, &QAbstractButton::clicked, this, [this] {
        m_tableShown = !m_tableShown;
        // Takes down a label left from hovering, since the map it belongs to is about to be
        // covered or has just come back.
        onMapHover(std::nullopt);
        rebuild();
    });
    m_tableExport = new MapExportButton(m_middle->centre());
    // No file saver, no export: the button is hidden for good, as nothing later sets its
    // visibility.
    m_tableExport->setVisible(m_setup.fileSaver != nullptr);
    connect(m_tableExport, &QAbstractButton::clicked, this, [this] { exportCountries(); });
    m_hoverLabel = new QLabel(m_middle->centre());
    m_hoverLabel->setTextFormat(Qt::PlainText);
    // The label floats over the map; letting mouse events through keeps it from interrupting the
    // hover that brought it up.
    m_hoverLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hoverLabel->hide();
    // The controller does not say what changed. Comparing the views lets through only a real
    // change of the shown view, and other notifications cost no rebuild.
    m_mapController.addListener([this] {
        if (m_mapController.shownView() != m_view.listView) {
            adoptListView(m_mapController.shownView());
        }
    });
    buildAppList();
    // Not added to the centre's layout: it lies over the map or the table, and
    // placeSelectionBanner sets its position by hand.
    m_selectionBanner =
        new SelectionBanner([this] { apply(m_view.selectionCleared()); }, m_middle->centre());
    m_selectionBanner->hide();
    // Lets eventFilter see the pane's resizes, after which the hand-placed widgets have to be
    // moved.
    m_middle->centre()->installEventFilter(this);
    m_summary = new SummaryPane(m_middle->summary());
    auto* summaryPlace = new QVBoxLayout(m_middle->summary());
    summaryPlace->setContentsMargins(0, 0, 0, 0);
    summaryPlace->addWidget(m_summary);

    m_strip = new HistoryStrip(
        [this](std::optional<HistoryRange> range) { apply(m_view.rangePicked(range)); }, this);
    column->addWidget(m_strip);

    // Qt::CTRL is Command on macOS; the platform's own Find and Quit keys vary with its scheme.
    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    find->setContext(Qt::WindowShortcut);
    find->setAutoRepeat(true);
    connect(find, &QShortcut::activated, this, &MainWindow::focusSearch);

    // Asks the session to exit rather than closing the window, the same request closeEvent makes.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quit->setContext(Qt::WindowShortcut);
    connect(quit, &QShortcut::activated, this, [this] { m_session.requestExit(); });
}

// Creates the sidebar's list and turns its callbacks into changes of m_view, exports or row
// actions. The clock is passed as a function so that the list can ask for the time whenever it
// needs it.
void MainWindow::buildAppList() {
    AppListCallbacks list;
    list.onOrder = [this](const ListOrder& order) { apply(m_view.orderChosen(order)); };
    list.onAppSelected = [this](std::optional<std::string> appId) {
        apply(m_view.appRowTapped(std::move(appId)));
    };
    list.onOperatorSelected = [this](const std::string& appId, const std::string& operatorName) {
        apply(m_view.operatorRowTapped(appId, operatorName));
    };
    list.onRowAction = [this](const AppTraffic& record, ProcessAction action) {
        onProcessAction(record, action);
    };
    list.onPeriod = [this](Period period) { apply(m_view.periodChosen(period)); };
    list.onExport = [this] { exportPeriod(); };
    list.onClearSearch = [this] { clearSearch(); };
    list.onClearFilter = [this] { apply(m_view.filterCleared()); };
    m_appList = new AppList(
        std::move(list), [this] { return now(); }, m_middle->sidebar());
    auto* sidebar = new QVBoxLayout(m_middle->sidebar());
    sidebar->setContentsMargins(0, 0, 0, 0);
    sidebar->addWidget(m_appList);
}

// Gathers what the list shows from the derivation, the view state, the settings and the session.
// Needs a current m_derivation, so rebuild calls it after deriveWindow.
void MainWindow::rebuildAppList() {
    const Settings& settings = m_setup.settings->settings();
    AppListInputs inputs;
    inputs.records = m_derivation.visible;
    inputs.order = m_view.order;
    inputs.feedClockMs = m_session.feedClockMs();
    // Each setting rules out the opposite kind: "bars" forbids numbers and "numbers" forbids bars.
    // Any other value allows both.
    inputs.numbersAllowed = settings.rowShows != RowShows::bars;
    inputs.barsAllowed = settings.rowShows != RowShows::numbers;
    // Uses the show-local flag of the last refresh, not the current setting, because it has to
    // describe the list that is on screen now.
    inputs.changeToken = {m_view.range, m_refreshedShowLocal};
    inputs.selectedApp = m_view.selectedApp;
    inputs.selectedOperator = m_view.selectedOperator;
    inputs.listView = m_view.listView;
    inputs.period = m_view.period;
    // An age, not a moment: with the oldest entry at 4,000 and the time at 10,000 it is 6,000 ms.
    // With no history the field keeps its default.
    if (const auto oldest = m_session.history().oldestMs()) {
        inputs.historyHeldMs = now() - *oldest;
    }
    // Two actions need nothing beyond the window. The others are offered only when the part that
    // carries them out was supplied in the setup: the file saver, the process control or the
    // filter channel.
    inputs.offeredActions = {ProcessAction::showOnly, ProcessAction::copyDestinations};
    if (m_setup.fileSaver) inputs.offeredActions.insert(ProcessAction::export_);
    if (m_setup.processControl) {
        inputs.offeredActions.insert(
            {ProcessAction::revealInFinder, ProcessAction::quit, ProcessAction::kill});
    }
    if (m_setup.filterChannel) {
        inputs.offeredActions.insert({ProcessAction::block, ProcessAction::unblock});
    }
    inputs.blocked = blockedShown();
    // Counts the list before the view narrows it, while records holds what is left. A search
    // without a match can thus give a total of 12 and no records.
    inputs.total = m_onScreen->size();
    inputs.search = m_view.search;
    inputs.filterActive = m_view.filter != TrafficFilter{};
    m_appList->setInputs(std::move(inputs));
}

// Both the first paint and the timer from showEvent lead here. The flag is set before the work
// starts, so whichever comes second does nothing, even if it arrives during initialise.
void MainWindow::initialiseOnce() {
    if (m_initialised) return;
    m_initialised = true;
    initialise();
}

// Connects the outside world and then starts the session. The listeners come first, so that what
// the start sets off already finds them in place.
void MainWindow::initialise() {
    // The country shapes, the map controller and the filter control join this order where
    // they belong once those subsystems exist.
    const QPointer<MainWindow> self(this);
    if (m_setup.appWindow) {
        m_setup.appWindow->listen(
            [self](std::function<void()> done) {
                if (self) self->checkForUpdates(std::move(done));
            },
            [self](bool fullScreen) {
                if (!self) return;
                self->m_fullScreen = fullScreen;
                self->rebuild();
            });
        // Asks for the present state once, besides listening for changes. An unknown state or one
        // equal to m_fullScreen is skipped, which saves a rebuild.
        m_setup.appWindow->isFullScreen(
            [self](std::optional<bool> fullScreen) {
                if (!self || !fullScreen || *fullScreen == self->m_fullScreen) return;
                self->m_fullScreen = *fullScreen;
                self->rebuild();
            },
            [](const std::string&) {});
    }

    // The returned number is kept because the destructor needs it to unregister; the callback
    // captures this and must not outlive the window.
    m_settingsListener = m_setup.settings->addListener(
        [this](const Settings& settings) { onSettingsChanged(settings); });

    // The session refreshes the window once its history is loaded.
    m_session.start();
    m_rowActions->startFilter();
}

std::set<std::string> MainWindow::blockedShown() const { return m_rowActions->blockedShown(); }

// Queries the history anew into m_onScreen. It draws nothing itself, so callers follow it with
// rebuild.
void MainWindow::refresh() {
    const int64_t nowMs = now();
    const TrafficHistory& history = m_session.history();
    const TrafficList& liveList = m_session.liveList();
    // A picked range wins over the period. The live list goes into both queries.
    TrafficList list = m_view.range ? history.queryRange(*m_view.range, *liveList)
                                    : history.query(m_view.period, nowMs, *liveList);
    // Remembered so that onSettingsChanged can tell whether the list on screen was made with the
    // present show-local setting.
    m_refreshedShowLocal = m_setup.settings->settings().showLocal;
    if (!m_refreshedShowLocal) list = m_localSplits.withoutLocal(list);
    m_onScreen = std::move(list);
    // Comes after m_onScreen is replaced, since the bars are worked out for the apps in it.
    recomputeBars(nowMs);
}

// The cheaper part of refresh: it redoes the daily bars for the m_onScreen at hand, the selected
// operator and the list view. Call it when one of these changed but the list itself did not.
void MainWindow::recomputeBars(int64_t nowMs) {
    const TrafficHistory& history = m_session.history();
    m_dailyBars = history.daily(barsApps(m_onScreen, m_view), history.retentionDays(), nowMs,
                                m_view.selectedOperator, m_view.listView);
}

void MainWindow::onSettingsChanged(const Settings& settings) {
    // A retention change reaches the window as the session's traffic change. Without a running
    // feed nothing else would refresh the list on screen for a show-local change.
    if (settings.showLocal != m_refreshedShowLocal) refresh();
    // Needed for the other settings too: sidebar width, row contents and map motion are read
    // during rebuild.
    rebuild();
}

// The single way from a change in m_view to the screen. The change itself says how much is stale:
// refresh redoes list and bars, bars redoes only the bars, and anything else goes straight to
// rebuild.
void MainWindow::apply(AfterChange change) {
    if (change == AfterChange::refresh) {
        refresh();
    } else if (change == AfterChange::bars) {
        recomputeBars(now());
    }
    rebuild();
}

// Pushes the whole current state to the panes, with no history query. It can be called after any
// change, but shows an old list or old bars if refresh or recomputeBars was due first.
void MainWindow::rebuild() {
    // Set before sidebarWidth is asked below, so that the width respects the limit for the
    // window's present size.
    m_view.sidebarLimit = Settings::sidebarLimitFor(width());
    // The panes below read m_derivation, so it is renewed before the first of them gets its
    // inputs.
    m_derivation = deriveWindow(m_onScreen, m_session.liveList(), m_view, m_localSplits);

    const TovrelTheme& theme = *m_theme;
    const double sidebar = sidebarWidth(m_view, m_setup.settings->settings().sidebarWidth);
    m_toolbar->setInputs({.filter = m_view.filter,
                          .listView = m_view.listView,
                          .shownView = m_mapController.shownView(),
                          .sidebarWidth = sidebar,
                          .fullScreen = m_fullScreen,
                          .windowButtons = m_setup.windowButtonsInToolbar});
    m_middle->sidebar()->setColours(qColor(theme.surface), Qt::RightEdge, qColor(theme.border));
    m_middle->centre()->setColours(qColor(theme.map.ocean));
    m_middle->summary()->setColours(qColor(theme.surface), Qt::LeftEdge, qColor(theme.border));
    m_middle->setSidebarWidth(sidebar);
    rebuildAppList();
    rebuildMap();
    if (m_derivation.selectionLabel) {
        m_selectionBanner->setLabel(QString::fromStdString(*m_derivation.selectionLabel));
        // Placed after the label is set, because the banner's width comes from its size hint, and
        // before it is shown, so that it does not appear in its old spot.
        placeSelectionBanner();
        m_selectionBanner->show();
    } else {
        m_selectionBanner->hide();
    }
    m_summary->setInputs({m_derivation.paneVisible, m_derivation.paneLive, m_view.period,
                          m_view.range, m_derivation.selectionLabel});
    // A period without a fixed length gives no start. Otherwise the start lies that far back: at
    // time 1,000,000 a length of 600,000 gives 400,000.
    const std::optional<int64_t> periodLength = duration(m_view.period);
    m_strip->setInputs(
        {.days = m_dailyBars,
         .period = m_view.period,
         .search = m_view.search,
         .filter = m_view.filter,
         .range = m_view.range,
         .height = historyStripHeight(height()),
         .selectionLabel = m_derivation.selectionLabel,
         .periodStart = periodLength ? std::optional(now() - *periodLength) : std::nullopt,
         .sent = m_derivation.totalSent,
         .received = m_derivation.totalReceived,
         .leftWidth = sidebar});
    rebuildBanners();
    // An open settings dialog shows session and filter state as well, so it is brought up to date
    // with the window.
    if (SettingsDialog* dialog = settingsDialog()) dialog->panel().setInputs(settingsPanelInputs());
}

// Replaces the strips above the middle area, but only when their content or the theme differs from
// what is shown.
void MainWindow::rebuildBanners() {
    std::optional<EndQuestionBanner> endQuestion;
    // pendingEnd is dereferenced without a check of its own: this relies on RowActions having a
    // pending end whenever it has a question.
    if (auto question = m_rowActions->endQuestion()) {
        endQuestion =
            EndQuestionBanner{*question, m_rowActions->pendingEnd()->action == ProcessAction::kill};
    }
    std::vector<Banner> banners =
        windowBanners(m_view, m_session.notice(), m_setup.runningVersion, endQuestion);
    // rebuild runs on each traffic change. Leaving equal banners in place keeps a button from
    // being replaced while the user is pressing it. The theme counts as well, since the strips
    // receive it only when they are created.
    if (banners == m_shownBanners && *m_theme == m_bannerTheme) return;
    m_shownBanners = banners;
    m_bannerTheme = *m_theme;
    // Later, not now: the old strip may be the one whose button is being handled.
    while (QLayoutItem* item = m_bannerLayout->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            // Deletion waits for the event loop, so the old strip is hidden now to keep it from
            // showing beside its successor.
            old->hide();
            old->deleteLater();
        }
        // takeAt hands over the layout item, which does not own its widget; the two are therefore
        // freed separately.
        delete item;
    }
    // The callbacks below check this pointer, which becomes null with the window, before they
    // touch anything.
    const QPointer<MainWindow> self(this);
    for (const Banner& banner : banners) {
        QWidget* view = nullptr;
        switch (banner.kind) {
            case BannerKind::endQuestion:
                view = new BannerStrip(
                    banner, *m_theme,
                    [self] {
                        if (self) self->m_rowActions->confirmEnd();
                    },
                    [self] {
                        if (self) self->m_rowActions->dismissEnd();
                    },
                    m_banners);
                break;
            case BannerKind::status:
                view = new StatusLine(QString::fromStdString(banner.text), *m_theme, m_banners);
                break;
            case BannerKind::message:
                // The null argument stands where the other strips pass their action: a message can
                // only be dismissed.
                view = new BannerStrip(
                    banner, *m_theme, nullptr,
                    [self] {
                        if (!self) return;
                        self->m_view.message.reset();
                        self->rebuild();
                    },
                    m_banners);
                break;
            case BannerKind::update: {
                auto download = [self] {
                    if (!self || !self->m_view.newer) return;
                    // Copied before the reset, which destroys the release that holds the string.
                    const std::string url = self->m_view.newer->downloadUrl;
                    self->m_view.newer.reset();
                    self->rebuild();
                    // Comes last, because a failure puts up a message and that has to outlast the
                    // removal of the update banner.
                    self->openDownload(url);
                };
                view = new BannerStrip(
                    banner, *m_theme, download,
                    [self] {
                        if (!self) return;
                        self->m_view.newer.reset();
                        self->rebuild();
                    },
                    m_banners);
                break;
            }
        }
        m_bannerLayout->addWidget(view);
    }
    // With no banner the container is hidden, so it takes no height in the column.
    m_banners->setVisible(m_bannerLayout->count() > 0);
}

// Starts a check and turns its answer into a banner or a message. An update found earlier is
// dropped when the answer is "up to date", but stays when the check fails, as a failure says
// nothing about it.
void MainWindow::checkForUpdates(std::function<void()> done) {
    const QPointer<MainWindow> self(this);
    const std::string host = releaseHost(m_setup.updateSource.releasePage);
    checkForUpdate(
        m_setup.runningVersion, m_setup.updateSource, this,
        [self, host, done = std::move(done)](UpdateAnswer answer) {
            if (self) {
                if (const auto* newer = std::get_if<NewerOut>(&answer)) {
                    self->m_view.newer = NewerRelease{newer->version, newer->downloadUrl};
                    self->rebuild();
                } else if (std::holds_alternative<UpToDate>(answer)) {
                    self->m_view.newer.reset();
                    self->showMessage(upToDateMessage());
                } else {
                    self->showMessage(couldNotCheckMessage(host));
                }
            }
            // Stands outside the check for the window: whoever asked is told the check is over
            // even if the window has gone in the meantime.
            if (done) done();
        });
}

void MainWindow::openDownload(const std::string& address) {
    // Only a download on the release page's own host reaches the browser.
    if (!m_setup.urlOpener || !isReleaseDownload(address, m_setup.updateSource.releasePage)) {
        showMessage(browserFailureMessage(address));
        return;
    }
    const QPointer<MainWindow> self(this);
    // The answer may come late, so both the window and the address are held in the callback.
    // Success needs no word; only a failure is reported.
    m_setup.urlOpener->open(address, [self, address](bool opened) {
        if (self && !opened) self->showMessage(browserFailureMessage(address));
    });
}

std::optional<std::string> MainWindow::vpnExitCountry() const {
    return m_vpnProbe ? m_vpnProbe->exitCountry() : std::nullopt;
}

// Runs for each delivered live list and does not rebuild the window; it feeds the menu-bar item
// and starts a probe. A probe's result comes back through the callback set in the constructor.
void MainWindow::onLiveList(const TrafficList& list) {
    m_menuBar.push(*list, *m_onScreen, m_setup.settings->settings().blockedApps, *m_theme,
                   m_view.listView);
    if (m_vpnProbe) m_vpnProbe->probe();
}

void MainWindow::openSettingsFromMenuBar() {
    // The menu-bar item may be used while the window is behind others or minimised.
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
    openSettings();
}

// There is one message at a time: a new one replaces the one still showing.
void MainWindow::showMessage(std::string sentence) {
    m_view.message = std::move(sentence);
    rebuild();
}

void MainWindow::exportPeriod() {
    if (!m_setup.fileSaver) return;
    exportCsv(historyCsv(m_session.history().rows(m_view.period, now())), "tovrel", "export");
}

void MainWindow::exportOne(const AppTraffic& record) {
    if (!m_setup.fileSaver) return;
    std::vector<HistoryRow> rows = m_session.history().rows(m_view.period, now());
    // Matches by id and not by name, since two apps can carry the same name.
    std::erase_if(rows, [&](const HistoryRow& row) { return row.appId != record.app.id; });
    exportCsv(historyCsv(rows), "tovrel", "export of " + record.app.name);
}

void MainWindow::exportCountries() {
    // Uses the map data last given to the map, so the file has the rows and the sort order of the
    // table as rebuildMap would show it.
    if (!m_setup.fileSaver || !m_mapData) return;
    exportCsv(countryTableCsv(countryTableRows(*m_mapData), m_mapController.shownView()),
              "tovrel-countries", "export of the country table");
}

// Asks for a place and writes the text there. Neither callback refers to the window, so both still
// work if it closes while the panel is open.
void MainWindow::exportCsv(std::string text, std::string_view prefix, const std::string& what) {
    // The text is the traffic on screen when the export was asked for; the panel stays open
    // as long as the user likes while traffic goes on arriving.
    auto failed = [what](const std::string& error) {
        qWarning().noquote() << QString::fromStdString(what + " failed:")
                             << QString::fromStdString(error);
    };
    // failed is copied into the first callback and passed again as the second, so a panel that
    // fails and a write that fails are logged in the same way.
    m_setup.fileSaver->askWhereToSave(
        suggestedCsvName(prefix, now()),
        [text = std::move(text), failed](std::optional<std::string> path) {
            // No path means the user chose none; that is not a failure and is not logged.
            if (!path) return;
            // The exception is caught here so that it does not travel up into the saver that
            // called back.
            try {
                writeCsvFile(*path, text);
            } catch (const std::exception& error) {
                failed(error.what());
            }
        },
        failed);
}

void MainWindow::copyDestinations(const AppTraffic& record) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(destinationsText(record)));
}

void MainWindow::focusSearch() {
    // The settings dialog is modal: the window's keys wait until it closes.
    if (settingsDialog()) return;
    m_toolbar->searchField().focusAndSelectAll();
}

// The text in the field and the search in m_view are kept separately, so both are cleared. Focus
// then goes to the window itself, out of the field.
void MainWindow::clearSearch() {
    m_toolbar->searchField().input().clear();
    apply(m_view.searchCleared());
    setFocus(Qt::OtherFocusReason);
}

// Builds the map data from the derivation and gives it to the map and, when it is showing, to the
// table. Depends on m_derivation being current, as rebuildAppList does.
void MainWindow::rebuildMap() {
    const Settings& settings = m_setup.settings->settings();
    const std::string home = m_session.homeCountry();
    std::shared_ptr<const MapData> mapData =
        m_mapDataBuilder.dataFor({.homeCountry = home.empty() ? std::nullopt : std::optional(home),
                                  .live = m_derivation.mapLive,
                                  .exitCountry = vpnExitCountry(),
                                  .selected = m_derivation.selectedId,
                                  .period = m_derivation.mapVisible});
    // Qt 6.4 cannot ask the system whether to reduce motion, so "system" moves the pulses.
    const bool still = settings.mapMotion == MapMotion::never;
    // The rows are grouped and sorted only while the table is visible; with the map in front that
    // work is left out.
    if (m_tableShown) {
        m_table->setInputs({.rows = countryTableRows(*mapData),
                            .view = m_mapController.shownView(),
                            .sort = m_countrySort,
                            .theme = *m_theme,
                            .topInset = m_derivation.selectionLabel ? 62 : 0});
    }
    // Kept before the pointer is moved into the map's inputs on the next line; exportCountries
    // reads it later.
    m_mapData = mapData;
    m_map->setInputs({std::move(mapData), &m_mapController, m_theme->map, still});
    m_map->setVisible(!m_tableShown);
    m_table->setVisible(m_tableShown);
    m_tableToggle->setState(m_tableShown, m_theme->map);
    m_tableExport->setTheme(m_theme->map);
    // Moves the floating buttons and raises them; the banner and the hover label are raised
    // afterwards and so lie above them.
    placeMapPaneButtons();
    m_selectionBanner->raise();
    m_hoverLabel->raise();
}

// Groups the map data by country for the view now shown and returns the rows in the chosen order.
// Both the table and its export use it, so they agree.
std::vector<CountryRow> MainWindow::countryTableRows(const MapData& shown) const {
    const CountryData* shapes = m_map->countries();
    // Without the country shapes there is nothing to check a code against, so the result is empty.
    if (!shapes) return {};
    std::map<std::string, std::string> names;
    for (const AppTraffic& record : *m_onScreen) names[record.app.id] = record.app.name;
    // An app that is not in m_onScreen is listed under its id. The lambda refers to the local
    // names map and must not be kept beyond this call.
    const AppNameOf nameOf = [&names](const std::string& id) {
        const auto found = names.find(id);
        return found == names.end() ? id : found->second;
    };
    // The last argument tells the grouping which codes have a place on the map: those for which
    // the shapes hold an anchor.
    const CountryGroups grouped = groupByCountry(
        shown, m_mapController.shownView(),
        [shapes](const std::string& code) { return shapes->anchor(code).has_value(); });
    return sortCountryRows(countryRows(nameOf, grouped.groups), m_countrySort);
}

void MainWindow::placeMapPaneButtons() {
    // Stacked at the lower left: the export button over the toggle, 6 pixels apart.
    const int toggleTop = m_middle->centre()->height() - MapTableToggle::kSize - 14;
    // Measured from the bottom edge: in a pane 600 high the toggle ends at 586, and the export
    // button ends 6 pixels above the toggle's top. A change of height therefore calls for placing
    // them again.
    m_tableToggle->move(14, toggleTop);
    m_tableExport->move(14, toggleTop - 6 - MapExportButton::kHeight);
    m_tableToggle->raise();
    m_tableExport->raise();
}

void MainWindow::onMapHover(const std::optional<std::string>& id) {
    // During a flip the ids are destination keys ("DE|US"): no label then.
    if (!id || id->find('|') != std::string::npos || m_tableShown) {
        m_hoverLabel->hide();
        return;
    }
    // Font and colours are set at each hover, so a label shown after a theme change has the new
    // colours.
    m_hoverLabel->setFont(themeFont(12));
    QPalette palette = m_hoverLabel->palette();
    palette.setColor(QPalette::WindowText, qColor(m_theme->map.panelTextDim));
    m_hoverLabel->setPalette(palette);
    m_hoverLabel->setText(QStringLiteral("Destination ") + QString::fromStdString(*id));
    // The label is in no layout, so it has to be fitted to its new text by hand.
    m_hoverLabel->adjustSize();
    m_hoverLabel->move(14, 34);
    m_hoverLabel->show();
    m_hoverLabel->raise();
}

void MainWindow::onMapSelect(const std::string& id) {
    // The app that moved the most there; a second click on its node deselects it.
    std::optional<std::string> app =
        busiestAppAt(id, *m_derivation.visible, m_mapController.view());
    // If "mail" is selected and is also the busiest app at the clicked node, the value becomes
    // empty, and an empty tap clears the selection. A node with no app passes an empty value as
    // well.
    if (app && app == m_view.selectedApp) app.reset();
    apply(m_view.appRowTapped(std::move(app)));
}

// Follows the view the controller now shows. The list in m_onScreen does not depend on the view,
// so the bars are recomputed without a new query.
void MainWindow::adoptListView(MapView view) {
    if (view == m_view.listView) return;
    m_view.listView = view;
    recomputeBars(now());
    rebuild();
}

void MainWindow::placeSelectionBanner() {
    QWidget* pane = m_middle->centre();
    // Centred, and never wider than the pane: a hint of 300 in a pane of 700 starts at 200, while
    // a hint of 900 is cut to 700 and starts at 0.
    const int width = std::min(m_selectionBanner->sizeHint().width(), pane->width());
    const int height = m_selectionBanner->sizeHint().height();
    m_selectionBanner->setGeometry((pane->width() - width) / 2, 12, width, height);
}

SettingsPanelInputs MainWindow::settingsPanelInputs() const {
    SettingsPanelInputs inputs;
    inputs.settings = m_setup.settings->settings();
    inputs.versionText = m_setup.runningVersion;
    inputs.monitoringLine = m_session.monitoringLine();
    inputs.storeMessage = m_session.storeMessage();
    inputs.ipDataNote = ipDataNote(m_session.databaseDescription());
    // Without a filter control the two filter fields keep their defaults.
    if (const FilterControl* filter = m_rowActions->filterControl()) {
        inputs.filterStatus = filter->status();
        inputs.filterSentence = filter->sentence();
    }
    return inputs;
}

SettingsDialog* MainWindow::settingsDialog() const {
    // A closed dialog is deleted on a later turn; until then it no longer counts as open.
    return m_settingsDialog && m_settingsDialog->isVisible() ? m_settingsDialog.data() : nullptr;
}

// Opens the dialog unless one is already showing. The callbacks pass changes to the settings, the
// session or the filter; rebuild then keeps the panel current.
void MainWindow::openSettings() {
    if (settingsDialog()) return;
    SettingsPanelCallbacks callbacks;
    callbacks.onChange = [this](const Settings& settings) { m_setup.settings->update(settings); };
    callbacks.onReset = [this] { m_session.resetHistory(); };
    callbacks.onClose = [this] { setFocus(Qt::OtherFocusReason); };
    callbacks.onInstallFilter = [this] {
        // The control is fetched at each press instead of being captured, so a button does nothing
        // when there is none at that moment.
        if (FilterControl* filter = m_rowActions->filterControl()) filter->install();
    };
    callbacks.onEnableFilter = [this] {
        if (FilterControl* filter = m_rowActions->filterControl()) filter->enable();
    };
    callbacks.onDisableFilter = [this] {
        if (FilterControl* filter = m_rowActions->filterControl()) filter->disable();
    };
    m_settingsDialog = new SettingsDialog(std::move(callbacks), settingsPanelInputs(), *this);
}

// Sends a row's action to the part that carries it out. Showing only one app changes the view,
// copying and exporting are done by the window, and the rest goes to m_rowActions.
void MainWindow::onProcessAction(const AppTraffic& record, ProcessAction action) {
    switch (action) {
        case ProcessAction::copyDestinations:
            copyDestinations(record);
            return;
        case ProcessAction::showOnly:
            apply(m_view.showOnly(record.app.id));
            return;
        case ProcessAction::export_:
            exportOne(record);
            return;
        case ProcessAction::revealInFinder:
            m_rowActions->reveal(record);
            return;
        case ProcessAction::quit:
        case ProcessAction::kill:
            // Only asks: RowActions holds the request, rebuildBanners shows the question, and the
            // process is dealt with once its confirming button calls confirmEnd.
            m_rowActions->askToEnd(record, action);
            return;
        case ProcessAction::block:
            m_rowActions->setBlocked(record.app.id, true);
            return;
        case ProcessAction::unblock:
            m_rowActions->setBlocked(record.app.id, false);
            return;
    }
}

void MainWindow::setTheme(const TovrelTheme& theme) {
    *m_theme = theme;
    // The theme object was overwritten in place. rebuild hands the new colours to the panes, and
    // rebuildBanners notices the difference and recreates its strips.
    rebuild();
}

// Closing the window also asks the session to exit, so the program does not go on without it.
void MainWindow::closeEvent(QCloseEvent* event) {
    m_session.requestExit();
    event->accept();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The centre pane is laid out after the window; the banner follows its width.
    if (watched == m_middle->centre() && event->type() == QEvent::Resize) {
        placeSelectionBanner();
        placeMapPaneButtons();
    }
    // The resize is only observed; passing it on lets the pane handle it as usual.
    return QWidget::eventFilter(watched, event);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The sidebar limit depends on the width and the strip's height on the window's height, so a
    // new size needs new inputs throughout.
    rebuild();
}

void MainWindow::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), qColor(m_theme->surface));
    // Only the first paint leads on to initialise; later ones just fill the background.
    if (!m_painted) {
        m_painted = true;
        qCDebug(lcWindow) << "painted";
        // Loading a month of history takes a while; the window is on screen first.
        QTimer::singleShot(0, this, &MainWindow::initialiseOnce);
    }
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window that is shown but never exposed (another desktop) still starts.
    QTimer::singleShot(kInitialiseFallbackMs, this, &MainWindow::initialiseOnce);
    // The window takes the focus itself, so that the search field does not hold it from the start.
    setFocus(Qt::ActiveWindowFocusReason);
}

MainWindow::~MainWindow() {
    // The map listens to the controller, which goes before the map's widget does.
    m_map->setInputs({});
    if (m_setup.appWindow) m_setup.appWindow->stopListening();
    // Zero means that no listener was registered, as when the window goes before initialise has
    // run.
    if (m_settingsListener != 0) m_setup.settings->removeListener(m_settingsListener);
}

}  // namespace tovrel
