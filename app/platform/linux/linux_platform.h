#pragma once

#include "app/platform/channel/channel_app_window.h"
#include "app/platform/channel/channel_file_saver.h"
#include "app/platform/linux/linux_paths.h"
#include "app/platform/linux/linux_process_control.h"
#include "app/platform/linux/linux_route_table.h"
#include "app/platform/linux/linux_url_opener.h"
#include "app/platform/platform.h"

namespace tovrel {

class MethodChannel;

// The Linux platform: the XDG support paths, `xdg-open` and the kernel's routing table. The
// native sides of the window and the menu-bar item are Qt code on every system and speak the
// same "tovrel/window" and "tovrel/menubar" contracts, so the window, the save panel and the
// meter are the channel clients that macOS uses too. The application's ends of the channels must
// outlive the platform.
class LinuxPlatform : public Platform {
  public:
    LinuxPlatform(LinuxPaths paths, MethodChannel& windowChannel, MethodChannel& menuBarChannel);

    const Paths& paths() const override { return m_paths; }
    AppWindow& appWindow() override { return m_appWindow; }
    UrlOpener& urlOpener() override { return m_urlOpener; }
    FileSaver& fileSaver() override { return m_fileSaver; }
    RouteTable& routeTable() override { return m_routeTable; }
    std::unique_ptr<StatusMeter> statusMeter(std::function<void()> onOpenSettings) override;
    ProcessControl& processControl() override { return m_processControl; }

  private:
    LinuxPaths m_paths;
    ChannelAppWindow m_appWindow;
    LinuxUrlOpener m_urlOpener;
    ChannelFileSaver m_fileSaver;
    LinuxRouteTable m_routeTable;
    MethodChannel& m_menuBarChannel;
    LinuxProcessControl m_processControl;
};

}  // namespace tovrel
