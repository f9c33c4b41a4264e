/*
 * Turns status maps from the channel into one stored status, and status changes into a signal and,
 * when one is owed, an alert. Pushed "state" calls and the answers to ask() both go through
 * fromChannel() and set(), so both are checked alike. askForFilter() marks an alert as pending;
 * alertIfSettled() then runs after the answer and after each change, until a state either has an
 * alert or is filtering.
 */
#include "app/filter/filter_control.h"

#include <QVariantList>
#include <QVariantMap>

#include <utility>

#include "app/platform/channel/method_channel.h"

namespace tovrel {

FilterControl::FilterControl(MethodChannel& channel, FilterWords words, QObject* parent)
    : QObject(parent), m_channel(channel), m_words(std::move(words)) {
    m_listening = true;
    m_channel.setMethodCallHandler(
        [this](const QString& method, const QVariant& argument, MethodReply reply) {
            // A "state" call without a map changes nothing, yet it is still answered with success
            // below.
            if (method == QLatin1String("state") && argument.typeId() == QMetaType::QVariantMap) {
                set(fromChannel(argument));
            }
            reply.success();
        });
}

FilterControl::~FilterControl() { dispose(); }

void FilterControl::dispose() {
    // The flag lets an explicit dispose() be followed by the destructor: the handler is cleared
    // once.
    if (!m_listening) return;
    m_listening = false;
    m_channel.setMethodCallHandler({});
}

FilterStatus FilterControl::fromChannel(const QVariant& value) {
    FilterStatus status;
    if (value.typeId() != QMetaType::QVariantMap) return status;
    const QVariantMap map = value.toMap();
    const QVariant state = map.value(QStringLiteral("state"));
    if (state.typeId() == QMetaType::QString) {
        status.state = filterStateFromChannel(state.toString().toStdString());
    }
    const QVariant detail = map.value(QStringLiteral("detail"));
    if (detail.typeId() == QMetaType::QString) status.detail = detail.toString().toStdString();
    const QVariant inApplications = map.value(QStringLiteral("inApplications"));
    // The type is checked first because toBool() would also turn numbers and text into a boolean.
    status.inApplications = inApplications.typeId() == QMetaType::Bool && inApplications.toBool();
    return status;
}

void FilterControl::ask(const QString& method, std::function<void()> then) {
    m_channel.invokeMethod(
        method, {}, this, [this, then = std::move(then)](const MethodResult& result) {
            // The status is set before `then` runs, so the callback already sees the new state.
            if (result.isValue() && result.value().typeId() == QMetaType::QVariantMap) {
                set(fromChannel(result.value()));
            }
            if (then) then();
        });
}

void FilterControl::refresh() { ask(QStringLiteral("state")); }
void FilterControl::install() { ask(QStringLiteral("install")); }
void FilterControl::enable() { ask(QStringLiteral("enable")); }
void FilterControl::disable() { ask(QStringLiteral("disable")); }

void FilterControl::setBlocked(const std::set<std::string>& appIds) {
    QVariantList rows;  // a std::set iterates in ascending order
    for (const std::string& id : appIds) rows.append(QString::fromStdString(id));
    m_channel.invokeMethod(QStringLiteral("setBlocked"),
                           QVariantMap{{QStringLiteral("rows"), rows}});
}

void FilterControl::update() { m_channel.invokeMethod(QStringLiteral("update")); }

void FilterControl::askForFilter() {
    // Set before the call goes out, so a status pushed ahead of the answer can already send the
    // alert.
    m_alertPending = true;
    switch (nudgeFor(m_status.state)) {
        case FilterNudge::enable:
            ask(QStringLiteral("enable"), [this] { alertIfSettled(); });
            return;
        case FilterNudge::install:
            ask(QStringLiteral("install"), [this] { alertIfSettled(); });
            return;
        // There is no answer to wait for: needsReboot alerts at once, while installing has no
        // alert and stays pending until a later change.
        case FilterNudge::nothing:
            alertIfSettled();
            return;
    }
}

void FilterControl::set(const FilterStatus& status) {
    if (status.state == m_status.state && status.detail == m_status.detail) return;
    m_status = status;
    emit changed();
    alertIfSettled();
}

void FilterControl::alertIfSettled() {
    if (!m_alertPending) return;
    // Filtering asks nothing of the user, so the pending alert is dropped unsent.
    if (m_status.state == FilterState::filtering) {
        m_alertPending = false;
        return;
    }
    const std::optional<FilterAlert> alert = filterAlert(m_status, m_words);
    if (!alert) return;
    // Cleared before sending, so one askForFilter() leads to at most one alert.
    m_alertPending = false;
    m_channel.invokeMethod(
        QStringLiteral("alert"),
        QVariantMap{{QStringLiteral("title"), QString::fromStdString(alert->title)},
                    {QStringLiteral("message"), QString::fromStdString(alert->message)},
                    {QStringLiteral("opensSettings"), alert->opensSettings}});
}

}  // namespace tovrel
