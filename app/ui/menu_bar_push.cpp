/*
 * Turns each live list into one payload for the status meter, joining the remembered latest send
 * and a freshly built summary with the blocked ids, theme and view.
 */
#include "app/ui/menu_bar_push.h"

#include <utility>

#include "app/menu_bar/menu_bar_payload.h"
#include "app/model/summary.h"
#include "app/platform/status_meter.h"

namespace tovrel {

MenuBarPush::MenuBarPush(MakeMeter makeMeter, std::function<void()> onOpenSettings)
    : m_makeMeter(std::move(makeMeter)), m_onOpenSettings(std::move(onOpenSettings)) {}

MenuBarPush::~MenuBarPush() = default;

void MenuBarPush::push(const std::vector<AppTraffic>& liveList,
                       const std::vector<AppTraffic>& onScreen,
                       const std::set<std::string>& blockedIds, const TovrelTheme& theme,
                       MapView view) {
    if (!m_makeMeter) return;
    // Done before the meter is asked for, so latest() stays current even when the factory returns
    // null, and the next push tries the factory again.
    if (auto latest = latestSend(liveList)) m_latest = std::move(latest);
    if (!m_meter) m_meter = m_makeMeter(m_onOpenSettings);
    if (!m_meter) return;
    const Summary summary = m_summaries.build(onScreen, liveList);
    m_meter->push(menuBarPayload(blockedIds, m_latest, liveList, summary, theme, view));
}

}  // namespace tovrel
