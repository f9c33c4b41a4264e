#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tovrel {

// Asks the user where a file should go, through the system's save panel. Implementations are
// stateless and used from the UI thread.
class FileSaver {
  public:
    // The path the application may write, or none when the user cancelled (nothing is written).
    using Chosen = std::function<void(std::optional<std::string> path)>;
    // The failure's text form, when the panel cannot be shown.
    using Failure = std::function<void(const std::string& error)>;

    virtual ~FileSaver() = default;

    // Shows the save panel with `suggestedName` filled in and returns at once; the event loop
    // runs on (traffic keeps arriving) while the panel is open. The answer reaches exactly one of
    // the callbacks later, on the UI thread, or neither when the channel behind the panel goes
    // away first. A callback may run after its caller has gone: capture a guard, not `this`.
    virtual void askWhereToSave(const std::string& suggestedName, Chosen onChosen,
                                Failure onError) = 0;
};

}  // namespace tovrel
