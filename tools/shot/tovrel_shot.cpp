// tovrel-shot OUT.png [--size WxH] [--theme light|dark] [--replay FILE] [--days N]
//             [--pick-days N] [--expand APP,...] [--settings] [--zoom LEVEL]
//             [--view location|jurisdiction] [--flip-at T] [--table] [--measure SECONDS]
//
// Renders the main window offscreen, for documentation and visual review. With --replay, the
// recorded nettop snapshots in FILE (separated by blank lines) are played through the live feed
// first, located with the IP database that the app itself would use. Nothing of the user's is
// touched: settings and history live in a temporary folder. --days N plays the recording once
// on each of the last N days (a different share of it on each earlier day), so that the strip
// has days to show. --pick-days drags over the last N days of the history strip and --expand
// opens the named apps' operator rows, as a user would; --settings opens the settings panel.
// --zoom sets the map's zoom level around the user's home, --view flips the view from the toolbar
// (caught at eased progress T with --flip-at), and --table shows the country table instead.
// --measure plays the recording at one snapshot a second, as nettop would, and prints the CPU
// the process used and the map's frame rate over SECONDS once the pulses run.

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>

#include <sys/resource.h>

#include "app/live/find_mmdb.h"
#include "app/platform/paths.h"
#include "app/platform_setup.h"
#include "app/session/traffic_session.h"
#include "app/settings/support_files.h"
#include "app/tovrel_app.h"
#include "app/ui/app_list.h"
#include "app/ui/app_rows_view.h"
#include "app/ui/history_strip.h"
#include "app/ui/main_window.h"
#include "app/ui/map_overlays.h"
#include "app/ui/toolbar.h"
#include "app/ui/tovrel_map.h"
#include "app/ui/view_switch.h"
#include "assets/assets.h"
#include "tools/shot/replay_source.h"

namespace {

struct Options {
    std::string out;
    int width = 1440;
    int height = 900;
    tovrel::ThemeMode theme = tovrel::ThemeMode::light;
    std::string replay;
    int days = 1;
    int pickDays = 0;
    std::vector<std::string> expand;
    bool settings = false;
    std::optional<int> zoom;
    std::optional<tovrel::MapView> view;
    std::optional<double> flipAt;
    bool table = false;
    int measureSeconds = 0;
};

constexpr const char* kUsage =
    "usage: tovrel-shot OUT.png [--size WxH] [--theme light|dark] [--replay FILE]"
    " [--days N] [--pick-days N] [--expand APP,...] [--settings] [--zoom LEVEL]"
    " [--view location|jurisdiction] [--flip-at T] [--table] [--measure SECONDS]\n"
    "Renders the main window offscreen into OUT.png, after replaying recorded nettop snapshots\n"
    "(separated by blank lines) when --replay is given. WxH from 320x240 to 8000x8000; --days\n"
    "plays the recording on each of the last N days (1 to 30); --pick-days picks the last N\n"
    "days on the history strip; --expand opens the named apps' operator rows; --settings opens\n"
    "the settings panel. --zoom sets the map's level (-6 to 1) around the home node; --view\n"
    "flips the map to that view from the toolbar, and with --flip-at T (0 to 1, exclusive) the\n"
    "shot is taken while the flip is at eased progress T; --table shows the country table.\n"
    "--measure plays one snapshot a second and prints the CPU used and the map's frames per\n"
    "second over SECONDS (1 to 600) after a 10-second warm-up.\n";

bool helpAsked(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") return true;
    }
    return false;
}

std::optional<Options> parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--size" && hasValue) {
            const std::string size = argv[++i];
            const auto x = size.find('x');
            if (x == std::string::npos) return std::nullopt;
            try {
                options.width = std::stoi(size.substr(0, x));
                options.height = std::stoi(size.substr(x + 1));
            } catch (const std::exception&) {
                return std::nullopt;
            }
            if (options.width < 320 || options.height < 240 || options.width > 8000 ||
                options.height > 8000) {
                return std::nullopt;
            }
        } else if (arg == "--theme" && hasValue) {
            const std::string theme = argv[++i];
            if (theme == "light") {
                options.theme = tovrel::ThemeMode::light;
            } else if (theme == "dark") {
                options.theme = tovrel::ThemeMode::dark;
            } else {
                return std::nullopt;
            }
        } else if (arg == "--replay" && hasValue) {
            options.replay = argv[++i];
        } else if (arg == "--days" && hasValue) {
            try {
                options.days = std::stoi(argv[++i]);
            } catch (const std::exception&) {
                return std::nullopt;
            }
            if (options.days < 1 || options.days > 30) return std::nullopt;
        } else if (arg == "--expand" && hasValue) {
            std::istringstream names(argv[++i]);
            for (std::string name; std::getline(names, name, ',');) {
                if (!name.empty()) options.expand.push_back(name);
            }
        } else if (arg == "--pick-days" && hasValue) {
            try {
                options.pickDays = std::stoi(argv[++i]);
            } catch (const std::exception&) {
                return std::nullopt;
            }
            if (options.pickDays < 1 || options.pickDays > 30) return std::nullopt;
        } else if (arg == "--settings") {
            options.settings = true;
        } else if (arg == "--zoom" && hasValue) {
            try {
                options.zoom = std::stoi(argv[++i]);
            } catch (const std::exception&) {
                return std::nullopt;
            }
            if (*options.zoom < tovrel::MapController::kMinLevel ||
                *options.zoom > tovrel::MapController::kMaxLevel) {
                return std::nullopt;
            }
        } else if (arg == "--view" && hasValue) {
            const std::string view = argv[++i];
            if (view == "location") {
                options.view = tovrel::MapView::location;
            } else if (view == "jurisdiction") {
                options.view = tovrel::MapView::jurisdiction;
            } else {
                return std::nullopt;
            }
        } else if (arg == "--flip-at" && hasValue) {
            try {
                options.flipAt = std::stod(argv[++i]);
            } catch (const std::exception&) {
                return std::nullopt;
            }
            if (!(*options.flipAt > 0 && *options.flipAt < 1)) return std::nullopt;
        } else if (arg == "--table") {
            options.table = true;
        } else if (arg == "--measure" && hasValue) {
            try {
                options.measureSeconds = std::stoi(argv[++i]);
            } catch (const std::exception&) {
                return std::nullopt;
            }
            if (options.measureSeconds < 1 || options.measureSeconds > 600) return std::nullopt;
        } else if (options.out.empty() && !arg.starts_with("--")) {
            options.out = arg;
        } else {
            return std::nullopt;
        }
    }
    if (options.out.empty()) return std::nullopt;
    if (options.flipAt && !options.view) return std::nullopt;  // a flip needs a target
    return options;
}

// The support folder of the shot: temporary, with the database of the running system's app.
class ShotPaths : public tovrel::Paths {
  public:
    ShotPaths(std::filesystem::path dir, std::optional<std::filesystem::path> database)
        : m_dir(std::move(dir)), m_database(std::move(database)) {}
    std::filesystem::path supportDir() const override { return m_dir; }
    std::vector<std::filesystem::path> mmdbCandidates() const override {
        if (m_database) return {*m_database};
        return {};
    }

  private:
    std::filesystem::path m_dir;
    std::optional<std::filesystem::path> m_database;
};

// Runs the event loop until `done` holds or `limitMs` passes.
template <typename Done>
void runUntil(Done done, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
}

void sendMouse(QWidget& target, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, target.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &event);
}

// Drags across the last `count` days of the strip's bars, from the oldest to today.
void pickLastDays(tovrel::HistoryStrip& strip, int count) {
    tovrel::HistoryBarsArea& bars = strip.bars();
    const auto days = static_cast<int>(bars.inputs().days.size());
    if (days == 0) return;
    const double slot = bars.width() / static_cast<double>(days);
    const double y = bars.height() / 2.0;
    const QPointF from((std::max(0, days - count) + 0.5) * slot, y);
    const QPointF to((days - 0.5) * slot, y);
    sendMouse(bars, QEvent::MouseButtonPress, from, Qt::LeftButton);
    sendMouse(bars, QEvent::MouseMove, to, Qt::LeftButton);
    sendMouse(bars, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// Opens the operator rows of each named app that is on screen, with a click on its chevron.
void expandApps(tovrel::AppList& list, const std::vector<std::string>& ids) {
    tovrel::AppRowsView& rows = list.rows();
    for (const std::string& id : ids) {
        const auto box = rows.keyRect(QString::fromStdString("expand-" + id));
        if (!box) {
            std::cerr << "tovrel-shot: no app " << id << " on screen to expand\n";
            continue;
        }
        const QPointF at = QRectF(*box).center();
        sendMouse(*rows.viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
        sendMouse(*rows.viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
}

double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The figures of a window that shows live traffic: CPU as a share of one core and the map's
// frames per second, over the given seconds once the replay has run for ten.
int measure(tovrel::TovrelApp& app, const Options& options, const size_t& remaining) {
    tovrel::MainWindow& window = app.window();
    auto* map = window.findChild<tovrel::TovrelMap*>();
    runUntil([&] { return !app.session().starting(); }, 20000);
    if (options.table) {
        if (auto* toggle = window.findChild<tovrel::MapTableToggle*>()) toggle->click();
    }
    runUntil([] { return false; }, 10000);
    if (remaining < static_cast<size_t>(options.measureSeconds)) {
        std::cerr << "tovrel-shot: the recording ends before " << options.measureSeconds
                  << " seconds of measuring\n";
        return 1;
    }
    QElapsedTimer clock;
    const double cpuBefore = cpuSeconds();
    const int framesBefore = map ? map->framesTicked() : 0;
    clock.start();
    runUntil([] { return false; }, options.measureSeconds * 1000);
    const double wall = static_cast<double>(clock.elapsed()) / 1000.0;
    const double cpu = cpuSeconds() - cpuBefore;
    const int frames = (map ? map->framesTicked() : 0) - framesBefore;
    std::printf("measured over %.1f s with the %s shown, %zu snapshots left to play\n", wall,
                options.table ? "table" : "map", remaining);
    std::printf("cpu: %.2f s, %.1f %% of a core\n", cpu, 100.0 * cpu / wall);
    std::printf("map frames: %d, %.1f per second (ticker %s)\n", frames,
                static_cast<double>(frames) / wall,
                map && map->tickerRunning() ? "running" : "stopped");
    if (!window.grab().save(QString::fromStdString(options.out), "PNG")) {
        std::cerr << "tovrel-shot: cannot write " << options.out << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (helpAsked(argc, argv)) {
        std::cout << kUsage;
        return 0;
    }
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::cerr << kUsage;
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    tovrel::initAssets();

    std::vector<std::string> snapshots;
    if (!options->replay.empty()) {
        std::ifstream file(options->replay, std::ios::binary);
        if (!file) {
            std::cerr << "tovrel-shot: cannot read " << options->replay << "\n";
            return 1;
        }
        std::ostringstream text;
        text << file.rdbuf();
        snapshots = tovrel::ReplaySource::splitSnapshots(text.str());
    }

    tovrel::PlatformSetup platform(QCoreApplication::applicationDirPath().toStdString());
    std::optional<std::filesystem::path> database;
    try {
        database = tovrel::findMmdb(platform.paths().mmdbCandidates());
    } catch (const std::exception&) {
    }
    if (!snapshots.empty() && !database) {
        std::cerr << "tovrel-shot: no ipinfo_lite.mmdb found to locate the replayed traffic; "
                     "scripts/run builds one\n";
        return 1;
    }

    QTemporaryDir support;
    const ShotPaths paths(support.path().toStdString(), database);
    tovrel::SettingsStore settings(tovrel::SupportFiles(paths).settingsFile(),
                                   tovrel::Settings{}.copyWith({.themeMode = options->theme}));

    tovrel::TrafficSessionSetup session = platform.sessionSetup(settings);
    session.paths = &paths;
    auto remaining = std::make_shared<size_t>(snapshots.size());
    auto pass = std::make_shared<int>(0);
    const int passes = options->days;
    const int intervalMs = options->measureSeconds > 0 ? 1000 : 0;
    session.makeFlowSource = [snapshots, remaining, passes, pass, intervalMs] {
        auto source = std::make_unique<tovrel::ReplaySource>(snapshots, remaining, passes, pass);
        source->setIntervalMs(intervalMs);
        return source;
    };
    // Each pass of the recording on its own day, the last one today.
    session.wallClockMs = [clock = session.wallClockMs, passes, pass] {
        constexpr int64_t kDayMs = 86'400'000;
        return clock() - (passes - 1 - *pass) * kDayMs;
    };

    tovrel::TovrelApp app(settings, std::move(session), platform.windowSetup(settings));
    tovrel::MainWindow& window = app.window();
    window.resize(options->width, options->height);
    window.show();
    if (options->measureSeconds > 0) {
        return measure(app, *options, *remaining);
    }
    // However long the recording is: only a replay that stops moving for 20 s gives up.
    size_t lastRemaining = *remaining;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    runUntil(
        [&] {
            if (*remaining != lastRemaining) {
                lastRemaining = *remaining;
                sinceProgress.restart();
            }
            const bool done = !app.session().starting() && *remaining == 0;
            return done || sinceProgress.elapsed() > 20000;
        },
        std::numeric_limits<int>::max());
    if (*remaining != 0) {
        std::cerr << "tovrel-shot: the replay stopped with " << *remaining << " snapshots left\n";
        return 1;
    }
    runUntil([] { return false; }, 100);
    if (!options->expand.empty()) expandApps(window.appList(), options->expand);
    if (options->pickDays > 0) pickLastDays(window.historyStrip(), options->pickDays);
    tovrel::MapController& map = window.mapController();
    if (options->zoom) {
        // Around the user's home when the map shows it: the arcs start there.
        const tovrel::MapSize size = map.size();
        tovrel::MapPoint at{size.width / 2, size.height / 2};
        if (auto* shown = window.findChild<tovrel::TovrelMap*>()) {
            if (auto home = shown->viewPositionOf(app.session().homeCountry())) {
                at = {home->x(), home->y()};
            }
        }
        map.zoomAt(at, *options->zoom);
        runUntil([&] { return !map.cameraAnimating(); }, 2000);
    }
    if (options->table) {
        if (auto* toggle = window.findChild<tovrel::MapTableToggle*>()) toggle->click();
    }
    if (options->view && *options->view != map.shownView()) {
        window.findChild<tovrel::Toolbar*>()->viewSwitch().segment(*options->view).click();
        if (options->flipAt) {
            runUntil([&] { return !map.pendingView() || map.flipT() >= *options->flipAt; }, 2000);
            if (!map.pendingView()) {
                std::cerr << "tovrel-shot: the flip ended before it reached " << *options->flipAt
                          << "\n";
                return 1;
            }
        }
    }
    if (options->settings) window.openSettings();
    // Let the last rebuild and any animation settle; a flip caught midway is grabbed as it is.
    if (!options->flipAt) runUntil([] { return false; }, 800);

    if (!window.grab().save(QString::fromStdString(options->out), "PNG")) {
        std::cerr << "tovrel-shot: cannot write " << options->out << "\n";
        return 1;
    }
    return 0;
}
