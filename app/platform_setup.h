#pragma once

#include <QPointer>

#include <filesystem>
#include <memory>

#include "app/platform/channel/method_channel.h"
#include "app/session/traffic_session.h"
#include "app/settings/settings_store.h"
#include "app/ui/main_window.h"

class QPoint;
class QWidget;

namespace tovrel {

class MenuBarNativeSide;
class Paths;
class Platform;
class FilterBackend;
class FilterNativeSide;
class WindowNativeSide;

// The running system's pieces for the application: where its files are, how traffic is read,
// how processes are ended, and the window and filter channels with both of their ends. Lives as
// long as the application and must be created before the window and destroyed after it.
class PlatformSetup {
  public:
    explicit PlatformSetup(const std::filesystem::path& executableDir);
    ~PlatformSetup();

    PlatformSetup(const PlatformSetup&) = delete;
    PlatformSetup& operator=(const PlatformSetup&) = delete;

    const Paths& paths() const;
    std::filesystem::path settingsFile() const;
    TrafficSessionSetup sessionSetup(SettingsStore& settings) const;
    MainWindowSetup windowSetup(SettingsStore& settings);

    // Gives the window its native sides; they live as long as the window. Shows the menu-bar
    // item where the desktop has a tray.
    void attachWindow(QWidget& window);

  private:
    MenuBarPush::MakeMeter makeStatusMeter();

    MethodChannel m_windowChannel;  // the application's end
    MethodChannel m_nativeEnd;
    MethodChannel m_menuBarChannel;  // the application's end
    MethodChannel m_menuBarNativeEnd;
    std::unique_ptr<MenuBarNativeSide> m_menuBarSide;
    std::unique_ptr<Platform> m_platform;
    QPointer<WindowNativeSide> m_nativeSide;
    MethodChannel m_filterChannel;  // the application's end
    MethodChannel m_filterNativeEnd;
    QPointer<FilterNativeSide> m_filterNativeSide;
    std::unique_ptr<FilterBackend> m_filterBackend;  // what lies behind the filter channel
};

}  // namespace tovrel
