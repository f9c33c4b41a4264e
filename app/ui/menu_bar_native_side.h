#pragma once

#include <QObject>
#include <QPointer>

#include <optional>

#include "app/ui/meter_picture.h"

class QSystemTrayIcon;

namespace tovrel {

class MethodChannel;
class MethodReply;
class MeterPopup;

// The native side of "tovrel/menubar" on every system: a tray icon that draws the six slots of
// the latest payload, with its sentence as the tooltip, and a pop-up on a click that draws the
// whole payload and offers "Settings…", which sends "openSettings". The icon and the pop-up
// are redrawn only when a payload differs from the last; a payload that cannot be drawn is
// answered with an error and leaves the last one shown. Other calls are not implemented.
// Build it only where `available()`; `channel` (the native end) must outlive it.
class MenuBarNativeSide : public QObject {
    Q_OBJECT

  public:
    // Whether this desktop shows tray icons.
    static bool available();

    explicit MenuBarNativeSide(MethodChannel& channel, QObject* parent = nullptr);
    ~MenuBarNativeSide() override;

    QSystemTrayIcon& trayIcon() { return *m_tray; }
    MeterPopup& popup() { return *m_popup; }
    // How many times the icon has been drawn.
    int iconDraws() const { return m_iconDraws; }

  private:
    void handle(const QString& method, const QVariant& argument, const MethodReply& reply);
    void show(const MeterPicture& picture);

    MethodChannel& m_channel;
    QSystemTrayIcon* m_tray;
    MeterPopup* m_popup;  // owned here: a top-level widget has no QObject parent
    std::optional<MeterPicture> m_shown;
    int m_iconDraws = 0;
};

}  // namespace tovrel
