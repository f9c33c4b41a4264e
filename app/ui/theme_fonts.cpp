/*
 * Registers font files from the application's resources with Qt once per process, and builds fonts
 * whose point size is worked back from a pixel size through the primary screen's dpi. themeFont
 * does not trigger the registration, so loadBundledFonts has to run first for the bundled families
 * to be found.
 */
#include "app/ui/theme_fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

#include "assets/assets.h"

namespace tovrel {

bool loadBundledFonts() {
    // Runs on the first call alone; later calls return that first result, even a failure, without
    // trying again.
    static const bool loaded = [] {
        initAssets();
        const QStringList files = {
            QStringLiteral(":/assets/fonts/Roboto-Regular.ttf"),
            QStringLiteral(":/assets/fonts/Roboto-Medium.ttf"),
            QStringLiteral(":/assets/fonts/Roboto-Bold.ttf"),
            QStringLiteral(":/assets/fonts/BarlowSemiCondensed-Regular.ttf"),
            QStringLiteral(":/assets/fonts/BarlowSemiCondensed-Medium.ttf"),
            QStringLiteral(":/assets/fonts/BarlowSemiCondensed-SemiBold.ttf"),
        };
        bool all = true;
        for (const QString& file : files) {
            // A negative id means failure. The loop carries on, so one bad file does not cost the
            // others.
            if (QFontDatabase::addApplicationFont(file) < 0) {
                qWarning("could not register the font %s", qUtf8Printable(file));
                all = false;
            }
        }
        return all;
    }();
    return loaded;
}

QFont themeFont(double size, int weight, const QString& family) {
    QFont font(family);
    double dpi = 96;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        dpi = screen->logicalDotsPerInchY();
    }
    // A point is 1/72 inch: at 96 dpi a size of 16 becomes 12 points, which Qt draws 16 pixels
    // high.
    font.setPointSizeF(size * 72.0 / dpi);
    font.setWeight(static_cast<QFont::Weight>(weight));
    // Hinting would snap the glyphs to Linux's pixel grid and change the widths.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

}  // namespace tovrel
