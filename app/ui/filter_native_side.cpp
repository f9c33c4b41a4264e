/*
 * Serves the calls that arrive on a method channel by passing them to the filter backend, and
 * sends the backend's own state changes back the other way. The constructor installs a handler on
 * each of the two, and the destructor removes both. In between, handle() picks the backend call by
 * method name and answers through the reply, with reports turned into maps by statusMap(). Alerts
 * go through a replaceable presenter, which is a message box unless another one is set.
 */
#include "app/ui/filter_native_side.h"

#include <QMessageBox>
#include <QPushButton>
#include <QVariantList>
#include <QVariantMap>

#include <string>
#include <utility>
#include <vector>

#include "app/platform/channel/method_channel.h"
#include "app/platform/filter_backend.h"
#include "app/platform/url_opener.h"
#include "app/ui/clickable.h"

namespace tovrel {
namespace {

QVariantMap statusMap(const FilterReport& report) {
    return {{QStringLiteral("state"), QString::fromStdString(report.state)},
            {QStringLiteral("detail"), QString::fromStdString(report.detail)},
            {QStringLiteral("inApplications"), report.inApplications}};
}

// open() returns at once, so the box is allocated on the heap and deletes itself when closed.
// Plain text keeps characters such as < in the message literal instead of reading them as markup.
void showAlertDialog(QWidget* parent, const QString& title, const QString& message,
                     std::function<void()> openSettings) {
    auto* box = new QMessageBox(QMessageBox::Information, title, message, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    if (openSettings) {
        QPushButton* settings =
            box->addButton(QStringLiteral("Open Settings"), QMessageBox::AcceptRole);
        // The box is the connection's context, so the stored callback goes away together with the
        // box.
        QObject::connect(settings, &QPushButton::clicked, box,
                         [openSettings = std::move(openSettings)] { openSettings(); });
    }
    // Comes after the optional button is added, so that it reaches that one as well as OK.
    for (QAbstractButton* button : box->buttons()) setClickable(*button);
    box->open();
}

}  // namespace

FilterNativeSide::FilterNativeSide(MethodChannel& channel, FilterBackend& backend,
                                   UrlOpener* opener, QWidget* dialogParent, QObject* parent)
    : QObject(parent),
      m_channel(channel),
      m_backend(backend),
      m_opener(opener),
      m_dialogParent(dialogParent) {
    // The parent is read when an alert is shown, through a QPointer: if that widget is gone by
    // then, the box opens without a parent.
    m_presentAlert = [this](const QString& title, const QString& message,
                            std::function<void()> openSettings) {
        showAlertDialog(m_dialogParent, title, message, std::move(openSettings));
    };
    m_channel.setMethodCallHandler([this](const QString& method, const QVariant& argument,
                                          MethodReply reply) { handle(method, argument, reply); });
    // The guard turns null once this object is destroyed, so a copy of the callback that is still
    // held somewhere does nothing.
    const QPointer<FilterNativeSide> self(this);
    m_backend.onStateChanged([self](const FilterReport& report) {
        if (self) self->m_channel.invokeMethod(QStringLiteral("state"), statusMap(report));
    });
}

// The channel's handler captures a bare `this`, so it must not stay installed after this object is
// gone.
FilterNativeSide::~FilterNativeSide() {
    m_backend.onStateChanged({});
    m_channel.setMethodCallHandler({});
}

void FilterNativeSide::handle(const QString& method, const QVariant& argument,
                              const MethodReply& reply) {
    // Keeps its own copy of the reply, so a report that comes after handle() has returned can
    // still be answered.
    auto answer = [reply](const FilterReport& report) { reply.success(statusMap(report)); };
    if (method == QLatin1String("state")) {
        m_backend.state(answer);
    } else if (method == QLatin1String("install")) {
        m_backend.install(answer);
    } else if (method == QLatin1String("enable")) {
        m_backend.enable(answer);
    } else if (method == QLatin1String("disable")) {
        m_backend.disable(answer);
    } else if (method == QLatin1String("setBlocked")) {
        const QVariant rows = argument.toMap().value(QStringLiteral("rows"));
        // toMap() gives an empty map for an argument of another type, so reading `rows` before
        // this check is harmless. A missing `rows` is refused too, while an empty list passes and
        // hands the backend no ids.
        if (argument.typeId() != QMetaType::QVariantMap ||
            rows.typeId() != QMetaType::QVariantList) {
            reply.error(QStringLiteral("invalid-argument"), QStringLiteral("rows must be a list"));
            return;
        }
        std::vector<std::string> ids;
        // Entries that are not strings are skipped without an error: "a", 3, "b" passes on a and
        // b.
        for (const QVariant& row : rows.toList()) {
            if (row.typeId() == QMetaType::QString) ids.push_back(row.toString().toStdString());
        }
        m_backend.setBlocked(ids);
        reply.success();
    } else if (method == QLatin1String("update")) {
        m_backend.update();
        reply.success();
    } else if (method == QLatin1String("alert")) {
        showAlert(argument.toMap());
        reply.success();
    } else {
        reply.notImplemented();
    }
}

void FilterNativeSide::showAlert(const QVariantMap& alert) {
    std::function<void()> openSettings;
    const std::optional<std::string> url = m_backend.settingsUrl();
    // Without the request, an address or an opener, openSettings stays empty, which tells the
    // presenter to offer no button. The callback copies the opener pointer and the address, so it
    // does not depend on this object.
    if (alert.value(QStringLiteral("opensSettings")).toBool() && url && m_opener) {
        openSettings = [opener = m_opener, address = *url] { opener->open(address, [](bool) {}); };
    }
    m_presentAlert(alert.value(QStringLiteral("title")).toString(),
                   alert.value(QStringLiteral("message")).toString(), std::move(openSettings));
}

}  // namespace tovrel
