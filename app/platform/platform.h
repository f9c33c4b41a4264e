#pragma once

namespace tovrel {

class AppWindow;
class FileSaver;
class Paths;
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
};

}  // namespace tovrel
