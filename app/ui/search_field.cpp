/*
 * Builds a search box from a frameless line edit and a clear button, and paints the tile, border
 * and magnifier itself. Typing goes out through one callback, while Escape and the button both go
 * through invoke to the other. The field never empties its own text; the receiver of the clear
 * callback does that, and the resulting text change hides the button.
 */
#include "app/ui/search_field.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include <utility>

#include "app/ui/cross_button.h"
#include "app/ui/line_icon.h"
#include "app/ui/theme_fonts.h"
#include "app/ui/theme_host.h"

namespace tovrel {
namespace {

constexpr int kIconLeft = 9;
constexpr int kIconSize = 14;
constexpr int kIconGap = 7;
constexpr int kEndGap = 8;

}  // namespace

SearchField::SearchField(std::function<void(const QString&)> onChanged,
                         std::function<void()> onClear, QWidget* parent)
    : QWidget(parent), m_onChanged(std::move(onChanged)), m_onClear(std::move(onClear)) {
    setFixedHeight(kHeight);
    setObjectName(QStringLiteral("search-field"));

    m_input = new QLineEdit(this);
    m_input->setObjectName(QStringLiteral("search-input"));
    m_input->setFrame(false);
    m_input->setTextMargins(0, 0, 0, 0);
    m_input->setContentsMargins(0, 0, 0, 0);
    m_input->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_input->setPlaceholderText(QString::fromLatin1(kHint));
    m_input->setAccessibleName(QString::fromLatin1(kHint));
    m_input->setFont(themeFont(12.5));
    // The field draws its own tile; text, caret and hint take the theme's text and faint text
    // from the application palette.
    QPalette transparentBase;
    transparentBase.setColor(QPalette::Base, Qt::transparent);
    m_input->setPalette(transparentBase);
    // The filter sees Escape before the line edit does, and tells the field when the input's focus
    // changes.
    m_input->installEventFilter(this);

    m_clear = new CrossButton(
        {.area = 26,
         .crossSize = 14,
         .colour = &TovrelTheme::textFaint,
         .toolTip = QStringLiteral("Clear (Esc)"),
         .toolTipDelayMs = 500,
         .accessibleName = QStringLiteral("Clear the search")},
        [this] { invoke(ClearSearchIntent{}); }, this);
    m_clear->setObjectName(QStringLiteral("search-clear"));

    auto* row = new QHBoxLayout(this);
    // The left margin of 9 + 14 + 7 = 30 pixels keeps the input clear of the magnifier, which is
    // painted and not part of the layout.
    row->setContentsMargins(kIconLeft + kIconSize + kIconGap, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_input, 1);
    row->addWidget(m_clear);
    // Has to follow the layout's creation, since showClearButton changes that layout's margins.
    showClearButton(false);

    // textEdited fires for the user's edits but not for setText, so changing the text from code
    // does not call back to the owner.
    connect(m_input, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_onChanged) m_onChanged(text);
    });
    // textChanged also covers changes made from code, so the button stays in step when the owner
    // clears or fills the input.
    connect(m_input, &QLineEdit::textChanged, this,
            [this](const QString& text) { showClearButton(!text.isEmpty()); });
}

void SearchField::focusAndSelectAll() {
    m_input->setFocus(Qt::ShortcutFocusReason);
    m_input->selectAll();
}

void SearchField::invoke(ClearSearchIntent) {
    if (m_onClear) m_onClear();
}

// Asks whether the button itself was hidden, so the answer holds even while the window is not on
// screen.
bool SearchField::isClearButtonShown() const { return !m_clear->isHidden(); }

void SearchField::showClearButton(bool shown) {
    m_clear->setVisible(shown);
    // The button reaches the right edge by itself; without it, the text keeps a gap of 8 pixels.
    layout()->setContentsMargins(kIconLeft + kIconSize + kIconGap, 0, shown ? 0 : kEndGap, 0);
    update();
}

bool SearchField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_input) {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            invoke(ClearSearchIntent{});
            // Stops Escape here, so neither the input nor a parent handles it too.
            return true;
        }
        // The border shows the input's focus but belongs to the field, which would not otherwise
        // repaint. The event still goes on to the input.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) update();
    }
    return QWidget::eventFilter(watched, event);
}

void SearchField::paintEvent(QPaintEvent*) {
    const TovrelTheme theme = tovrelThemeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(qColor(m_input->hasFocus() ? theme.accent : theme.controlBorder), 1));
    p.setBrush(qColor(theme.tileFill));
    // A 1-pixel pen straddles its path, so half a pixel of inset keeps the whole border inside the
    // widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    paintLineIcon(p, LineIcon::magnifier,
                  QRectF(kIconLeft, (height() - kIconSize) / 2.0, kIconSize, kIconSize),
                  qColor(theme.textFaint));
}

}  // namespace tovrel
