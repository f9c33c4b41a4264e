#pragma once

#include "app/platform/channel/channel_app_window.h"
#include "app/platform/channel/channel_file_saver.h"
#include "app/platform/linux/linux_paths.h"
#include "app/platform/linux/linux_url_opener.h"
#include "app/platform/platform.h"

namespace tovrel {

class MethodChannel;

// The Linux platform: the XDG support paths and `xdg-open`. The window's native side is Qt code
// on every system and speaks the same "tovrel/window" contract, so the window and the save panel
// are the channel clients that macOS uses too. The application's end of the channel must outlive
// the platform.
class LinuxPlatform : public Platform {
  public:
    LinuxPlatform(LinuxPaths paths, MethodChannel& windowChannel);

    const Paths& paths() const override { return m_paths; }
    AppWindow& appWindow() override { return m_appWindow; }
    UrlOpener& urlOpener() override { return m_urlOpener; }
    FileSaver& fileSaver() override { return m_fileSaver; }

  private:
    LinuxPaths m_paths;
    ChannelAppWindow m_appWindow;
    LinuxUrlOpener m_urlOpener;
    ChannelFileSaver m_fileSaver;
};

}  // namespace tovrel
