#pragma once

#include <QObject>
#include <QVariantAnimation>

#include <memory>

#include "app/model/tovrel_theme.h"
#include "app/settings/settings_store.h"

namespace tovrel {

class MainWindow;
struct MainWindowSetup;

// The application root: holds the settings store, owns the main window and gives it the
// theme. The theme follows the settings' theme mode and, in system mode, the system's light or
// dark appearance as it changes; each change of look animates over 200 ms through
// `TovrelTheme::lerp`. `store` must outlive the root.
class TovrelApp : public QObject {
    Q_OBJECT

public:
    TovrelApp(SettingsStore& store, MainWindowSetup setup, QObject* parent = nullptr);
    ~TovrelApp() override;

    MainWindow& window() const { return *m_window; }
    void show();

    // The look the theme mode asks for now, given whether the system appearance is dark.
    static const TovrelTheme& themeFor(ThemeMode mode, bool systemDark);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followTheme();
    static bool systemIsDark();

    SettingsStore& m_store;
    SettingsStore::ListenerId m_listener = 0;
    std::unique_ptr<MainWindow> m_window;
    const TovrelTheme* m_target = nullptr;
    TovrelTheme m_shown;
    TovrelTheme m_from;
    QVariantAnimation m_themeAnimation;
};

}  // namespace tovrel
