#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/filter/filter_texts.h"
#include "app/model/app_traffic.h"
#include "app/platform/end_plan.h"
#include "app/ui/values/process_action.h"

namespace tovrel {

class FilterControl;
class MethodChannel;
class ProcessControl;
class SettingsStore;

// The question the window asks before it quits or kills an app: the row, the action
// (`ProcessAction::quit` or `kill`) and the plan made when the question was asked.
struct PendingEnd {
    AppTraffic traffic;
    ProcessAction action = ProcessAction::quit;
    EndPlan plan;
};

// What the row menu's Reveal, Quit, Kill, Block and Unblock do for the main window: plans and
// ends an app's processes, reveals its executable, and keeps the network filter's control.
// Everything referenced must outlive it.
struct RowActionsSetup {
    SettingsStore* settings = nullptr;
    ProcessControl* processControl = nullptr;  // none: nothing can be ended or revealed
    MethodChannel* filterChannel = nullptr;    // none: no filter control, nothing is blocked
    FilterWords filterWords;
    // The latest live list, whose records add their process ids to a row's.
    std::function<TrafficList()> liveList;
};

class RowActions : public QObject {
    Q_OBJECT

  public:
    explicit RowActions(RowActionsSetup setup, QObject* parent = nullptr);
    ~RowActions() override;

    // Creates the filter control, asks it for its status and gives it the blocked apps; on
    // launch, the first status that is known asks for the filter when some app is blocked, and
    // the first that is `filtering` sends it an update.
    void startFilter();
    FilterControl* filterControl() const { return m_filter.get(); }

    // Plans the end of the row's processes and sets the pending question.
    void askToEnd(const AppTraffic& traffic, ProcessAction action);
    const std::optional<PendingEnd>& pendingEnd() const { return m_pending; }
    std::optional<std::string> endQuestion() const;
    void dismissEnd();
    // The question's action: ends what a fresh plan finds.
    void confirmEnd();
    void endProcess(const AppTraffic& traffic, ProcessAction action);
    void reveal(const AppTraffic& traffic);

    void setBlocked(const std::string& appId, bool block);
    // What the filter is given: the settings' blocked apps.
    std::set<std::string> blockedForFilter() const;
    // What the app list and the menu-bar meter show as blocked.
    std::set<std::string> blockedShown() const;

  signals:
    // Something the window shows changed: the pending question or the filter's status.
    void changed();
    // A sentence for the message banner.
    void notice(const std::string& sentence);

  private:
    EndPlan planFor(const AppTraffic& traffic);

    RowActionsSetup m_setup;
    std::unique_ptr<FilterControl> m_filter;
    std::optional<PendingEnd> m_pending;
};

}  // namespace tovrel
