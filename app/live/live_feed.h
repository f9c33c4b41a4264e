#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/live/destination_resolver.h"
#include "app/live/flow_source.h"
#include "app/live/live_sampler.h"
#include "app/model/app_traffic.h"
#include "core/lookup/operator_table.h"
#include "core/mmdb/mmdb_reader.h"

namespace tovrel {

// Turns a flow source's lists of flows into one list of per-app traffic per sample, each
// remote address located once by server country and operator jurisdiction.
//
//   auto feed = LiveFeed::create(databasePath, operatorsJson, std::move(source));  // throws
//   connect(feed.get(), &LiveFeed::traffic, window, &Window::onTraffic);
//   connect(feed.get(), &LiveFeed::failed, window, &Window::onFeedError);
//   connect(feed.get(), &LiveFeed::started, window, &Window::onFeedStarted);
//   feed->start();
//   ...
//   feed->stop();
//
// The feed owns the source, the database reader and the operator table. Everything runs on
// the thread the feed lives on; each list of flows is processed to the end and its traffic
// emitted before the next is taken.
class LiveFeed : public QObject {
    Q_OBJECT
  public:
    // Opens the database as a paged file and reads its metadata, and parses the operator
    // table. Throws FormatError (the database or table is missing or malformed); no feed
    // exists then.
    static std::unique_ptr<LiveFeed> create(const std::string& databasePath,
                                            std::string_view operatorsText,
                                            std::unique_ptr<FlowSource> source,
                                            QObject* parent = nullptr);
    ~LiveFeed() override;

    // Subscribes to the source and starts it; `started` follows once its first sample is in.
    void start();
    // Stops the source, closes the database reader and ends the traffic stream: nothing is
    // emitted afterwards. Idempotent.
    void stop();

    // The server country of a remote address, resolving and caching it if needed; none for
    // "LOCAL" and "??".
    std::optional<std::string> countryOf(const std::string& address);

    // The feed clock: 1000 per sample delivered so far.
    int64_t clockMs() const { return m_sampler.clockMs(); }
    const FlowSource& source() const { return *m_source; }
    // The English description in the database's metadata; empty when it has none.
    std::string databaseDescription() const;
    bool isRunning() const { return m_running; }

    // The step that a flows list goes through; public for replaying recorded samples.
    TrafficList sample(const LiveFlows& flows) { return m_sampler.sample(flows); }

  signals:
    void started();
    // One list per sample, records in the order the apps were first seen.
    void traffic(const tovrel::TrafficList& list);
    // An error of the flow source, passed on unchanged; the feed keeps running.
    void failed(const QString& message);

  private:
    LiveFeed(MmdbReader reader, OperatorTable operators, std::unique_ptr<FlowSource> source,
             QObject* parent);
    void onFlows(const LiveFlows& flows);
    Destination resolve(const std::string& address);

    MmdbReader m_reader;
    OperatorTable m_operators;
    DestinationResolver m_resolver;
    LiveSampler m_sampler;
    std::unique_ptr<FlowSource> m_source;
    bool m_running = false;
    bool m_stopped = false;
};

}  // namespace tovrel
