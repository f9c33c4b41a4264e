#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tovrel {

// What only the native side of the window can do: move it with the pointer, act on a title-bar
// double click, tell whether it is in full screen, and pass on the native menu's update command.
//
// Answers arrive later on the UI thread; a callback may run after its caller has gone, so callers
// capture a guard (a QPointer or a weak pointer) rather than a bare `this`.
class AppWindow {
  public:
    // Runs the update check; calls `done` once it has finished.
    using UpdateCheck = std::function<void(std::function<void()> done)>;
    using FullScreenChanged = std::function<void(bool fullScreen)>;
    using FullScreenAnswer = std::function<void(std::optional<bool> fullScreen)>;
    using Failure = std::function<void(const std::string& error)>;

    virtual ~AppWindow() = default;

    // Handles the native side's calls from now on, replacing any earlier handlers.
    virtual void listen(UpdateCheck onCheckForUpdates, FullScreenChanged onFullScreen) = 0;
    virtual void stopListening() = 0;

    // Whether the window is in full screen; none when the native side does not know. A failure
    // reaches `onError` with its text form.
    virtual void isFullScreen(FullScreenAnswer onAnswer, Failure onError) = 0;

    // Starts a window move that follows the pointer for the rest of the current press. Failures
    // are silent: the window simply does not move.
    virtual void drag() = 0;
    // Reacts as a standard title bar does to a double click. Failures are silent.
    virtual void doubleClick() = 0;
};

}  // namespace tovrel
