#include "app/tovrel_app.h"

#include <QApplication>
#include <QEvent>
#include <QLocale>
#include <QPalette>

#include "app/session/traffic_session.h"
#include "app/ui/main_window.h"
#include "app/ui/theme_fonts.h"

namespace tovrel {
namespace {

// The fonts must be in place before the theme host sets the application font.
Brightness initialBrightness(ThemeMode mode, bool systemDark) {
    loadBundledFonts();
    return TovrelApp::brightnessFor(mode, systemDark);
}

}  // namespace

TovrelApp::TovrelApp(SettingsStore& store, TrafficSessionSetup sessionSetup,
                     MainWindowSetup windowSetup, QObject* parent)
    : QObject(parent),
      m_store(store),
      m_theme(initialBrightness(store.settings().themeMode, systemIsDark())) {
    QApplication::setApplicationName(QStringLiteral("Tovrel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tovrel"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    m_session = std::make_unique<TrafficSession>(std::move(sessionSetup));
    m_window = std::make_unique<MainWindow>(*m_session, std::move(windowSetup));
    m_theme.attach(*m_window);
    m_window->setTheme(m_theme.theme());
    connect(&m_theme, &ThemeHost::changed, this, [this] { m_window->setTheme(m_theme.theme()); });

    m_listener = m_store.addListener([this](const Settings&) { followTheme(); });
    // The system's appearance changes reach every top-level window as a theme change.
    m_window->installEventFilter(this);
}

TovrelApp::~TovrelApp() {
    m_store.removeListener(m_listener);
    m_window.reset();
    m_session.reset();
}

void TovrelApp::show() {
    m_window->resize(1440, 900);
    m_window->show();
}

Brightness TovrelApp::brightnessFor(ThemeMode mode, bool systemDark) {
    switch (mode) {
        case ThemeMode::light:
            return Brightness::light;
        case ThemeMode::dark:
            return Brightness::dark;
        case ThemeMode::system:
            break;
    }
    return systemDark ? Brightness::dark : Brightness::light;
}

bool TovrelApp::systemIsDark() {
    // Qt 6.4 cannot be asked for the colour scheme; the platform's own palette tells it. The
    // theme host sets the application palette, so the platform's shows only with that reset.
    const QPalette shown = QGuiApplication::palette();
    QGuiApplication::setPalette(QPalette());
    const bool dark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    QGuiApplication::setPalette(shown);
    return dark;
}

void TovrelApp::followTheme() {
    m_theme.setBrightness(brightnessFor(m_store.settings().themeMode, systemIsDark()));
}

bool TovrelApp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window.get() && event->type() == QEvent::ThemeChange) followTheme();
    return QObject::eventFilter(watched, event);
}

}  // namespace tovrel
