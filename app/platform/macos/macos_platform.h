#pragma once

#include "app/platform/channel/channel_app_window.h"
#include "app/platform/channel/channel_file_saver.h"
#include "app/platform/channel/channel_status_meter.h"
#include "app/platform/macos/macos_paths.h"
#include "app/platform/macos/macos_process_control.h"
#include "app/platform/macos/macos_route_table.h"
#include "app/platform/macos/macos_url_opener.h"
#include "app/platform/platform.h"

namespace tovrel {

class MethodChannel;

// The window and the save panel speak "tovrel/window" on every system; on macOS the design
// knows them by these names.
using MacosAppWindow = ChannelAppWindow;
using MacosFileSaver = ChannelFileSaver;
using MacosStatusMeter = ChannelStatusMeter;

// The macOS platform: its support paths, netstat's routing table, ending processes, the window
// and save panel over the application's end of "tovrel/window" and the meter over its end of
// "tovrel/menubar"; both ends must outlive it.
class MacosPlatform : public Platform {
  public:
    MacosPlatform(MacosPaths paths, MethodChannel& windowChannel, MethodChannel& menuBarChannel);

    const Paths& paths() const override { return m_paths; }
    AppWindow& appWindow() override { return m_appWindow; }
    UrlOpener& urlOpener() override { return m_urlOpener; }
    FileSaver& fileSaver() override { return m_fileSaver; }
    RouteTable& routeTable() override { return m_routeTable; }
    std::unique_ptr<StatusMeter> statusMeter(std::function<void()> onOpenSettings) override;
    ProcessControl& processControl() override { return m_processControl; }

  private:
    MacosPaths m_paths;
    MacosAppWindow m_appWindow;
    MacosUrlOpener m_urlOpener;
    MacosFileSaver m_fileSaver;
    MacosRouteTable m_routeTable;
    MethodChannel& m_menuBarChannel;
    MacosProcessControl m_processControl;
};

}  // namespace tovrel
