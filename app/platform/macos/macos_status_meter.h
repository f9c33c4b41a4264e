#pragma once

#include <functional>

#include "app/platform/status_meter.h"

namespace tovrel {

class MethodChannel;

// The menu-bar item over "tovrel/menubar": each push sends "update" with the payload; the native
// side's "openSettings" calls `onOpenSettings`, any other call gets an empty reply. The handler
// is registered for the meter's life and removed with it. `channel` must outlive the meter.
class MacosStatusMeter : public StatusMeter {
  public:
    MacosStatusMeter(MethodChannel& channel, std::function<void()> onOpenSettings);
    ~MacosStatusMeter() override;

    MacosStatusMeter(const MacosStatusMeter&) = delete;
    MacosStatusMeter& operator=(const MacosStatusMeter&) = delete;

    void push(const nlohmann::ordered_json& payload) override;

  private:
    MethodChannel& m_channel;
};

}  // namespace tovrel
