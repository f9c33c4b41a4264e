#pragma once

#include <QString>

#include <functional>

namespace tovrel {

// Runs an opener tool (`open`, `xdg-open`) with `url` as its single argument, with no terminal
// and nothing on its input, and calls `onDone` on the UI thread once it has exited: true for exit
// code 0, false for any other code, a crash, or a tool that cannot be started. An address that
// begins with "-" would be read as an option: it is refused (false) and the tool never runs.
// The tool runs detached from the window: nothing waits for it but this callback.
void runUrlTool(const QString& program, const QString& url, std::function<void(bool)> onDone);

}  // namespace tovrel
