#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

class QWidget;

namespace tovrel {

class FilterBackend;
class MethodChannel;
class MethodReply;
class UrlOpener;

// The native side of "tovrel/filter", in Qt on every system: "state", "install", "enable" and
// "disable" answer the backend's status map, "setBlocked" and "update" pass on to it, and
// "alert" shows a dialog with the title and the message, with a button that opens the system's
// settings for the filter when the alert asks for it and the system has such a place. The
// backend's later changes are pushed as "state". `channel` (the native end), `backend` and
// `opener` must outlive this object.
class FilterNativeSide : public QObject {
    Q_OBJECT

  public:
    // Shows an alert; `openSettings` is empty when the dialog offers no settings button.
    using AlertPresenter = std::function<void(const QString& title, const QString& message,
                                              std::function<void()> openSettings)>;

    FilterNativeSide(MethodChannel& channel, FilterBackend& backend, UrlOpener* opener,
                     QWidget* dialogParent, QObject* parent = nullptr);
    ~FilterNativeSide() override;

    void setAlertPresenter(AlertPresenter presenter) { m_presentAlert = std::move(presenter); }

  private:
    void handle(const QString& method, const QVariant& argument, const MethodReply& reply);
    void showAlert(const QVariantMap& alert);

    MethodChannel& m_channel;
    FilterBackend& m_backend;
    UrlOpener* m_opener;
    QPointer<QWidget> m_dialogParent;
    AlertPresenter m_presentAlert;
};

}  // namespace tovrel
