#pragma once

#include <memory>

class QObject;

namespace tovrel {

class FlowSource;

// The flow source of the running system: nettop on macOS, netlink socket counters on Linux.
// Include "app/live/flow_source.h" to use the result.
std::unique_ptr<FlowSource> flowSourceFor(QObject* parent = nullptr);

}  // namespace tovrel
