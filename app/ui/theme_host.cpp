/*
 * Holds the current theme, blends it towards a target record while an animation runs, and pushes
 * each step into the application's palette before telling listeners. setBrightness picks the
 * target, each animation step passes a blend to show, and show stores and publishes it. Widgets
 * find their host through a property on themselves or an ancestor, then through one on the
 * application object, which the first host claims and gives up when destroyed.
 */
#include "app/ui/theme_host.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QToolTip>
#include <QWidget>

namespace tovrel {
namespace {

constexpr char kHostProperty[] = "tovrelThemeHost";

const TovrelTheme& recordFor(Brightness brightness) {
    return brightness == Brightness::light ? TovrelTheme::light() : TovrelTheme::dark();
}

}  // namespace

ThemeHost::ThemeHost(Brightness initial, QObject* parent)
    : QObject(parent), m_brightness(initial), m_theme(recordFor(initial)), m_from(m_theme) {
    m_animation.setDuration(kAnimationMs);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // Blends from the fixed m_from, since show overwrites m_theme at each step and blending
        // from that would compound the steps.
        show(m_from.lerp(&recordFor(m_brightness), value.toDouble()));
    });
    QCoreApplication* app = QCoreApplication::instance();
    // An unset property reads as a null pointer, so a later host leaves an earlier claim alone.
    if (app != nullptr && app->property(kHostProperty).value<QObject*>() == nullptr) {
        app->setProperty(kHostProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    }
    // The cast fails under a plain QCoreApplication, which has no style or font to set.
    if (qobject_cast<QApplication*>(app) != nullptr) {
        // Fusion draws the few stock controls (scroll bars, dialogs) from the palette alone, so
        // they match the theme and look the same on every system.
        if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
            QApplication::setStyle(fusion);
        }
        QApplication::setFont(tovrelThemeData(initial).font);
    }
    show(m_theme);
}

ThemeHost::~ThemeHost() {
    QCoreApplication* app = QCoreApplication::instance();
    // A host that never claimed the application must not clear another's claim.
    if (app != nullptr && app->property(kHostProperty).value<QObject*>() == this) {
        app->setProperty(kHostProperty, QVariant());
    }
}

void ThemeHost::setBrightness(Brightness brightness, bool animate) {
    // m_brightness is the target, so asking again for it halfway through lets the animation run
    // on.
    if (brightness == m_brightness) return;
    m_brightness = brightness;
    // A running animation would overwrite a theme set at once, and start() does nothing on one
    // that is already running.
    m_animation.stop();
    if (!animate) {
        show(recordFor(brightness));
        return;
    }
    // From wherever a running animation had got to.
    m_from = m_theme;
    m_animation.start();
}

void ThemeHost::attach(QWidget& root) {
    root.setProperty(kHostProperty, QVariant::fromValue(static_cast<QObject*>(this)));
}

ThemeHost* ThemeHost::of(const QWidget* widget) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const QVariant host = w->property(kHostProperty);
        // The nearest property ends the walk, so an inner host wins over an outer one.
        if (host.isValid()) return qobject_cast<ThemeHost*>(host.value<QObject*>());
    }
    const QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return nullptr;
    return qobject_cast<ThemeHost*>(app->property(kHostProperty).value<QObject*>());
}

void ThemeHost::show(const TovrelTheme& theme) {
    m_theme = theme;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        const QPalette palette = paletteFor(theme);
        // Set before the signal, so slots connected to it already find the new palette. Tool tips
        // keep a palette of their own.
        QApplication::setPalette(palette);
        QToolTip::setPalette(palette);
    }
    emit changed();
}

TovrelTheme tovrelThemeOf(const QWidget* widget) {
    if (const ThemeHost* host = ThemeHost::of(widget)) return host->theme();
    // Lightness runs from 0 to 255, so 128 splits it in half. No widget counts as light.
    const bool light =
        widget == nullptr || widget->palette().color(QPalette::Window).lightness() >= 128;
    return light ? TovrelTheme::light() : TovrelTheme::dark();
}

}  // namespace tovrel
