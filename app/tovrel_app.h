#pragma once

#include <QObject>

#include <memory>

#include "app/settings/settings_store.h"
#include "app/ui/theme_host.h"

namespace tovrel {

class MainWindow;
struct MainWindowSetup;

// The application root: holds the settings store, owns the main window and its theme. The
// theme follows the settings' theme mode and, in system mode, the system's light or dark
// appearance as it changes; the theme host animates each change over 200 ms. `store` must
// outlive the root.
class TovrelApp : public QObject {
    Q_OBJECT

  public:
    TovrelApp(SettingsStore& store, MainWindowSetup setup, QObject* parent = nullptr);
    ~TovrelApp() override;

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
    std::unique_ptr<MainWindow> m_window;
};

}  // namespace tovrel
