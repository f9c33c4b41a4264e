/*
 * Carries out the actions of an app's row and holds the one pending question about ending an app.
 * askToEnd stores a plan with the question, and confirmEnd passes the row and action to
 * endProcess, which plans again before it ends anything. Results come back through callbacks: an
 * end may emit a notice, while a failed reveal is only logged. The blocked apps live in the
 * settings, and the filter control exists only after startFilter has run with a channel.
 */
#include "app/ui/row_actions.h"

#include <QDebug>
#include <QPointer>
#include <QString>

#include <algorithm>
#include <utility>
#include <vector>

#include "app/filter/block_app.h"
#include "app/filter/filter_control.h"
#include "app/platform/process_control.h"
#include "app/platform/process_end/end_sentences.h"
#include "app/settings/settings_store.h"

namespace tovrel {

RowActions::RowActions(RowActionsSetup setup, QObject* parent)
    : QObject(parent), m_setup(std::move(setup)) {}

RowActions::~RowActions() = default;

void RowActions::startFilter() {
    // A repeated call changes nothing; without a channel m_filter stays null, which blockedShown
    // reads as nothing blocked.
    if (m_filter || !m_setup.filterChannel) return;
    m_filter = std::make_unique<FilterControl>(*m_setup.filterChannel, m_setup.filterWords);
    FilterControl* control = m_filter.get();
    connect(control, &FilterControl::changed, this, &RowActions::changed);
    // One-shot listeners: each disconnects itself the first time its state arrives.
    // The launch nudge only for someone who blocks apps: installing asks for a password, which
    // nobody who never blocked anything should meet at every start.
    auto askOnLaunch = std::make_shared<QMetaObject::Connection>();
    *askOnLaunch = connect(control, &FilterControl::changed, this, [this, control, askOnLaunch] {
        // An unknown status keeps the listener waiting; any other state uses it up, even when no
        // app is blocked.
        if (control->status().state == FilterState::unknown) return;
        QObject::disconnect(*askOnLaunch);
        if (!blockedForFilter().empty()) control->askForFilter();
    });
    // The connection is held through a shared pointer because the lambda is built before connect
    // returns the handle it must disconnect.
    auto updateOnce = std::make_shared<QMetaObject::Connection>();
    *updateOnce = connect(control, &FilterControl::changed, this, [control, updateOnce] {
        if (control->status().state != FilterState::filtering) return;
        QObject::disconnect(*updateOnce);
        control->update();
    });
    // Comes after the listeners are connected, so they catch a change that this call brings about.
    control->refresh();
    control->setBlocked(blockedForFilter());
}

// Merges the row's process ids with those of live records that have the same app id, without
// duplicates: a row with 10 and 11 and a live record with 11 and 12 give 10, 11, 12. Callers must
// have checked processControl first.
EndPlan RowActions::planFor(const AppTraffic& traffic) {
    std::vector<int64_t> pids(traffic.app.pids.begin(), traffic.app.pids.end());
    if (m_setup.liveList) {
        if (const TrafficList live = m_setup.liveList()) {
            for (const AppTraffic& record : *live) {
                if (record.app.id != traffic.app.id) continue;
                for (const int64_t pid : record.app.pids) {
                    if (std::find(pids.begin(), pids.end(), pid) == pids.end()) pids.push_back(pid);
                }
            }
        }
    }
    return m_setup.processControl->planEnd(pids, traffic.app.name);
}

void RowActions::askToEnd(const AppTraffic& traffic, ProcessAction action) {
    if (!m_setup.processControl) return;
    // Replaces a question that is still open.
    m_pending = PendingEnd{traffic, action, planFor(traffic)};
    emit changed();
}

std::optional<std::string> RowActions::endQuestion() const {
    if (!m_pending || !m_setup.processControl) return std::nullopt;
    return tovrel::endQuestion(m_pending->traffic.app.name, m_pending->traffic.app.pids.size(),
                               m_pending->plan, m_pending->action == ProcessAction::kill,
                               m_setup.processControl->words());
}

void RowActions::dismissEnd() {
    if (!m_pending) return;
    m_pending.reset();
    emit changed();
}

void RowActions::confirmEnd() {
    if (!m_pending) return;
    // A copy is needed: endProcess resets m_pending and reads its traffic argument afterwards, so
    // a reference into the pending question would dangle.
    const PendingEnd pending = *m_pending;
    endProcess(pending.traffic, pending.action);
}

void RowActions::endProcess(const AppTraffic& traffic, ProcessAction action) {
    if (!m_setup.processControl) return;
    // A fresh plan: processes may have gone or been replaced since the question was asked.
    const EndPlan plan = planFor(traffic);
    m_pending.reset();
    emit changed();
    // The result may arrive after this object is destroyed; the guarded pointer then turns null
    // and the result is dropped. The other captures are copies for the same reason.
    const QPointer<RowActions> self(this);
    const std::string name = traffic.app.name;
    const SystemWords words = m_setup.processControl->words();
    m_setup.processControl->end(plan, name, action == ProcessAction::kill,
                                [self, plan, name, words](EndResult result) {
                                    if (!self) return;
                                    if (auto sentence = endNotice(name, plan, result, words)) {
                                        emit self->notice(*sentence);
                                    }
                                });
}

void RowActions::reveal(const AppTraffic& traffic) {
    if (!m_setup.processControl || traffic.app.pids.empty()) return;
    // One process stands for the app here: its first id supplies the path to reveal.
    const int64_t pid = *traffic.app.pids.begin();
    const std::string name = traffic.app.name;
    auto logFailure = [name](const std::string& failure) {
        qWarning().noquote() << QString::fromStdString("could not reveal " + name + ": " + failure);
    };
    const std::optional<std::string> path = m_setup.processControl->processPathOf(pid);
    if (!path) {
        logFailure("process " + std::to_string(pid) + " is gone");
        return;
    }
    m_setup.processControl->reveal(*path, [logFailure](std::optional<std::string> failure) {
        if (failure) logFailure(*failure);
    });
}

void RowActions::setBlocked(const std::string& appId, bool block) {
    if (!m_setup.settings) return;
    setAppBlocked(m_filter.get(), *m_setup.settings, appId, block);
}

std::set<std::string> RowActions::blockedForFilter() const {
    if (!m_setup.settings) return {};
    return m_setup.settings->settings().blockedApps;
}

// Without a filter control nothing shows as blocked, even if the settings list apps; otherwise the
// filter's state helps decide.
std::set<std::string> RowActions::blockedShown() const {
    if (!m_filter) return {};
    return blockedOnScreen(blockedForFilter(), m_filter->status().state);
}

}  // namespace tovrel
