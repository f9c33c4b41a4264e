/*
 * Lays out and paints a strip with a caption and the period menu at the left and a count at the
 * right. New inputs are handed on to the menu and the count, and then the children are placed
 * again, because a changed text changes a size hint. The children are positioned by hand without a
 * Qt layout, so a resize has to run the same placement. Label colours are set at construction and
 * again when the palette changes.
 */
#include "app/ui/period_bar.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

#include "app/ui/delayed_tool_tip.h"
#include "app/ui/period_menu.h"
#include "app/ui/state/list_texts.h"
#include "app/ui/theme_fonts.h"
#include "app/ui/theme_host.h"
#include "app/ui/tovrel_theme_data.h"

namespace tovrel {
namespace {

constexpr int kInset = 14;
constexpr int kGap = 8;

QLabel* faintLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(themeFont(11));
    return label;
}

}  // namespace

PeriodBar::PeriodBar(std::function<void(Period)> onPeriod, std::function<void()> onExport,
                     QWidget* parent)
    : QWidget(parent),
      m_showing(faintLabel(QStringLiteral("Showing"), this)),
      m_menu(new PeriodMenu(std::move(onPeriod), std::move(onExport), this)),
      m_count(faintLabel({}, this)) {
    setObjectName(QStringLiteral("period-bar"));
    m_count->setObjectName(QStringLiteral("hidden-count"));
    new DelayedToolTip(*m_count, 400);
    applyTheme();
    // Default inputs settle the menu, the count's visibility and the positions before the owner's
    // first call.
    setInputs({});
}

void PeriodBar::setInputs(const PeriodBarInputs& inputs) {
    m_inputs = inputs;
    m_menu->setInputs({inputs.period, inputs.heldMs});
    // No text means that the count is hidden; its old text and tooltip stay in place unseen.
    const auto count = hiddenCountText(inputs.shown, inputs.total);
    m_count->setVisible(count.has_value());
    if (count) {
        m_count->setText(QString::fromStdString(*count));
        m_count->setToolTip(QString::fromStdString(
            hiddenToolTip(inputs.shown, inputs.total, inputs.search, inputs.filterActive)));
    }
    relayout();
}

void PeriodBar::relayout() {
    const int h = height() - 1;  // above the hairline
    const auto place = [h](QWidget* widget, int x) {
        const QSize size = widget->sizeHint();
        widget->setGeometry(x, (h - size.height()) / 2, size.width(), size.height());
        return x + size.width();
    };
    const int afterShowing = place(m_showing, kInset) + kGap;
    place(m_menu, afterShowing);
    // Anchored by its right edge, so a longer count grows leftwards: in a bar 400 wide, a hint 50
    // wide starts at 400 - 14 - 50 = 336.
    const QSize count = m_count->sizeHint();
    m_count->setGeometry(width() - kInset - count.width(), (h - count.height()) / 2, count.width(),
                         count.height());
}

void PeriodBar::applyTheme() {
    const TovrelTheme theme = tovrelThemeOf(this);
    for (QLabel* label : {m_showing, m_count}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, qColor(theme.textFaint));
        label->setPalette(palette);
    }
}

void PeriodBar::changeEvent(QEvent* event) {
    // applyTheme sets the palettes of the labels, not of this widget, so it does not trigger this
    // branch again.
    if (event->type() == QEvent::PaletteChange) applyTheme();
    QWidget::changeEvent(event);
}

void PeriodBar::resizeEvent(QResizeEvent*) { relayout(); }

void PeriodBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(QRect(0, height() - 1, width(), 1), qColor(tovrelThemeOf(this).hairline));
}

}  // namespace tovrel
