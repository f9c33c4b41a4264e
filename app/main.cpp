/*
 * Starts the application: platform services, settings, then the window, and finally the Qt event
 * loop. The QApplication comes first because widgets and applicationDirPath() need it, and locals
 * are destroyed in reverse, so `app` goes before `platform`.
 */
#include <QApplication>

#include "app/platform_setup.h"
#include "app/tovrel_app.h"
#include "app/ui/main_window.h"
#include "assets/assets.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    tovrel::initAssets();
    tovrel::PlatformSetup platform(QCoreApplication::applicationDirPath().toStdString());
    tovrel::SettingsStore settings = tovrel::SettingsStore::load(platform.settingsFile());
    tovrel::TovrelApp app(settings, platform.sessionSetup(settings),
                          platform.windowSetup(settings));
    platform.attachWindow(app.window());
    app.show();
    return QApplication::exec();
}
