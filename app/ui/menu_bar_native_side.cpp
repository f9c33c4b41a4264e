/*
 * Shows the traffic meter in the system tray, driven by "update" calls arriving on a method
 * channel. Each accepted picture supplies the tray icon, the tooltip and the popup's content
 * together, and the popup's settings callback sends "openSettings" back over the same channel. The
 * channel must outlive this object, which installs its handler on construction and removes it on
 * destruction.
 */
#include "app/ui/menu_bar_native_side.h"

#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>

#include "app/platform/channel/method_channel.h"
#include "app/ui/meter_icon.h"
#include "app/ui/meter_popup.h"

namespace tovrel {
namespace {

// Each size a tray commonly asks for, drawn for itself rather than scaled.
constexpr int kIconSides[] = {16, 22, 24, 32, 44, 64};

}  // namespace

bool MenuBarNativeSide::available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

MenuBarNativeSide::MenuBarNativeSide(MethodChannel& channel, QObject* parent)
    : QObject(parent),
      m_channel(channel),
      m_tray(new QSystemTrayIcon(this)),
      m_popup(new MeterPopup([this] { m_channel.invokeMethod(QStringLiteral("openSettings")); })) {
    m_tray->setToolTip(QStringLiteral("Tovrel"));
    // Trigger and Context both toggle the popup; other reasons, such as a double or middle click,
    // are ignored.
    connect(m_tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::Context) {
                    return;
                }
                if (m_popup->isVisible()) {
                    m_popup->hide();
                } else {
                    m_popup->popUpAt(m_tray->geometry());
                }
            });
    channel.setMethodCallHandler([this](const QString& method, const QVariant& argument,
                                        MethodReply reply) { handle(method, argument, reply); });
}

MenuBarNativeSide::~MenuBarNativeSide() {
    // The handler captures `this`, so it is removed before anything it uses goes away. The popup
    // was created without a parent and is deleted by hand; the tray icon is a child and goes with
    // this object.
    m_channel.setMethodCallHandler({});
    delete m_popup;
}

// Every path answers the reply exactly once. An undecodable picture is refused and leaves the
// meter as it was.
void MenuBarNativeSide::handle(const QString& method, const QVariant& argument,
                               const MethodReply& reply) {
    if (method != QLatin1String("update")) {
        reply.notImplemented();
        return;
    }
    const std::optional<MeterPicture> picture = MeterPicture::of(argument);
    if (!picture) {
        reply.error(QStringLiteral("bad-payload"), QStringLiteral("The meter cannot draw this"));
        return;
    }
    // A repeat of the picture on show skips the redraw but still counts as success.
    if (picture != m_shown) show(*picture);
    reply.success();
}

void MenuBarNativeSide::show(const MeterPicture& picture) {
    m_shown = picture;
    ++m_iconDraws;
    QIcon icon;
    for (int side : kIconSides) icon.addPixmap(QPixmap::fromImage(meterIcon(picture, side)));
    m_tray->setIcon(icon);
    m_tray->setToolTip(picture.sentence.isEmpty() ? QStringLiteral("Tovrel") : picture.sentence);
    // The tray item stays hidden until the first picture, so it appears with its icon already set.
    if (!m_tray->isVisible()) m_tray->show();
    m_popup->setPicture(picture);
}

}  // namespace tovrel
