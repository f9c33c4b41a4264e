/*
 * Shows a title, a line of text and an optional button, stacked and centred in the widget.
 * setState() fills in the texts and lays out again, as does a resize, because the wrapped heights
 * depend on the width. A click on the button reports the current state's action to the callback.
 * Label colours are set through their palettes and renewed when this widget's palette changes,
 * while the button looks up the theme each time it paints.
 */
#include "app/ui/list_empty_state.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>

#include <cmath>

#include "app/ui/clickable.h"
#include "app/ui/theme_fonts.h"
#include "app/ui/theme_host.h"
#include "app/ui/tovrel_theme_data.h"

namespace tovrel {
namespace {

constexpr int kSideInset = 24;
constexpr int kLineGap = 4;
constexpr int kButtonGap = 12;
constexpr int kButtonHeight = 24;
constexpr int kButtonInset = 12;

// The outlined button under the empty state's text.
class EmptyStateButton : public Clickable<QAbstractButton> {
  public:
    explicit EmptyStateButton(QWidget* parent) : Clickable<QAbstractButton>(parent) {
        setObjectName(QStringLiteral("empty-state-button"));
        setFont(themeFont(11.5));
    }

    QSize sizeHint() const override {
        // Rounded up so the text is not cut: an advance of 70.3 plus 24 of inset gives 95.
        const double width = QFontMetricsF(font()).horizontalAdvance(text()) + 2 * kButtonInset;
        return {static_cast<int>(std::ceil(width)), kButtonHeight};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const TovrelTheme theme = tovrelThemeOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(qColor(theme.controlBorder), 1));
        p.setBrush(qColor(theme.controlFill));
        // A 1 pixel pen is centred on the outline, so half a pixel of inset keeps the stroke
        // inside the widget and on whole pixels.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        p.setPen(qColor(theme.text));
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
};

QLabel* centredLabel(double size, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Plain text keeps markup characters in the label literal, and word wrap lets its height
    // follow from the width in relayout().
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    label->setFont(themeFont(size));
    return label;
}

}  // namespace

ListEmptyState::ListEmptyState(std::function<void(EmptyAction)> onAction, QWidget* parent)
    : QWidget(parent),
      m_title(centredLabel(13, this)),
      m_line(centredLabel(11.5, this)),
      m_button(new EmptyStateButton(this)) {
    setObjectName(QStringLiteral("list-empty-state"));
    m_title->setObjectName(QStringLiteral("empty-state-title"));
    m_line->setObjectName(QStringLiteral("empty-state-line"));
    // The action is read at the click, not when connecting, so later states need no new
    // connection.
    connect(m_button, &QAbstractButton::clicked, this,
            [this, onAction = std::move(onAction)] { onAction(m_state.action); });
    applyTheme();
}

void ListEmptyState::setState(const EmptyState& state) {
    if (state == m_state) return;
    m_state = state;
    m_title->setText(QString::fromStdString(state.title));
    m_line->setText(QString::fromStdString(state.line));
    m_button->setText(QString::fromStdString(state.button));
    // An action of none hides the button; relayout() uses the same test to decide whether to
    // reserve room for it.
    m_button->setVisible(state.action != EmptyAction::none);
    relayout();
}

// Centres the stack vertically. At 300 by 187, with a title of 17 and a line of 30, the total with
// the button is 87 and y starts at 50; without it, 51 and 68. If the stack is taller than the
// widget it starts at 0 and runs out at the bottom.
void ListEmptyState::relayout() {
    const int room = std::max(0, width() - 2 * kSideInset);
    const int title = m_title->heightForWidth(room);
    const int line = m_line->heightForWidth(room);
    const bool button = m_state.action != EmptyAction::none;
    const int total = title + kLineGap + line + (button ? kButtonGap + kButtonHeight : 0);
    int y = std::max(0, (height() - total) / 2);
    m_title->setGeometry(kSideInset, y, room, title);
    y += title + kLineGap;
    m_line->setGeometry(kSideInset, y, room, line);
    y += line + kButtonGap;
    // A long button text is held to the same width as the labels. A hidden button is placed as
    // well, which has no visible effect.
    const int buttonWidth = std::min(room, m_button->sizeHint().width());
    m_button->setGeometry((width() - buttonWidth) / 2, y, buttonWidth, kButtonHeight);
}

void ListEmptyState::applyTheme() {
    const TovrelTheme theme = tovrelThemeOf(this);
    const auto colour = [](QLabel* label, Argb argb) {
        // Changes a copy of the label's palette, so its other colours stay as they are.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, qColor(argb));
        label->setPalette(palette);
    };
    colour(m_title, theme.textDim);
    colour(m_line, theme.textFaint);
}

void ListEmptyState::changeEvent(QEvent* event) {
    // applyTheme() sets the palettes of the labels and not of this widget, so it does not trigger
    // this event again.
    if (event->type() == QEvent::PaletteChange) applyTheme();
    QWidget::changeEvent(event);
}

void ListEmptyState::resizeEvent(QResizeEvent*) { relayout(); }

}  // namespace tovrel
