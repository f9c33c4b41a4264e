/*
 * Keeps the traffic history and the live list from the first load to the final save. start() loads
 * the stored history and then queues startFeed, which finds the database and starts the live feed;
 * from there each delivered list passes through ingest into the history and out as signals. The
 * timer, an exit request and the destructor all go through save(). The notice, the starting flag
 * and the store message change through helpers that emit only when the value differs.
 */
#include "app/session/traffic_session.h"

#include <QFile>

#include <exception>
#include <stdexcept>
#include <vector>

#include "app/history/history_changes.h"
#include "app/history/history_store.h"
#include "app/live/find_mmdb.h"
#include "app/live/flow_source.h"
#include "app/live/live_feed.h"
#include "app/session/exit_request_listener.h"
#include "app/session/start_notices.h"
#include "app/session/window_log.h"
#include "app/settings/support_files.h"
#include "core/dimensions/home_country.h"

namespace tovrel {
namespace {

constexpr int kSaveEveryMs = 60'000;

TrafficList emptyList() { return std::make_shared<const std::vector<AppTraffic>>(); }

// The operator table compiled into the application.
std::string operatorsAsset() {
    QFile file(QStringLiteral(":/assets/data/operators.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("The operator table assets/data/operators.json is missing.");
    }
    return file.readAll().toStdString();
}

}  // namespace

TrafficSession::TrafficSession(TrafficSessionSetup setup, QObject* parent)
    : QObject(parent), m_setup(std::move(setup)), m_liveList(emptyList()) {
    m_saveTimer.setInterval(kSaveEveryMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &TrafficSession::save);
}

void TrafficSession::start() {
    if (m_started) return;
    m_started = true;
    logMonitoringLine();

    m_settingsListener = m_setup.settings->addListener(
        [this](const Settings& settings) { onSettingsChanged(settings); });
    m_history.setRetention(days(m_setup.settings->settings().retention), nowMs());

    const SupportFiles files(*m_setup.paths);
    // The store can be null; the session then runs on memory alone and save() does nothing.
    m_store = HistoryStore::open(files.historyFile(), nowMs());
    if (m_store) m_store->loadInto(m_history, nowMs());
    emit trafficChanged();
    noteStoreMessage();
    qCDebug(lcWindow) << "history loaded";

    m_saveTimer.start();
    m_exitListener = std::make_unique<ExitRequestListener>([this] { save(); });

    // Queued, so start() returns and the loaded history can be shown before the database is
    // opened.
    QTimer::singleShot(0, this, &TrafficSession::startFeed);
}

void TrafficSession::startFeed() {
    setNotice(std::nullopt);
    setStarting(true);
    try {
        const auto database = findMmdb(SupportFiles(*m_setup.paths).mmdbCandidates());
        if (!database) {
            // The notice goes first because it outranks the starting flag in the monitoring line:
            // clearing the flag first would briefly log "this computer, through nettop" for a feed
            // that never ran.
            setNotice(std::string(kMissingDatabaseNotice));
            setStarting(false);
            return;
        }
        m_feed = LiveFeed::create(*database, operatorsAsset(), m_setup.makeFlowSource());
        // Connected before start() so that the signal is not missed, and for a single shot, since
        // a second onFeedStarted would connect ingest twice and record each list twice.
        connect(m_feed.get(), &LiveFeed::started, this, &TrafficSession::onFeedStarted,
                Qt::SingleShotConnection);
        m_feed->start();
    } catch (...) {
        // A feed that threw on the way is dropped, so the m_feed checks below treat it as absent.
        m_feed.reset();
        setNotice(startFailureText(std::current_exception()));
        setStarting(false);
    }
}

void TrafficSession::onFeedStarted() {
    connect(m_feed.get(), &LiveFeed::traffic, this, &TrafficSession::ingest);
    connect(m_feed.get(), &LiveFeed::failed, this, [this](const QString& message) {
        setNotice(streamFailureText(message.toStdString()));
    });
    setStarting(false);
}

void TrafficSession::ingest(const TrafficList& list) {
    // The history and the live list are updated before the signals, so a slot that asks for them
    // sees the new state.
    m_history.record(*list, nowMs());
    m_liveList = list;
    // A delivered list shows that the source works again, so an earlier stream failure stops being
    // displayed.
    setNotice(std::nullopt);
    if (lcWindow().isDebugEnabled()) {
        for (const AppTraffic& record : *list) {
            qCDebug(lcWindow).noquote() << "live:" << QString::fromStdString(record.app.id);
        }
    }
    emit trafficChanged();
    emit liveListDelivered(list);
}

void TrafficSession::save() {
    if (!m_store) return;
    HistoryChanges changes = m_history.takeChanges();
    // Changes the store did not apply are handed back to the history instead of being lost with
    // this call.
    if (!m_store->apply(changes)) m_history.keepUnsaved(changes);
    noteStoreMessage();
}

void TrafficSession::resetHistory() {
    m_history.clear();
    if (m_store) m_store->reset();
    // The live list is emptied too, so old rows do not linger until the next delivery.
    m_liveList = emptyList();
    noteStoreMessage();
    emit trafficChanged();
}

void TrafficSession::requestExit() {
    // The listener is created by start(); before that the request has no effect.
    if (m_exitListener) m_exitListener->requestExit();
}

void TrafficSession::onSettingsChanged(const Settings& settings) {
    const int retention = days(settings.retention);
    if (retention == m_history.retentionDays()) return;
    m_history.setRetention(retention, nowMs());
    emit trafficChanged();
}

std::string TrafficSession::monitoringLine() const {
    return tovrel::monitoringLine(m_notice, m_starting, m_setup.sourceName);
}

std::optional<std::string> TrafficSession::storeMessage() const {
    if (!m_store) return std::nullopt;
    return m_store->message();
}

std::optional<int64_t> TrafficSession::feedClockMs() const {
    if (!m_feed || !m_feed->isRunning()) return std::nullopt;
    return m_feed->clockMs();
}

std::optional<std::string> TrafficSession::countryOf(const std::string& address) {
    if (!m_feed || !m_feed->isRunning()) return std::nullopt;
    return m_feed->countryOf(address);
}

std::string TrafficSession::databaseDescription() const {
    return m_feed ? m_feed->databaseDescription() : std::string();
}

std::string TrafficSession::homeCountry() const { return systemHomeCountry(); }

void TrafficSession::setStarting(bool starting) {
    if (starting == m_starting) return;
    m_starting = starting;
    logMonitoringLine();
    emit startingChanged();
}

void TrafficSession::setNotice(std::optional<std::string> notice) {
    if (notice == m_notice) return;
    m_notice = std::move(notice);
    qCDebug(lcWindow).noquote() << "notice:" << QString::fromStdString(m_notice.value_or("none"));
    logMonitoringLine();
    emit noticeChanged();
}

void TrafficSession::noteStoreMessage() {
    std::optional<std::string> message = storeMessage();
    // Comparing with the last announced message means a store failure that repeats unchanged is
    // signalled once.
    if (message == m_shownStoreMessage) return;
    m_shownStoreMessage = std::move(message);
    emit storeMessageChanged();
}

void TrafficSession::logMonitoringLine() {
    if (!lcWindow().isDebugEnabled()) return;
    const std::string line = monitoringLine();
    // The notice or the flag can change without altering the text; only a new text is logged.
    if (line == m_loggedMonitoring) return;
    m_loggedMonitoring = line;
    qCDebug(lcWindow).noquote() << "monitoring:" << QString::fromStdString(line);
}

TrafficSession::~TrafficSession() {
    m_saveTimer.stop();
    // The last save needs the store open, so it comes before close().
    save();
    // The store's final checkpoint comes before the exit listener goes: while the listener
    // lives, a second exit request is ignored instead of ending the process mid-checkpoint.
    if (m_store) m_store->close();
    m_exitListener.reset();
    if (m_feed) {
        // Cut off first, so signals sent while the feed stops do not reach a session that is being
        // destroyed.
        m_feed->disconnect(this);
        m_feed->stop();
    }
    if (m_settingsListener != 0) m_setup.settings->removeListener(m_settingsListener);
}

}  // namespace tovrel
