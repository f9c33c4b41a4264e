/*
 * Assembles the Linux platform: the window and the file saver share one channel, and each status
 * meter is made on request over the menu-bar channel.
 */
#include "app/platform/linux/linux_platform.h"

#include <utility>

#include "app/platform/channel/channel_status_meter.h"

namespace tovrel {

LinuxPlatform::LinuxPlatform(LinuxPaths paths, MethodChannel& windowChannel,
                             MethodChannel& menuBarChannel)
    : m_paths(std::move(paths)),
      m_appWindow(windowChannel),
      m_fileSaver(windowChannel),
      m_menuBarChannel(menuBarChannel),
      m_processControl([this] {
          // m_urlOpener is declared before m_processControl, so it is already constructed when its
          // address is taken.
          LinuxProcessSetup setup;
          setup.folderOpener = &m_urlOpener;
          return setup;
      }()) {}

std::unique_ptr<StatusMeter> LinuxPlatform::statusMeter(std::function<void()> onOpenSettings) {
    return std::make_unique<ChannelStatusMeter>(m_menuBarChannel, std::move(onOpenSettings));
}

}  // namespace tovrel
