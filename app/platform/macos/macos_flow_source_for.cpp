/*
 * Supplies macOS with its flow source, a NettopSource given the caller's parent.
 */
#include "app/platform/flow_source_for.h"

#include "app/live/nettop_source.h"

namespace tovrel {

std::unique_ptr<FlowSource> flowSourceFor(QObject* parent) {
    return std::make_unique<NettopSource>(parent);
}

}  // namespace tovrel
