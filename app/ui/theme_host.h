#pragma once

#include <QObject>
#include <QVariantAnimation>

#include "app/ui/tovrel_theme_data.h"
#include "app/ui/values/tovrel_theme.h"

class QWidget;

namespace tovrel {

// The current theme of the application. The application root owns one, attaches it to the main
// window and sets its brightness; views find it through tovrelThemeOf. A change of brightness
// animates for 200 milliseconds, during which the theme is the lerp between the two records; the
// application palette follows every step, so every widget repaints.
class ThemeHost : public QObject {
    Q_OBJECT

  public:
    static constexpr int kAnimationMs = 200;

    // The first host made becomes the application's. Each host sets the application's style
    // (Fusion), font and palette.
    explicit ThemeHost(Brightness initial, QObject* parent = nullptr);
    ~ThemeHost() override;

    // The theme now, part way through an animation while one runs.
    const TovrelTheme& theme() const { return m_theme; }
    // The brightness being shown or animated to.
    Brightness brightness() const { return m_brightness; }

    // Switches to the theme of `brightness`, animated unless `animate` is false. Asking for the
    // brightness already shown does nothing.
    void setBrightness(Brightness brightness, bool animate = true);

    // Makes this host the theme of `root` and everything inside it. `root` must not outlive it.
    void attach(QWidget& root);
    // The host attached to `widget` or one of its ancestors, else the application's first host.
    static ThemeHost* of(const QWidget* widget);

  signals:
    void changed();

  private:
    void show(const TovrelTheme& theme);

    Brightness m_brightness;
    TovrelTheme m_theme;
    TovrelTheme m_from;
    QVariantAnimation m_animation;
};

// `TovrelTheme.of`: the theme of the host attached above `widget`; without one, the light record
// when the widget's palette is light, else the dark record.
TovrelTheme tovrelThemeOf(const QWidget* widget);

}  // namespace tovrel
