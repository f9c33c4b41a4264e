#pragma once

#include <QWidget>

#include <functional>

#include "app/ui/state/window_banners.h"
#include "app/ui/values/tovrel_theme.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace tovrel {

// The theme role of a strip's leading icon: the warning colour for a warning, faint for a
// notice's own icon, the positive colour for the plain check.
Argb TovrelTheme::*bannerIconRole(const Banner& banner);

// One banner under the toolbar (`_Strip`): a leading icon, the message, an optional outlined
// action and a dismiss cross. A warning strip is drawn in the warning colours, any other in
// the notice colours. The window builds a new strip for every banner it shows.
class BannerStrip : public QWidget {
    Q_OBJECT

  public:
    BannerStrip(const Banner& banner, const TovrelTheme& theme, std::function<void()> onAction,
                std::function<void()> onDismiss, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor m_fill;
};

// The status line: a full-width warning bar with the notice and no controls. It stays until
// the notice is cleared.
class StatusLine : public QWidget {
    Q_OBJECT

  public:
    StatusLine(const QString& text, const TovrelTheme& theme, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor m_fill;
};

}  // namespace tovrel
