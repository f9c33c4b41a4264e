#include "app/platform/linux/linux_platform.h"

#include <utility>

namespace tovrel {

LinuxPlatform::LinuxPlatform(LinuxPaths paths, MethodChannel& windowChannel)
    : m_paths(std::move(paths)), m_appWindow(windowChannel), m_fileSaver(windowChannel) {}

}  // namespace tovrel
