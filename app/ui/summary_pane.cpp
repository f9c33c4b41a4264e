/*
 * Shows the traffic summary as one hand-painted column in a scroll area. New inputs or a switch of
 * the unit rebuild the content, which goes to the column; the column lays itself out from that
 * content and its own width, then repaints from the two stored results. Totals are built again
 * only when a list object changes, so a new period, range, label or unit reuses them. Painting
 * measures text only to fit or cut it, and relies on the layout having been made for the stored
 * content.
 */
#include "app/ui/summary_pane.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

#include "app/ui/theme_fonts.h"
#include "app/ui/theme_host.h"
#include "app/ui/unit_toggle.h"

namespace tovrel {
namespace {

// Measured in relayout and drawn in paintEvent; both must use the same font and wrapping, or the
// reserved height no longer fits the text.
const QString kFootnote = QStringLiteral(
    "Operator jurisdiction is where the operator's parent company is headquartered. It is not a "
    "statement about which laws apply to a particular transfer.");
const QString kNothingAttributed = QStringLiteral("Nothing attributed yet.");

QFont headingFont() { return themeFont(13, QFont::DemiBold); }
QFont captionFont() { return themeFont(11); }
QFont tileFigureFont(double size) { return themeFont(size, QFont::DemiBold); }
QFont totalFont() { return themeFont(24, QFont::DemiBold); }
QFont legendFont() { return themeFont(12); }
QFont operatorFont() { return themeFont(12.5); }
QFont chipFont() { return themeFont(10.5, QFont::DemiBold); }
QFont footnoteFont() { return themeFont(10.5); }

constexpr double kTileFigureSize = 20;
constexpr double kTileSideInset = 10;

// Gives a pointer to the theme's member rather than a colour, so the caller applies it to the
// theme current at that paint: `theme.*classColour(cls)`.
Argb TovrelTheme::*classColour(JurisdictionClass cls) {
    switch (cls) {
        case JurisdictionClass::eea:
            return &TovrelTheme::home;
        case JurisdictionClass::us:
            return &TovrelTheme::us;
        case JurisdictionClass::other:
            return &TovrelTheme::other;
        case JurisdictionClass::local:
            return &TovrelTheme::local;
        case JurisdictionClass::unmapped:
            return &TovrelTheme::unmapped;
    }
    return &TovrelTheme::unmapped;
}

QString q(const std::string& text) { return QString::fromStdString(text); }

// Measures with the painter's current font, so the caller sets font and pen first. A box of
// negative width is measured as 0.
void drawElided(QPainter& p, const QRectF& box, const QString& text, Qt::Alignment align) {
    const QString shown =
        QFontMetricsF(p.font()).elidedText(text, Qt::ElideRight, std::max(0.0, box.width()));
    p.drawText(box, align | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

// The largest size up to `size` at which `text` fits `width` on one line.
QFont fittedFont(const QString& text, double width, double size) {
    QFont font = tileFigureFont(size);
    // Steps down by half a point and stops at 8 even if the text is still too wide, so from 20 at
    // most 24 steps run.
    while (size > 8 && QFontMetricsF(font).horizontalAdvance(text) > width) {
        size -= 0.5;
        font = tileFigureFont(size);
    }
    return font;
}

}  // namespace

// The painted column inside the scroll area; the unit toggle is its only child.
class SummaryColumn : public QWidget {
  public:
    explicit SummaryColumn(std::function<void(bool)> onShowAmounts, QWidget* parent)
        : QWidget(parent), m_toggle(new UnitToggle(std::move(onShowAmounts), this)) {}

    UnitToggle& toggle() { return *m_toggle; }
    const SummaryContent& content() const { return m_content; }
    const SummaryLayout& layout() const { return m_layout; }

    void setContent(SummaryContent content) {
        // Equal content still needs a new layout if the width has changed since the last one. The
        // starting width of -1 matches no widget, so the first call is laid out even with empty
        // content.
        if (content == m_content && m_laidOutWidth == width()) return;
        m_content = std::move(content);
        relayout();
        update();
    }

    // Stores the width it worked with, which setContent and resizeEvent compare to avoid doing it
    // twice. Content has to be stored before the call, as the row counts come from it.
    void relayout() {
        m_laidOutWidth = width();
        const QSize toggle = m_toggle->sizeHint();
        // The same width layoutSummary gives the footnote box: 319 - 28 - 4 = 287. The two sums
        // must change together.
        const double inner = std::max(0.0, width() - 2 * kSummaryMargin - 4);
        const double footnoteHeight =
            QFontMetricsF(footnoteFont())
                .boundingRect(QRectF(0, 0, inner, 10000), Qt::TextWordWrap, kFootnote)
                .height();
        m_layout = layoutSummary({.width = static_cast<double>(width()),
                                  .legendRows = static_cast<int>(m_content.legend.size()),
                                  .operatorRows = static_cast<int>(m_content.operators.size()),
                                  .footnoteHeight = std::ceil(footnoteHeight),
                                  .toggleWidth = static_cast<double>(toggle.width()),
                                  .toggleHeight = static_cast<double>(toggle.height())});
        m_toggle->setGeometry(m_layout.toggle.rect());
        // With a resizable widget the scroll area stretches the column to its viewport but not
        // below this minimum; that is what makes it scroll.
        setMinimumHeight(static_cast<int>(std::ceil(m_layout.contentHeight)));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const TovrelTheme theme = tovrelThemeOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const SummaryLayout& l = m_layout;
        const SummaryContent& c = m_content;

        for (const PaneBox& card : l.cards) {
            p.setPen(QPen(qColor(theme.border), 1));
            p.setBrush(qColor(theme.surfaceRaised));
            // Moving the edges in by half a pixel puts the 1 wide pen, which is centred on the
            // outline, onto whole pixels inside the box.
            p.drawRoundedRect(card.rectF().adjusted(0.5, 0.5, -0.5, -0.5), kSummaryCardRadius,
                              kSummaryCardRadius);
        }

        p.setFont(headingFont());
        p.setPen(qColor(theme.text));
        drawElided(p, l.nowHeading.rectF(), q(c.rightNowHeading), Qt::AlignLeft);
        drawElided(p, l.whereHeading.rectF(), q(c.whereHeading), Qt::AlignLeft);
        drawElided(p, l.operatorsHeading.rectF(), q(c.operatorsHeading), Qt::AlignLeft);

        paintTile(p, theme, l.tiles[0], QStringLiteral("Out"), q(c.outRate), theme.accentOut);
        paintTile(p, theme, l.tiles[1], QStringLiteral("In"), q(c.inRate), theme.accentIn);

        p.setFont(captionFont());
        p.setPen(qColor(theme.textFaint));
        drawElided(p, l.subLine.rectF(), q(c.subLine), Qt::AlignLeft);
        p.setFont(totalFont());
        p.setPen(qColor(theme.textStrong));
        drawElided(p, l.total.rectF(), q(c.total), Qt::AlignLeft);

        paintBar(p, theme);
        paintLegend(p, theme);
        paintOperators(p, theme);

        p.setFont(footnoteFont());
        p.setPen(qColor(theme.textFaint));
        p.drawText(l.footnote.rectF(), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, kFootnote);
    }

    void resizeEvent(QResizeEvent*) override {
        // The layout ignores the height. Without this test a resize that follows setMinimumHeight
        // would lay out again for nothing.
        if (m_laidOutWidth != width()) relayout();
    }

  private:
    static void paintTile(QPainter& p, const TovrelTheme& theme, const PaneBox& tile,
                          const QString& label, const QString& figure, Argb colour) {
        p.setPen(QPen(qColor(theme.controlBorder), 1));
        p.setBrush(qColor(theme.tileFill));
        p.drawRoundedRect(tile.rectF().adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        const QRectF inner = tile.rectF().adjusted(kTileSideInset, 7, -kTileSideInset, -7);
        p.setFont(captionFont());
        p.setPen(qColor(theme.textFaint));
        p.drawText(QRectF(inner.left(), inner.top(), inner.width(), 14),
                   Qt::AlignLeft | Qt::AlignVCenter, label);
        p.setFont(fittedFont(figure, inner.width(), kTileFigureSize));
        p.setPen(qColor(colour));
        p.drawText(QRectF(inner.left(), inner.top() + 14, inner.width(), inner.height() - 14),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, figure);
    }

    void paintBar(QPainter& p, const TovrelTheme& theme) const {
        const QRectF bar = m_layout.bar.rectF();
        const double radius = bar.height() / 2;
        QPainterPath track;
        track.addRoundedRect(bar, radius, radius);
        p.setPen(Qt::NoPen);
        p.setBrush(qColor(theme.tileFill));
        p.drawPath(track);
        p.save();
        // The clip gives the outer segments the track's round ends, though each is filled as a
        // plain rectangle; save and restore keep the clip from the legend painted next.
        p.setClipPath(track);
        for (const SplitSegment& segment : m_content.split) {
            // start and length are fractions of the bar: 0.5 and 0.25 on a bar of 267 begin at
            // 133.5 and cover 66.75.
            const double x = bar.left() + segment.start * bar.width();
            p.fillRect(QRectF(x, bar.top(), segment.length * bar.width(), bar.height()),
                       qColor(theme.*classColour(segment.cls)));
        }
        p.restore();
    }

    void paintLegend(QPainter& p, const TovrelTheme& theme) const {
        const std::size_t count = std::min(m_content.legend.size(), m_layout.legend.size());
        // Widths are taken at the full legend size, since fitLegend works out the scale from them.
        const QFontMetricsF metrics(legendFont());
        std::vector<LegendRowText> texts;
        for (std::size_t i = 0; i < count; ++i) {
            texts.push_back({metrics.horizontalAdvance(q(m_content.legend[i].label)),
                             metrics.horizontalAdvance(q(m_content.legend[i].figure))});
        }
        // Every legend row is laid out with the same width, so the first stands for the others.
        const double rowWidth = count > 0 ? m_layout.legend[0].width : 0;
        const LegendFit fit = fitLegend(rowWidth, texts);
        QFont figureFont = legendFont();
        figureFont.setPointSizeF(figureFont.pointSizeF() * fit.figureScale);
        for (std::size_t i = 0; i < count; ++i) {
            const LegendRow& row = m_content.legend[i];
            const QRectF box = m_layout.legend[i].rectF();
            const QRectF square(box.left(), box.center().y() - 4.5, 9, 9);
            p.setPen(Qt::NoPen);
            p.setBrush(qColor(theme.*classColour(row.cls)));
            p.drawRoundedRect(square, 2, 2);
            // The figure is drawn without eliding, at the scale shared by the rows; if the
            // smallest scale is still too wide, the name gives way, as its width is what the
            // figure left.
            p.setFont(figureFont);
            p.setPen(qColor(theme.text));
            p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, q(row.figure));
            p.setFont(legendFont());
            p.setPen(qColor(theme.textDim));
            drawElided(
                p,
                QRectF(box.left() + kLegendNameInset, box.top(), fit.nameWidths[i], box.height()),
                q(row.label), Qt::AlignLeft);
        }
    }

    void paintOperators(QPainter& p, const TovrelTheme& theme) const {
        // The layout places nothingLine just when its operator count is 0, and that count comes
        // from this same list.
        if (m_content.operators.empty()) {
            p.setFont(legendFont());
            p.setPen(qColor(theme.textFaint));
            drawElided(p, m_layout.nothingLine.rectF(), kNothingAttributed, Qt::AlignLeft);
            return;
        }
        for (std::size_t i = 0; i < m_content.operators.size() && i < m_layout.operators.size();
             ++i) {
            const OperatorLine& line = m_content.operators[i];
            const SummaryOperatorRow& row = m_layout.operators[i];
            p.setFont(operatorFont());
            p.setPen(qColor(theme.text));
            drawElided(p, row.name.rectF(), q(line.name), Qt::AlignLeft);

            const QRectF chip = row.chip.rectF().adjusted(0.5, 0.5, -0.5, -0.5);
            // These stay for a look other than home and external: a neutral border and no fill.
            QColor border = qColor(theme.neutralBorder);
            QColor text = qColor(theme.text);
            p.setBrush(Qt::NoBrush);
            if (line.look == ChipLook::home) {
                p.setBrush(qColor(theme.homeChip));
                border = qColor(theme.home);
                text = qColor(theme.chipText);
            } else if (line.look == ChipLook::external) {
                p.setBrush(qColor(theme.externalChip));
                border = qColor(theme.external);
                text = qColor(theme.chipText);
            }
            p.setPen(QPen(border, 1));
            p.drawRoundedRect(chip, 5, 5);
            p.setFont(chipFont());
            p.setPen(text);
            p.drawText(chip, Qt::AlignCenter, q(line.code));

            p.setFont(operatorFont());
            p.setPen(qColor(theme.textDim));
            p.drawText(row.figure.rectF(), Qt::AlignRight | Qt::AlignVCenter, q(line.sent));
        }
    }

    UnitToggle* m_toggle;
    SummaryContent m_content;
    SummaryLayout m_layout;
    int m_laidOutWidth = -1;
};

// The column takes the scroll area as parent, so m_scroll has to be initialised before m_column.
// setWidget later hands the column to the scroll area, which then owns it.
SummaryPane::SummaryPane(QWidget* parent)
    : QWidget(parent),
      m_scroll(new QScrollArea(this)),
      m_column(new SummaryColumn([this](bool amounts) { chooseAmounts(amounts); }, m_scroll)) {
    setObjectName(QStringLiteral("summary-pane"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    m_column->setAutoFillBackground(false);
    m_scroll->setWidget(m_column);
    m_inputs.periodList = std::make_shared<const std::vector<AppTraffic>>();
    m_inputs.liveList = m_inputs.periodList;
    rebuildContent();
}

void SummaryPane::setInputs(const SummaryPaneInputs& inputs) {
    // The lists never change once made: the same two lists give the same totals.
    const bool sameLists =
        inputs.periodList == m_inputs.periodList && inputs.liveList == m_inputs.liveList;
    // Stored after the comparison, which needs the previous lists. Holding them also keeps their
    // addresses from being reused, so an equal pointer does mean the same list.
    m_inputs = inputs;
    if (!sameLists) {
        static const std::vector<AppTraffic> kNone;
        // A null list counts as an empty one; kNone is static so that one empty vector serves all
        // calls.
        m_summary = m_summaries.build(inputs.periodList ? *inputs.periodList : kNone,
                                      inputs.liveList ? *inputs.liveList : kNone);
    }
    // Runs even for the same lists, because the period, range or label may differ.
    rebuildContent();
}

void SummaryPane::chooseAmounts(bool showAmounts) {
    if (showAmounts == m_showAmounts) return;
    m_showAmounts = showAmounts;
    rebuildContent();
}

void SummaryPane::rebuildContent() {
    // The toggle comes first: a relayout inside setContent reads its size hint.
    m_column->toggle().setShowAmounts(m_showAmounts);
    m_column->setContent(summaryContent(m_summary, m_inputs.period, m_inputs.range,
                                        m_inputs.selectionLabel, m_showAmounts));
}

const SummaryContent& SummaryPane::content() const { return m_column->content(); }
const SummaryLayout& SummaryPane::layout() const { return m_column->layout(); }
UnitToggle& SummaryPane::unitToggle() { return m_column->toggle(); }

void SummaryPane::resizeEvent(QResizeEvent*) {
    // The first pixel column stays free for the border drawn in paintEvent, so a pane 320 wide
    // gives the scroll area 319.
    m_scroll->setGeometry(1, 0, std::max(0, width() - 1), height());
}

void SummaryPane::paintEvent(QPaintEvent*) {
    const TovrelTheme theme = tovrelThemeOf(this);
    QPainter p(this);
    p.fillRect(rect(), qColor(theme.surface));
    p.fillRect(QRect(0, 0, 1, height()), qColor(theme.border));
}

}  // namespace tovrel
