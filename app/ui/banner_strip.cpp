/*
 * Builds horizontal message bars from a small painted icon, a wrapped text label and buttons. Both
 * bar widgets do their work in the constructor: they pick colours from the theme, lay out their
 * children and keep just the fill, which the paint handler draws behind the children. The theme is
 * not kept, so showing other colours or another text takes a new widget. Clicks leave through the
 * callbacks handed in; a bar neither hides nor deletes itself, so that is up to whoever owns it.
 */
#include "app/ui/banner_strip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include "app/ui/clickable.h"
#include "app/ui/cross_button.h"
#include "app/ui/theme_fonts.h"
#include "app/ui/tovrel_theme_data.h"
#include "app/ui/values/tovrel_theme.h"

namespace tovrel {
namespace {

enum class Glyph { warning, check, download, info };

// A small line icon drawn in one colour; `size` is its side in pixels.
class GlyphView : public QWidget {
  public:
    // The colour is fixed here and the painting scales with the side, so the same shapes serve
    // other sizes.
    GlyphView(Glyph glyph, QColor colour, int size, QWidget* parent = nullptr)
        : QWidget(parent), m_glyph(glyph), m_colour(colour) {
        setFixedSize(size, size);
        // The icon is decoration: mouse events over it go to the strip underneath instead of
        // stopping here.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double s = width();
        // The stroke is a tenth of the side but at least 1.3 pixels, so icons under 13 pixels keep
        // a visible line. At side 15 it is 1.5.
        QPen pen(m_colour, std::max(1.3, s / 10.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // The inset leaves room for half the stroke outside the circle. At side 15 the box starts
        // at 1.2 and the stroke reaches out 0.75, so its edge lies at 0.45, still inside the
        // widget.
        const QRectF box(s * 0.08, s * 0.08, s * 0.84, s * 0.84);
        switch (m_glyph) {
            case Glyph::warning: {
                QPainterPath triangle;
                triangle.moveTo(s * 0.5, s * 0.1);
                triangle.lineTo(s * 0.94, s * 0.88);
                triangle.lineTo(s * 0.06, s * 0.88);
                triangle.closeSubpath();
                p.drawPath(triangle);
                p.drawLine(QPointF(s * 0.5, s * 0.4), QPointF(s * 0.5, s * 0.6));
                // With the round cap set above, a single point comes out as a dot as wide as the
                // stroke.
                p.drawPoint(QPointF(s * 0.5, s * 0.74));
                break;
            }
            case Glyph::check:
                p.drawEllipse(box);
                p.drawPolyline(QPolygonF({QPointF(s * 0.3, s * 0.52), QPointF(s * 0.44, s * 0.66),
                                          QPointF(s * 0.7, s * 0.38)}));
                break;
            case Glyph::download:
                p.drawLine(QPointF(s * 0.5, s * 0.1), QPointF(s * 0.5, s * 0.66));
                p.drawPolyline(QPolygonF({QPointF(s * 0.28, s * 0.45), QPointF(s * 0.5, s * 0.67),
                                          QPointF(s * 0.72, s * 0.45)}));
                p.drawLine(QPointF(s * 0.14, s * 0.88), QPointF(s * 0.86, s * 0.88));
                break;
            case Glyph::info:
                p.drawEllipse(box);
                p.drawLine(QPointF(s * 0.5, s * 0.46), QPointF(s * 0.5, s * 0.72));
                p.drawPoint(QPointF(s * 0.5, s * 0.31));
                break;
        }
    }

  private:
    Glyph m_glyph;
    QColor m_colour;
};

// Makes the text part that both bars share. Word wrap lets a long message grow in height instead
// of forcing the window wider, and the text can be selected with the mouse for copying. The parent
// owns the label.
QLabel* messageLabel(const QString& text, QColor colour, QWidget* parent) {
    auto* label = new QLabel(parent);
    // The sentences carry app names and addresses from outside; markup in them is text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    // The theme's 12, as every other text: a plain 12 points is a third larger on Linux.
    label->setFont(themeFont(12));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

void fillRounded(QWidget* widget, QColor fill) {
    QPainter p(widget);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRect(widget->rect());
}

}  // namespace

Argb TovrelTheme::*bannerIconRole(const Banner& banner) {
    // A warning's icon is in the warning colour whichever icon it is.
    if (banner.warning) return &TovrelTheme::accentOut;
    if (banner.icon) return &TovrelTheme::textFaint;
    return &TovrelTheme::accentIn;
}

BannerStrip::BannerStrip(const Banner& banner, const TovrelTheme& theme,
                         std::function<void()> onAction, std::function<void()> onDismiss,
                         QWidget* parent)
    : QWidget(parent), m_fill(qColor(banner.warning ? theme.warningFill : theme.noticeFill)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 8, 8, 8);
    // With no general spacing, the gaps between parts are the explicit ones added below, so
    // leaving out the action leaves out its gaps too.
    row->setSpacing(0);

    // The shape and the colour are chosen separately. A banner's own icon replaces the default
    // shape even on a warning, while `bannerIconRole` still gives it the warning colour: a warning
    // with the download icon shows the download arrow in `accentOut`. An icon other than download
    // is drawn as info.
    Glyph glyph = banner.warning ? Glyph::warning : Glyph::check;
    if (banner.icon) glyph = *banner.icon == BannerIcon::download ? Glyph::download : Glyph::info;
    const Argb glyphColour = theme.*bannerIconRole(banner);
    row->addWidget(new GlyphView(glyph, qColor(glyphColour), 15, this));
    row->addSpacing(8);

    const QColor textColour = qColor(banner.warning ? theme.accentOut : theme.noticeText);
    // The stretch of 1 gives the message all spare width, which keeps the action and the cross at
    // the right edge.
    row->addWidget(messageLabel(QString::fromStdString(banner.text), textColour, this), 1);

    // The button needs both a label and a callback; with either one absent it is not built. The
    // test must come before the callback is moved into the click handler, since the moved-from
    // function may no longer be called.
    if (banner.actionLabel && onAction) {
        auto* action = new QPushButton(QString::fromStdString(*banner.actionLabel), this);
        action->setFixedHeight(24);
        // The form with alpha keeps a translucent theme colour translucent in the style sheet.
        const QString accent = qColor(theme.accentOut).name(QColor::HexArgb);
        action->setStyleSheet(
            QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 6px;"
                           " color: %1; background: transparent; padding: 0 12px; }")
                .arg(accent));
        action->setFont(themeFont(12, QFont::DemiBold));
        setClickable(*action);
        connect(action, &QPushButton::clicked, this,
                [onAction = std::move(onAction)] { onAction(); });
        row->addSpacing(8);
        row->addWidget(action);
        row->addSpacing(6);
    }

    CrossButton::Look look;
    look.area = 22;
    look.crossSize = 14;
    look.toolTip = QStringLiteral("Dismiss");
    look.accessibleName = QStringLiteral("Dismiss");
    // The cross is there on each banner, even without a dismiss callback; a click then calls
    // nothing.
    auto* dismiss = new CrossButton(
        look,
        [onDismiss = std::move(onDismiss)] {
            if (onDismiss) onDismiss();
        },
        this);
    row->addWidget(dismiss);
}

void BannerStrip::paintEvent(QPaintEvent*) { fillRounded(this, m_fill); }

StatusLine::StatusLine(const QString& text, const TovrelTheme& theme, QWidget* parent)
    : QWidget(parent), m_fill(qColor(theme.warningFill)) {
    auto* row = new QHBoxLayout(this);
    // Both side margins are 18 here, as no button sits at the right edge.
    row->setContentsMargins(18, 8, 18, 8);
    row->addWidget(messageLabel(text, qColor(theme.accentOut), this));
}

void StatusLine::paintEvent(QPaintEvent*) { fillRounded(this, m_fill); }

}  // namespace tovrel
