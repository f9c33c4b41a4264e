/*
 * Keeps one ListHeaderInputs value and shows it as child heads, a sort chip and a painted text at
 * the left. setInputs stores the value, relabels the children, has relayout place them and asks
 * for a repaint. A click changes nothing here: it works out a new ListOrder and passes it to
 * m_onOrder, and the header shows that order once setInputs brings it back. relayout, shownLabel
 * and paintEvent call layoutHeader with the same arguments, so the child widgets and the painted
 * text agree on where the columns lie.
 */
#include "app/ui/list_header.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "app/ui/column_head.h"
#include "app/ui/sort_chip.h"
#include "app/ui/state/list_texts.h"
#include "app/ui/state/row_layout.h"
#include "app/ui/theme_fonts.h"
#include "app/ui/theme_host.h"
#include "app/ui/tovrel_theme_data.h"

namespace tovrel {
namespace {

QFont labelFont() { return themeFont(12); }

// Rounds position and size separately, to the nearest pixel: x 10.4 with width 20.6 gives 10 and
// 21.
QRect rounded(const RowBox& box) {
    return QRect(static_cast<int>(std::lround(box.x)), static_cast<int>(std::lround(box.y)),
                 static_cast<int>(std::lround(box.width)),
                 static_cast<int>(std::lround(box.height)));
}

}  // namespace

ListHeader::ListHeader(std::function<void(const ListOrder&)> onOrder, QWidget* parent)
    : QWidget(parent),
      m_onOrder(std::move(onOrder)),
      m_now(new ColumnHead(QStringLiteral("head-now"), Qt::AlignHCenter, this)),
      m_out(new ColumnHead(QStringLiteral("head-out"), Qt::AlignRight, this)),
      m_in(new ColumnHead(QStringLiteral("head-in"), Qt::AlignRight, this)),
      m_sentTo(new ColumnHead(QStringLiteral("head-sent-to"), Qt::AlignHCenter, this)),
      m_chip(new SortChip([this] { m_onOrder(ListOrder{}); }, this)) {
    setObjectName(QStringLiteral("list-header"));
    m_now->setLabel(QStringLiteral("Now"), false);
    connect(m_now, &QAbstractButton::clicked, this, [this] { m_onOrder(ListOrder{}); });
    // The order is read from m_inputs at the moment of the click, so a tap builds on the order
    // last set, not on the one held when the signal was connected.
    const auto tapping = [this](ColumnHead* head, SortColumn column) {
        connect(head, &QAbstractButton::clicked, this,
                [this, column] { m_onOrder(m_inputs.order.tapped(column)); });
    };
    tapping(m_out, SortColumn::out);
    tapping(m_in, SortColumn::inbound);
    tapping(m_sentTo, SortColumn::sentTo);
    // Gives the heads their text and place from default inputs, so the header is complete before
    // its owner sends any.
    setInputs({});
}

void ListHeader::setInputs(const ListHeaderInputs& inputs) {
    m_inputs = inputs;
    const auto label = [&](ColumnHead* head, const char* text, SortColumn column) {
        head->setLabel(QString::fromStdString(headLabel(text, column, inputs.order)),
                       inputs.order.column == column);
    };
    label(m_out, "Out", SortColumn::out);
    label(m_in, "In", SortColumn::inbound);
    label(m_sentTo, "Sent to", SortColumn::sentTo);
    // Without a sort column the chip keeps its old text, which does no harm because relayout hides
    // it.
    if (inputs.order.column) {
        m_chip->setLabel(QString::fromStdString(sortChipLabel(*inputs.order.column)));
    }
    // Runs after the labels are set because the chip's width is taken from its size hint.
    relayout();
    update();
}

void ListHeader::resizeEvent(QResizeEvent*) { relayout(); }

void ListHeader::relayout() {
    const HeaderLayout layout =
        layoutHeader(width(), height(), m_inputs.fit.numbers, m_inputs.fit.bars);
    m_now->setVisible(m_inputs.fit.bars);
    m_now->setGeometry(rounded(layout.now));
    m_out->setVisible(m_inputs.fit.numbers);
    m_out->setGeometry(rounded(layout.out));
    m_in->setVisible(m_inputs.fit.numbers);
    m_in->setGeometry(rounded(layout.in));
    m_sentTo->setGeometry(rounded(layout.sentTo));
    m_chip->setVisible(m_inputs.order.column.has_value());
    // The chip may not run into the heads: with a hint of 120 and a label room of 90.7 it becomes
    // 90 wide.
    const int chipWidth =
        std::min(m_chip->sizeHint().width(), static_cast<int>(std::floor(layout.label.width)));
    m_chip->setGeometry(static_cast<int>(layout.label.x), (height() - SortChip::kHeight) / 2,
                        chipWidth, SortChip::kHeight);
}

QString ListHeader::shownLabel() const {
    // While a column sorts the list, the chip stands in this place and there is no text to report.
    if (m_inputs.order.column) return {};
    const HeaderLayout layout =
        layoutHeader(width(), height(), m_inputs.fit.numbers, m_inputs.fit.bars);
    return QFontMetricsF(labelFont())
        .elidedText(QString::fromStdString(defaultOrderText(m_inputs.shown)), Qt::ElideRight,
                    layout.label.width);
}

void ListHeader::paintEvent(QPaintEvent*) {
    const TovrelTheme theme = tovrelThemeOf(this);
    QPainter p(this);
    p.fillRect(QRect(0, height() - 1, width(), 1), qColor(theme.hairline));
    // The hairline above is drawn in either case; the text gives way to the chip.
    if (m_inputs.order.column) return;
    const HeaderLayout layout =
        layoutHeader(width(), height(), m_inputs.fit.numbers, m_inputs.fit.bars);
    p.setFont(labelFont());
    p.setPen(qColor(theme.textDim));
    p.drawText(QRectF(layout.label.x, 0, layout.label.width, height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownLabel());
}

}  // namespace tovrel
