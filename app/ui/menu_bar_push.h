#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/menu_bar/latest_send.h"
#include "app/model/app_traffic.h"
#include "app/model/map_view.h"
#include "app/model/summary.h"
#include "app/ui/values/tovrel_theme.h"

namespace tovrel {

class StatusMeter;

// The window's side of the menu-bar item: on every live list it keeps the latest send (the
// previous one through seconds without any) and pushes the payload. The meter is made on the
// first push and released with this object; without a factory there is no menu-bar item and
// nothing is computed.
class MenuBarPush {
  public:
    using MakeMeter =
        std::function<std::unique_ptr<StatusMeter>(std::function<void()> onOpenSettings)>;

    MenuBarPush(MakeMeter makeMeter, std::function<void()> onOpenSettings);
    ~MenuBarPush();

    MenuBarPush(const MenuBarPush&) = delete;
    MenuBarPush& operator=(const MenuBarPush&) = delete;

    // `onScreen` is the traffic of the period or picked days before search, filter and
    // selection; `view` the view of the window's lists.
    void push(const std::vector<AppTraffic>& liveList, const std::vector<AppTraffic>& onScreen,
              const std::set<std::string>& blockedIds, const TovrelTheme& theme, MapView view);

    const std::optional<LatestSend>& latest() const { return m_latest; }

  private:
    MakeMeter m_makeMeter;
    std::function<void()> m_onOpenSettings;
    std::unique_ptr<StatusMeter> m_meter;
    std::optional<LatestSend> m_latest;
    SummaryBuilder m_summaries;
};

}  // namespace tovrel
