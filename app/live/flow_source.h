#pragma once

#include <QObject>
#include <QString>

#include "app/live/live_flow.h"

namespace tovrel {

// A source of per-connection byte deltas, one list a second. The live feed is its only
// consumer. Signals stand for the source's stream: `flows` for each list, `failed` for an
// error delivered on the same stream; after `stop` neither is emitted again.
class FlowSource : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    ~FlowSource() override = default;

    // Takes the first sample, waits for it, then starts the one-second timer; `started` is
    // emitted once that first sample is in, whether or not it succeeded (not at all when
    // `stop` comes first).
    virtual void start() = 0;
    // Stops sampling; whatever still runs is ended. Idempotent.
    virtual void stop() = 0;

    // What the user should know about what this source can see, in one sentence.
    virtual QString description() const = 0;

  signals:
    void started();
    void flows(const tovrel::LiveFlows& flows);
    void failed(const QString& message);
};

}  // namespace tovrel
