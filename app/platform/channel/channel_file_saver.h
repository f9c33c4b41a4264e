#pragma once

#include <optional>
#include <string>

#include "app/platform/file_saver.h"

namespace tovrel {

class MethodChannel;

// The save panel over the channel "tovrel/window": the call "savePanel" with {"name": suggested
// name}. `channel` is the application's end and must outlive this object.
class ChannelFileSaver : public FileSaver {
  public:
    explicit ChannelFileSaver(MethodChannel& channel);

    // Waits for the answer in a local event loop, as a modal panel does, so timers and other
    // events keep running meanwhile. Throws std::runtime_error with the failure's text form when
    // the call fails or answers anything but a string or null.
    std::optional<std::string> askWhereToSave(const std::string& suggestedName) override;

  private:
    MethodChannel& m_channel;
};

}  // namespace tovrel
