#pragma once

#include "app/platform/channel/channel_app_window.h"
#include "app/platform/channel/channel_file_saver.h"
#include "app/platform/macos/macos_paths.h"
#include "app/platform/macos/macos_url_opener.h"
#include "app/platform/platform.h"

namespace tovrel {

class MethodChannel;

// The window and the save panel speak "tovrel/window" on every system; on macOS the design
// knows them by these names.
using MacosAppWindow = ChannelAppWindow;
using MacosFileSaver = ChannelFileSaver;

// The macOS platform: its support paths, and the window and save panel over the application's
// end of "tovrel/window", which must outlive it.
class MacosPlatform : public Platform {
  public:
    MacosPlatform(MacosPaths paths, MethodChannel& windowChannel);

    const Paths& paths() const override { return m_paths; }
    AppWindow& appWindow() override { return m_appWindow; }
    UrlOpener& urlOpener() override { return m_urlOpener; }
    FileSaver& fileSaver() override { return m_fileSaver; }

  private:
    MacosPaths m_paths;
    MacosAppWindow m_appWindow;
    MacosUrlOpener m_urlOpener;
    MacosFileSaver m_fileSaver;
};

}  // namespace tovrel
