/*
 * Supplies the Linux flow source to callers of the platform-neutral factory, passing `parent` on.
 */
#include "app/platform/flow_source_for.h"

#include "app/platform/linux/linux_flow_source.h"

namespace tovrel {

std::unique_ptr<FlowSource> flowSourceFor(QObject* parent) {
    return std::make_unique<LinuxFlowSource>(parent);
}

}  // namespace tovrel
