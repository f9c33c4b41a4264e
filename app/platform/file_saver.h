#pragma once

#include <optional>
#include <string>

namespace tovrel {

// Asks the user where a file should go, through the system's save panel. Implementations are
// stateless and used from the UI thread.
class FileSaver {
  public:
    virtual ~FileSaver() = default;

    // Shows the save panel with `suggestedName` filled in and waits for the user. Returns a
    // path the application may write, or none when the user cancelled (then nothing is
    // written). Throws std::runtime_error when the panel cannot be shown.
    virtual std::optional<std::string> askWhereToSave(const std::string& suggestedName) = 0;
};

}  // namespace tovrel
