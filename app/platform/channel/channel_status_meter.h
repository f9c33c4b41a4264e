#pragma once

#include <functional>

#include "app/platform/status_meter.h"

namespace tovrel {

class MethodChannel;

// The menu-bar item over "tovrel/menubar" on every system (MacosStatusMeter on macOS): each push
// sends "update" with the payload; the native side's "openSettings" calls `onOpenSettings`, any
// other call gets an empty reply. The handler is registered for the meter's life and removed with
// it. `channel` must outlive the meter.
class ChannelStatusMeter : public StatusMeter {
  public:
    ChannelStatusMeter(MethodChannel& channel, std::function<void()> onOpenSettings);
    ~ChannelStatusMeter() override;

    ChannelStatusMeter(const ChannelStatusMeter&) = delete;
    ChannelStatusMeter& operator=(const ChannelStatusMeter&) = delete;

    void push(const nlohmann::ordered_json& payload) override;

  private:
    MethodChannel& m_channel;
};

}  // namespace tovrel
