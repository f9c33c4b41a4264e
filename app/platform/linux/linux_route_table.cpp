/*
 * Reads the kernel's routes at once but delivers them from the event loop, so `onRoutes` does not
 * run inside the caller's own call.
 */
#include "app/platform/linux/linux_route_table.h"

#include <QCoreApplication>
#include <QTimer>

#include <utility>

#include "app/platform/linux/kernel_routes.h"

namespace tovrel {

void LinuxRouteTable::read(Routes onRoutes) {
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [routes = readKernelRouteTable(), onRoutes = std::move(onRoutes)]() mutable {
                           onRoutes(std::move(routes));
                       });
}

}  // namespace tovrel
