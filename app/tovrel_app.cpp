#include "app/tovrel_app.h"

#include <QApplication>
#include <QEvent>
#include <QLocale>
#include <QPalette>

#include "app/ui/main_window.h"

namespace tovrel {
namespace {

constexpr int kThemeChangeMs = 200;

}  // namespace

TovrelApp::TovrelApp(SettingsStore& store, MainWindowSetup setup, QObject* parent)
    : QObject(parent), m_store(store) {
    QApplication::setApplicationName(QStringLiteral("Tovrel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tovrel"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    m_target = &themeFor(m_store.settings().themeMode, systemIsDark());
    m_shown = *m_target;
    m_from = *m_target;

    m_window = std::make_unique<MainWindow>(std::move(setup));
    m_window->setTheme(m_shown);

    m_themeAnimation.setDuration(kThemeChangeMs);
    m_themeAnimation.setStartValue(0.0);
    m_themeAnimation.setEndValue(1.0);
    connect(&m_themeAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& t) {
        m_shown = m_from.lerp(m_target, t.toDouble());
        m_window->setTheme(m_shown);
    });

    m_listener = m_store.addListener([this](const Settings&) { followTheme(); });
    // Palette and theme changes of the system reach every top-level window.
    m_window->installEventFilter(this);
}

TovrelApp::~TovrelApp() {
    m_store.removeListener(m_listener);
    m_themeAnimation.stop();
    m_window.reset();
}

void TovrelApp::show() {
    m_window->resize(1440, 900);
    m_window->show();
}

const TovrelTheme& TovrelApp::themeFor(ThemeMode mode, bool systemDark) {
    switch (mode) {
        case ThemeMode::light: return TovrelTheme::light();
        case ThemeMode::dark: return TovrelTheme::dark();
        case ThemeMode::system: break;
    }
    return systemDark ? TovrelTheme::dark() : TovrelTheme::light();
}

bool TovrelApp::systemIsDark() {
    // Qt 6.4 has no colour-scheme query; the system palette's window colour tells the same.
    // The application never sets a palette of its own, so this is the system's.
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return window.lightness() < 128;
}

void TovrelApp::followTheme() {
    const TovrelTheme& target = themeFor(m_store.settings().themeMode, systemIsDark());
    if (&target == m_target) return;
    m_target = &target;
    m_from = m_shown;  // a change during a change starts from what is on screen
    m_themeAnimation.stop();
    m_themeAnimation.start();
}

bool TovrelApp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window.get() && (event->type() == QEvent::ApplicationPaletteChange ||
                            event->type() == QEvent::ThemeChange)) {
        followTheme();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tovrel
