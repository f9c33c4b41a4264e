/*
 * Checks that the bundled fonts load as real families, that a widget finds its theme, and that the
 * asset files are readable from the Qt resources. Each test calls ensureWidgetApp first, because
 * Qt's font database and widgets need an application object.
 */
#include "app/ui/theme_host.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QWidget>

#include "app/ui/theme_fonts.h"
#include "assets/assets.h"
#include "widget_test_app.h"

namespace tovrel {
namespace {

TEST(Theme, BundledFontsFormTheirFamilies) {
    ensureWidgetApp();
    ASSERT_TRUE(loadBundledFonts());
    // Every weight of the label font must sit in one family, or weight 600 would be the regular
    // face made bold by the renderer.
    const QStringList styles = QFontDatabase::styles(kMapLabelFontFamily);
    EXPECT_TRUE(styles.contains(QStringLiteral("SemiBold"))) << styles.join(", ").toStdString();
    // QFontInfo reports the font that was really matched, not the one asked for, so a substituted
    // face shows up here.
    EXPECT_EQ(QFontInfo(themeFont(10, 600, kMapLabelFontFamily)).styleName(),
              QLatin1String("SemiBold"));
    EXPECT_EQ(QFontInfo(themeFont(13)).family(), kUiFontFamily);
}

TEST(Theme, WidgetsFindTheHostAboveThemOrFallBackOnTheirPalette) {
    ensureWidgetApp();
    QWidget plain;
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x11, 0x1D, 0x2A));
    plain.setPalette(dark);
    // No host sits above this widget, so its dark window colour alone decides the theme.
    EXPECT_EQ(tovrelThemeOf(&plain), TovrelTheme::dark());
    EXPECT_EQ(tovrelThemeOf(nullptr), TovrelTheme::light());

    ThemeHost host(Brightness::light);
    QWidget root;
    // Two levels below the root, so the lookup has to climb past a plain parent. The root owns
    // both widgets.
    QWidget* inner = new QWidget(new QWidget(&root));
    host.attach(root);
    EXPECT_EQ(tovrelThemeOf(inner), TovrelTheme::light());

    int changes = 0;
    QObject::connect(&host, &ThemeHost::changed, &host, [&] { ++changes; });
    host.setBrightness(Brightness::dark, false);
    EXPECT_EQ(tovrelThemeOf(inner), TovrelTheme::dark());
    // The switch also reaches the application palette, not only widgets under the attached root.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), qColor(TovrelTheme::dark().surface));
    EXPECT_EQ(changes, 1);
    host.setBrightness(Brightness::dark);
    EXPECT_EQ(changes, 1) << "asking for the shown brightness does nothing";
}

TEST(Assets, AreCompiledInUnderTheirNames) {
    ensureWidgetApp();
    initAssets();
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/assets/data/operators.json")));
    const struct {
        const char* path;
        QSize size;
    } pictures[] = {
        {":/assets/tovrel/tovrel.png", {38, 34}},
        {":/assets/tovrel/tovrel@2x.png", {75, 68}},
        {":/assets/tovrel/dive.png", {38, 34}},
        {":/assets/tovrel/dive@2x.png", {75, 68}},
    };
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.path);
        // A picture that fails to load is a null image of size 0 by 0, so this catches a missing
        // file too.
        EXPECT_EQ(QImage(QString::fromLatin1(picture.path)).size(), picture.size);
    }
}

}  // namespace
}  // namespace tovrel
