/*
 * Shows the history strip and turns picks on its bars into range changes. New inputs enter through
 * HistoryStrip::setInputs(), which lays out again only as far as needed and then has refreshBars()
 * derive what the bars show. HistoryBarsArea keeps the state of a running drag and signals changes
 * to it, upon which the strip reads that state back and recomputes the shaded span. A finished
 * pick or a click on the pill goes out through the range callback; the strip does not change its
 * own range, but waits for new inputs.
 */
#include "app/ui/history_strip.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

#include "app/ui/clickable.h"
#include "app/ui/live_pill.h"
#include "app/ui/state/history_strip_text.h"
#include "app/ui/theme_fonts.h"
#include "app/ui/theme_host.h"
#include "app/ui/values/byte_format.h"

namespace tovrel {
namespace {

constexpr double kLineHeight = 1.3;

QFont titleFont() { return themeFont(13, QFont::DemiBold); }
QFont sentenceFont() { return themeFont(11); }
QFont captionFont() { return themeFont(10.5); }
QFont valueFont() { return themeFont(16, QFont::DemiBold); }
QFont phraseFont() { return themeFont(11); }

// The spacing used both to count the lines that fit and to draw them, so the two agree: a font
// height of 14 gives 18.2.
double lineHeightOf(const QFont& font) { return QFontMetricsF(font).height() * kLineHeight; }

// `text` wrapped to `width` in at most `maxLines` lines; when it needs more, the last one shown
// ends with an ellipsis.
QStringList wrappedLines(const QString& text, const QFont& font, double width, int maxLines) {
    QStringList lines;
    if (maxLines <= 0 || width <= 0) return lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // The width has to be set before textLength() is read, since it decides where the line
        // breaks.
        line.setLineWidth(width);
        // The last line allowed takes all the remaining text, not just its own part, so
        // elidedText() adds an ellipsis only if the rest does not fit. With maxLines 1 that is the
        // whole text.
        if (lines.size() + 1 == maxLines) {
            const QString rest = text.mid(line.textStart());
            lines.push_back(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.push_back(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

QString q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

HistoryBarsArea::HistoryBarsArea(std::function<void(int, int)> onPicked, QWidget* parent)
    : QWidget(parent), m_onPicked(std::move(onPicked)) {
    setObjectName(QStringLiteral("history-bars"));
    setClickable(*this);
}

// Equal inputs return early, so a refresh during a drag that changes nothing causes no repaint.
void HistoryBarsArea::setInputs(HistoryBarsInputs inputs) {
    if (inputs == m_inputs) return;
    m_inputs = std::move(inputs);
    update();
}

int HistoryBarsArea::dayUnder(double x) const { return dayAt(x, width(), m_inputs.days.size()); }

// A press with another button, or without days, leaves m_pressX empty, and the move and release
// handlers then ignore the gesture.
void HistoryBarsArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_inputs.days.empty()) return;
    m_pressX = event->position().x();
    m_dragging = false;
}

void HistoryBarsArea::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressX) return;
    if (!m_dragging) {
        // Until the pointer has moved this far sideways the gesture still counts as a click. With
        // a distance of 10, a press at 100 becomes a drag at 110 or 90; vertical movement does not
        // count.
        if (std::abs(event->position().x() - *m_pressX) < QApplication::startDragDistance()) {
            return;
        }
        m_dragging = true;
        // The drag starts at the day that was pressed, not at the one reached when the threshold
        // was passed.
        m_dragStart = dayUnder(*m_pressX);
    }
    const int day = dayUnder(event->position().x());
    // m_dragEnd is empty on the first move of a drag, so that move gets past this check and sets
    // it. The release relies on this when it reads both ends. Later moves within the same day
    // signal nothing.
    if (m_dragEnd == day) return;
    m_dragEnd = day;
    emit dragChanged();
}

void HistoryBarsArea::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pressX) return;
    if (!m_dragging) {
        // A click picks a single day, the one under the release point. Dragging leftwards can make
        // the end smaller than the start; the two are passed on in that order.
        m_dragStart = m_dragEnd = dayUnder(event->position().x());
    }
    const int first = *m_dragStart;
    const int last = *m_dragEnd;
    // The drag is cleared before the callback, so that anything it refreshes no longer sees a drag
    // in progress. The signal comes last and makes the strip work out the shade again, now from
    // the range.
    m_pressX.reset();
    m_dragging = false;
    m_dragStart.reset();
    m_dragEnd.reset();
    if (m_onPicked) m_onPicked(first, last);
    emit dragChanged();
}

void HistoryBarsArea::paintEvent(QPaintEvent*) {
    const TovrelTheme theme = tovrelThemeOf(this);
    QPainter p(this);
    HistoryBarsPainter(m_inputs, theme).paint(p, QSizeF(size()));
}

HistoryStrip::HistoryStrip(std::function<void(std::optional<HistoryRange>)> onRange,
                           QWidget* parent)
    : QWidget(parent), m_onRange(std::move(onRange)) {
    setObjectName(QStringLiteral("history-strip"));
    m_bars = new HistoryBarsArea(
        [this](int first, int last) {
            if (m_inputs.days.empty() || !m_onRange) return;
            m_onRange(rangeOfDays(m_inputs.days, first, last));
        },
        this);
    connect(m_bars, &HistoryBarsArea::dragChanged, this, [this] { refreshBars(); });
    m_pill = new LivePill(this);
    connect(m_pill, &QAbstractButton::clicked, this, [this] {
        // Without a range there is nothing to clear, so the click is ignored.
        if (m_onRange && m_inputs.range) m_onRange(std::nullopt);
    });
    // Both children must exist by now, because relayout() places them. It is called directly
    // because Qt holds back the resize event of a hidden widget until it is shown.
    setFixedHeight(m_inputs.height);
    relayout();
}

void HistoryStrip::setInputs(const HistoryStripInputs& inputs) {
    if (inputs == m_inputs) return;
    // Compared before m_inputs is overwritten, as the old values are needed.
    const bool geometryChanged =
        inputs.height != m_inputs.height || inputs.leftWidth != m_inputs.leftWidth;
    m_inputs = inputs;
    // Comes before relayout(), which reads the widget's real height and not the one in the inputs.
    if (height() != inputs.height) setFixedHeight(inputs.height);
    m_pill->setLive(!inputs.range);
    if (geometryChanged) {
        relayout();
    } else {
        // The boxes stay as they are, but the sentence depends on the filter, period, search and
        // range, so its lines are wrapped again.
        layOutSentence();
    }
    refreshBars();
    update();
}

QString HistoryStrip::title() const { return q(trafficTotalsTitle(m_inputs.selectionLabel)); }

QString HistoryStrip::sentence() const {
    return q(trafficTotalsText(m_inputs.selectionLabel, m_inputs.filter, m_inputs.period,
                               m_inputs.search, m_inputs.range));
}

QString HistoryStrip::phrase() const {
    return q(selectionPhrase(m_inputs.range.has_value(), m_bars->inputs().shaded, m_inputs.days));
}

// Runs on new inputs and on each drag change. The bars get their inputs first, because phrase()
// reads the shaded span back from them; then only the phrase's box is repainted, with 2 pixels to
// spare around it.
void HistoryStrip::refreshBars() {
    HistoryBarsInputs bars;
    bars.days = m_inputs.days;
    bars.shaded = shadedSpan(m_bars->dragStart(), m_bars->dragEnd(), m_inputs.range, m_inputs.days);
    bars.noRange = !m_inputs.range;
    bars.periodSpan = periodSpan(m_inputs.days, m_inputs.periodStart);
    m_bars->setInputs(std::move(bars));
    update(m_layout.phrase.rect().adjusted(-2, -2, 2, 2));
}

void HistoryStrip::resizeEvent(QResizeEvent*) { relayout(); }

// Measures the texts and the pill, lets layoutHistoryStrip() compute the boxes and places the
// children. Text heights are rounded up, 16.2 to 17, so that a box is not lower than its text. The
// sentence comes after the boxes because it wraps to the width and height of its own.
void HistoryStrip::relayout() {
    const QSize pill = m_pill->sizeHint();
    m_layout =
        layoutHistoryStrip({.width = static_cast<double>(width()),
                            .height = static_cast<double>(height()),
                            .leftWidth = m_inputs.leftWidth,
                            .titleHeight = std::ceil(QFontMetricsF(titleFont()).height()),
                            .captionHeight = std::ceil(QFontMetricsF(captionFont()).height()),
                            .valueHeight = std::ceil(QFontMetricsF(valueFont()).height()),
                            .pillWidth = static_cast<double>(pill.width()),
                            .pillHeight = static_cast<double>(pill.height()),
                            .phraseHeight = std::ceil(QFontMetricsF(phraseFont()).height())});
    m_bars->setGeometry(m_layout.bars.rect());
    m_pill->setGeometry(m_layout.pill.rect());
    layOutSentence();
    update();
}

// The lines are kept in m_sentenceLines, so painting does not wrap the text again.
void HistoryStrip::layOutSentence() {
    const QFont font = sentenceFont();
    const int lines = linesThatFit(m_layout.sentence.height, lineHeightOf(font));
    m_sentenceLines = wrappedLines(sentence(), font, m_layout.sentence.width, lines);
}

void HistoryStrip::paintEvent(QPaintEvent*) {
    const TovrelTheme theme = tovrelThemeOf(this);
    QPainter p(this);
    p.fillRect(rect(), qColor(theme.chrome));
    p.fillRect(QRect(0, 0, width(), 1), qColor(theme.hairline));

    p.setFont(titleFont());
    p.setPen(qColor(theme.text));
    const QRectF titleBox = m_layout.title.rectF();
    p.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(p.font()).elidedText(title(), Qt::ElideRight, titleBox.width()));

    const QFont sentence = sentenceFont();
    const double lineHeight = lineHeightOf(sentence);
    const double ascent = QFontMetricsF(sentence).ascent();
    p.setFont(sentence);
    p.setPen(qColor(theme.textFaint));
    // Half of the extra line spacing goes above the text, 2.1 for a font height of 14 and a line
    // height of 18.2, after a fixed inset of 3. Adding the ascent then gives the baseline.
    double y = m_layout.sentence.y + 3 + (lineHeight - QFontMetricsF(sentence).height()) / 2;
    for (const QString& line : m_sentenceLines) {
        p.drawText(QPointF(m_layout.sentence.x, y + ascent), line);
        y += lineHeight;
    }

    // The captions keep the faint pen set for the sentence.
    p.setFont(captionFont());
    p.drawText(m_layout.sentCaption.rectF(), Qt::AlignLeft | Qt::AlignBottom,
               QStringLiteral("Sent"));
    p.drawText(m_layout.receivedCaption.rectF(), Qt::AlignLeft | Qt::AlignBottom,
               QStringLiteral("Received"));
    p.setFont(valueFont());
    p.setPen(qColor(theme.accentOut));
    p.drawText(m_layout.sentValue.rectF(), Qt::AlignLeft | Qt::AlignVCenter,
               q(formatBytes(m_inputs.sent)));
    p.setPen(qColor(theme.accentIn));
    p.drawText(m_layout.receivedValue.rectF(), Qt::AlignLeft | Qt::AlignVCenter,
               q(formatBytes(m_inputs.received)));

    p.setFont(phraseFont());
    p.setPen(qColor(theme.textFaint));
    const QRectF phraseBox = m_layout.phrase.rectF();
    p.drawText(phraseBox, Qt::AlignRight | Qt::AlignVCenter,
               QFontMetricsF(p.font()).elidedText(phrase(), Qt::ElideRight, phraseBox.width()));
}

}  // namespace tovrel
