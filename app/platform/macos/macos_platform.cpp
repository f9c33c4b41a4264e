#include "app/platform/macos/macos_platform.h"

#include <utility>

namespace tovrel {

MacosPlatform::MacosPlatform(MacosPaths paths, MethodChannel& windowChannel)
    : m_paths(std::move(paths)), m_appWindow(windowChannel), m_fileSaver(windowChannel) {}

}  // namespace tovrel
