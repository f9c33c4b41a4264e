#pragma once

#include <QObject>

#include <memory>

#include "app/settings/settings_store.h"
#include "app/ui/theme_host.h"

namespace tovrel {

class MainWindow;
class TrafficSession;
struct MainWindowSetup;
struct TrafficSessionSetup;

// The application root: holds the settings store, owns the traffic session, the main window
// that observes it and the window's theme. The session is made before the window and released
// after it. The theme follows the settings' theme mode and, in system mode, the system's light
// or dark appearance as it changes; the theme host animates each change over 200 ms. `store`
// must outlive the root.
class TovrelApp : public QObject {
    Q_OBJECT

  public:
    TovrelApp(SettingsStore& store, TrafficSessionSetup sessionSetup, MainWindowSetup windowSetup,
              QObject* parent = nullptr);
    ~TovrelApp() override;

    TrafficSession& session() const { return *m_session; }
    MainWindow& window() const { return *m_window; }
    const ThemeHost& theme() const { return m_theme; }
    void show();

    // The brightness the theme mode asks for, given whether the system appearance is dark.
    static Brightness brightnessFor(ThemeMode mode, bool systemDark);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void followTheme();
    static bool systemIsDark();

    SettingsStore& m_store;
    SettingsStore::ListenerId m_listener = 0;
    ThemeHost m_theme;
    std::unique_ptr<TrafficSession> m_session;
    std::unique_ptr<MainWindow> m_window;
};

}  // namespace tovrel
