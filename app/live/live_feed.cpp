/*
 * Wires a flow source to the sampler and republishes each sampled list as traffic. The sampler
 * calls back into the feed to resolve addresses, which uses the reader and operator table held
 * here. A feed runs once: stopping closes the reader, so later starts, flows and country queries
 * are turned away.
 */
#include "app/live/live_feed.h"

#include <QDebug>

#include <exception>

namespace tovrel {

std::unique_ptr<LiveFeed> LiveFeed::create(const std::string& databasePath,
                                           std::string_view operatorsText,
                                           std::unique_ptr<FlowSource> source, QObject* parent) {
    MmdbReader reader{PagedFileSource(databasePath)};
    OperatorTable operators = OperatorTable::parse(operatorsText);
    return std::unique_ptr<LiveFeed>(
        new LiveFeed(std::move(reader), std::move(operators), std::move(source), parent));
}

// The resolver keeps references to the reader and table members, and the sampler's callback
// captures this feed, so those two members must stay declared before the resolver.
LiveFeed::LiveFeed(MmdbReader reader, OperatorTable operators, std::unique_ptr<FlowSource> source,
                   QObject* parent)
    : QObject(parent),
      m_reader(std::move(reader)),
      m_operators(std::move(operators)),
      m_resolver(m_reader, m_operators),
      m_sampler([this](const std::string& address) { return resolve(address); }),
      m_source(std::move(source)) {}

LiveFeed::~LiveFeed() { stop(); }

void LiveFeed::start() {
    if (m_running || m_stopped) return;
    m_running = true;
    // Connecting comes before starting, so that nothing the source emits during its start is
    // missed.
    connect(m_source.get(), &FlowSource::flows, this, &LiveFeed::onFlows);
    connect(m_source.get(), &FlowSource::failed, this, &LiveFeed::failed);
    connect(m_source.get(), &FlowSource::started, this, &LiveFeed::started);
    m_source->start();
}

void LiveFeed::stop() {
    if (m_stopped) return;
    m_stopped = true;
    m_running = false;
    // Disconnecting first keeps signals emitted during the source's shutdown from reaching the
    // feed; the reader closes last, once no flows can ask for lookups.
    m_source->disconnect(this);
    m_source->stop();
    m_reader.close();
}

std::string LiveFeed::databaseDescription() const {
    const MmdbValue* description = m_reader.metadata().find("description");
    const MmdbValue* english = description ? description->find("en") : nullptr;
    const std::string* text = english ? english->asText() : nullptr;
    return text ? *text : std::string();
}

std::optional<std::string> LiveFeed::countryOf(const std::string& address) {
    if (m_stopped) return std::nullopt;
    return m_sampler.countryOf(address);
}

void LiveFeed::onFlows(const LiveFlows& flows) {
    if (m_stopped) return;
    try {
        emit traffic(m_sampler.sample(flows));
    } catch (const std::exception& e) {
        // A list that throws is reported and dropped, and the feed stays running for the next one.
        emit failed(QString::fromUtf8(e.what()));
    }
}

Destination LiveFeed::resolve(const std::string& address) {
    std::string error;
    Destination destination = m_resolver.resolveOrUnknown(address, &error);
    if (!error.empty()) {
        qWarning().noquote() << "tovrel: cannot look up" << QString::fromStdString(address)
                             << QString::fromStdString(error);
    }
    return destination;
}

}  // namespace tovrel
