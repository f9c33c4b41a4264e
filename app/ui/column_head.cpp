/*
 * Paints a clickable column title whose weight, colour and alignment are its whole look; the theme
 * is looked up on each paint, so a repaint is enough to pick up a new one.
 */
#include "app/ui/column_head.h"

#include <QPainter>

#include "app/ui/theme_fonts.h"
#include "app/ui/theme_host.h"
#include "app/ui/tovrel_theme_data.h"

namespace tovrel {
namespace {

constexpr int kRightInset = 7;

}  // namespace

ColumnHead::ColumnHead(const QString& key, Qt::Alignment alignment, QWidget* parent)
    : Clickable<QAbstractButton>(parent), m_alignment(alignment) {
    setObjectName(key);
    setFocusPolicy(Qt::NoFocus);
}

void ColumnHead::setLabel(const QString& label, bool active) {
    // Setting the same label and state again returns early, so frequent refreshes cause no
    // repaint.
    if (label == text() && active == m_active) return;
    setText(label);
    setAccessibleName(label);
    m_active = active;
    update();
}

void ColumnHead::paintEvent(QPaintEvent*) {
    const TovrelTheme theme = tovrelThemeOf(this);
    QPainter p(this);
    p.setFont(themeFont(12, m_active ? QFont::DemiBold : QFont::Normal));
    p.setPen(qColor(m_active ? theme.textStrong : theme.textDim));
    QRect box = rect();
    // The inset applies to right-aligned heads alone; a centred one uses the full width.
    if (m_alignment & Qt::AlignRight) box.adjust(0, 0, -kRightInset, 0);
    p.drawText(box, static_cast<int>(m_alignment | Qt::AlignVCenter) | Qt::TextSingleLine, text());
}

}  // namespace tovrel
