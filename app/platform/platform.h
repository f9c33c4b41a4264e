#pragma once

#include <functional>
#include <memory>

namespace tovrel {

class AppWindow;
class FileSaver;
class Paths;
class ProcessControl;
class RouteTable;
class StatusMeter;
class UrlOpener;

// Everything the application needs from the system it runs on, one implementation per system.
// The objects handed out live as long as the platform.
class Platform {
  public:
    virtual ~Platform() = default;

    virtual const Paths& paths() const = 0;
    virtual AppWindow& appWindow() = 0;
    virtual UrlOpener& urlOpener() = 0;
    virtual FileSaver& fileSaver() = 0;
    virtual RouteTable& routeTable() = 0;
    // The menu-bar item's meter; "openSettings" from the item calls `onOpenSettings` for as
    // long as the meter lives.
    virtual std::unique_ptr<StatusMeter> statusMeter(std::function<void()> onOpenSettings) = 0;
    virtual ProcessControl& processControl() = 0;
};

}  // namespace tovrel
