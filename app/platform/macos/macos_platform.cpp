/*
 * Wires the macOS services together: the window and the file saver share one channel, while each
 * statusMeter() call builds a new meter on the menu bar channel.
 */
#include "app/platform/macos/macos_platform.h"

#include <utility>

namespace tovrel {

MacosPlatform::MacosPlatform(MacosPaths paths, MethodChannel& windowChannel,
                             MethodChannel& menuBarChannel)
    : m_paths(std::move(paths)),
      m_appWindow(windowChannel),
      m_fileSaver(windowChannel),
      m_menuBarChannel(menuBarChannel) {}

std::unique_ptr<StatusMeter> MacosPlatform::statusMeter(std::function<void()> onOpenSettings) {
    return std::make_unique<MacosStatusMeter>(m_menuBarChannel, std::move(onOpenSettings));
}

}  // namespace tovrel
