#pragma once

#include <functional>
#include <string>

namespace tovrel {

// Opens an address in the user's browser through the system's opener tool.
class UrlOpener {
  public:
    virtual ~UrlOpener() = default;

    // Calls `onDone` on the UI thread with true when the tool ran and exited with code 0, false
    // for any other exit or when it could not be started. `onDone` may run after its caller has
    // gone; capture a guard.
    virtual void open(const std::string& url, std::function<void(bool opened)> onDone) = 0;
};

}  // namespace tovrel
