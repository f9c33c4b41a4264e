/*
 * Shows traffic per country as a sortable table with a fixed header over scrolling painted rows.
 * `CountryTable` owns the one copy of the inputs; the header and the rows hold references to it,
 * so new inputs reach them without being passed on. Both setting inputs and resizing end in
 * `place`, which decides on the scroll bars, sizes both parts to one width and refreshes them.
 * Header and rows take their cells from `countryTableColumns` at that width, which keeps them
 * aligned. A click on a header cell just calls the sort callback; the order changes when new
 * inputs arrive.
 */
#include "app/ui/country_table.h"
#include "app/ui/thin_scroll_bar.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "app/ui/theme_fonts.h"
#include "app/ui/values/byte_format.h"

namespace tovrel {
namespace {

constexpr double kSideInset = 14;
constexpr int kScrollBarWidth = 8;
constexpr std::array<CountryColumn, 6> kColumns{CountryColumn::country,   CountryColumn::sent,
                                                CountryColumn::received,  CountryColumn::sending,
                                                CountryColumn::receiving, CountryColumn::apps};

QColor colour(Argb argb) { return QColor::fromRgba(argb); }

// Number columns have right-aligned titles, to match their right-aligned figures in the rows.
bool isNumberColumn(CountryColumn c) {
    return c != CountryColumn::country && c != CountryColumn::apps;
}

// A header cell: its title, and an arrow while the table is sorted by it.
class HeaderButton : public Clickable<QAbstractButton> {
  public:
    HeaderButton(CountryColumn column, QWidget* parent) : m_column(column) { setParent(parent); }

    // `descending` is empty while the table is sorted by another column; otherwise it tells the
    // direction, so one value decides both whether an arrow shows and where it points.
    void setState(const QString& title, std::optional<bool> descending, const TovrelTheme& theme) {
        setText(title);
        setAccessibleName(QStringLiteral("Sort by ") + title);
        m_descending = descending;
        m_theme = theme;
        update();
    }
    CountryColumn column() const { return m_column; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QFont font = themeFont(11.5, 600);
        painter.setFont(font);
        painter.setPen(colour(m_descending ? m_theme.text : m_theme.textFaint));
        // The 16 pixels are a gap of 4 and the arrow's 12. They come off the room for the title
        // first, so a long title is shortened rather than drawn under the arrow: a sorted cell 84
        // wide leaves 68 for text.
        const double arrow = m_descending ? 16 : 0;
        QRectF box = QRectF(rect());
        const QString shown =
            QFontMetricsF(font).elidedText(text(), Qt::ElideRight, box.width() - arrow);
        const double textWidth = QFontMetricsF(font).horizontalAdvance(shown);
        const bool right = isNumberColumn(m_column);
        // A right-aligned title moves left to make room for the arrow. In a cell 84 wide, a title
        // 30 wide starts at 84 - 16 - 30 = 38, and the arrow is centred at 38 + 30 + 10 = 78,
        // filling 72 to 84.
        const double left = right ? box.right() - arrow - textWidth : box.left();
        painter.drawText(QRectF(left, 0, textWidth + 1, box.height()), Qt::AlignVCenter, shown);
        if (m_descending) {
            // A 12-pixel arrow after the text: down when descending, up when ascending.
            const double x = left + textWidth + 4 + 6;
            const double y = box.height() / 2;
            // The sign mirrors the arrow about its middle: with 1 the tip is 5 pixels below `y`,
            // with -1 it is 5 above, and the two short strokes follow.
            const double d = *m_descending ? 1 : -1;
            QPen pen(colour(m_theme.text), 1.4);
            pen.setCapStyle(Qt::RoundCap);
            painter.setPen(pen);
            painter.drawLine(QPointF(x, y - 5 * d), QPointF(x, y + 5 * d));
            painter.drawLine(QPointF(x - 3.5, y + 1.5 * d), QPointF(x, y + 5 * d));
            painter.drawLine(QPointF(x + 3.5, y + 1.5 * d), QPointF(x, y + 5 * d));
        }
    }

  private:
    CountryColumn m_column;
    std::optional<bool> m_descending;
    TovrelTheme m_theme = TovrelTheme::light();
};

// The header row and the line under it, kept above the rows while they scroll; it moves
// sideways with them.
class TableHeader : public QWidget {
  public:
    TableHeader(std::function<void(CountryColumn)> onSort, const CountryTable::Inputs& inputs,
                QWidget* parent)
        : QWidget(parent), m_inputs(inputs) {
        // The buttons are stored in the order of `kColumns`, the same order as the ranges from
        // `countryTableColumns`; `refresh` pairs the two by index, so both orders must change
        // together.
        for (const CountryColumn c : kColumns) {
            auto* button = new HeaderButton(c, this);
            connect(button, &QAbstractButton::clicked, this, [onSort, c] { onSort(c); });
            m_headers.push_back(button);
        }
    }

    // Reads the widget's current width, so the header must be resized before this is called, as
    // `place` does.
    void refresh() {
        const auto columns = countryTableColumns(width());
        for (std::size_t i = 0; i < m_headers.size(); ++i) {
            HeaderButton* button = m_headers[i];
            const CountryColumn c = button->column();
            std::optional<bool> arrow;
            if (m_inputs.sort.column == c) arrow = m_inputs.sort.descending;
            button->setState(countryColumnTitle(c, m_inputs.view), arrow, m_inputs.theme);
            button->setGeometry(static_cast<int>(columns[i].first), 0,
                                static_cast<int>(columns[i].second - columns[i].first),
                                CountryTable::kHeaderHeight);
        }
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const MapTheme& map = m_inputs.theme.map;
        painter.fillRect(rect(), colour(map.ocean));
        painter.fillRect(QRectF(0, CountryTable::kHeaderHeight, width(), 1), colour(map.outline));
    }

  private:
    // Refers to the table's own member, which is assigned in place, so the reference stays valid
    // and sees new values.
    const CountryTable::Inputs& m_inputs;
    std::vector<HeaderButton*> m_headers;
};

// The rows, painted; as wide as the header.
class TableRows : public QWidget {
  public:
    TableRows(const CountryTable::Inputs& inputs, QWidget* parent)
        : QWidget(parent), m_inputs(inputs) {}

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const TovrelTheme& theme = m_inputs.theme;
        const MapTheme& map = theme.map;
        painter.fillRect(rect(), colour(map.ocean));
        const auto columns = countryTableColumns(width());
        const QFont code = themeFont(12, 600);
        const QFont name = themeFont(12.5);
        const QFont amount = themeFont(12.5, 500);  // Roboto's figures are tabular
        const QFont apps = themeFont(12);
        // Only rows touching the exposed area are painted. The integer division rounds down, so a
        // row cut by the upper edge is included, and the loop stops at the first row below the
        // area.
        const int first = std::max(0, event->rect().top() / CountryTable::kRowHeight);
        for (std::size_t i = static_cast<std::size_t>(first); i < m_inputs.rows.size(); ++i) {
            const double top = static_cast<double>(i) * CountryTable::kRowHeight;
            if (top > event->rect().bottom()) break;
            const CountryRow& row = m_inputs.rows[i];
            // Set for every row, since the painter keeps its opacity and a dimmed row would
            // otherwise fade the ones after it.
            painter.setOpacity(row.dimmed ? 0.4 : 1);
            const QRectF line(0, top, width(), CountryTable::kRowHeight);
            painter.fillRect(QRectF(0, line.bottom() - 0.5, width(), 0.5), colour(map.outline));
            auto cell = [&](std::size_t c) {
                return QRectF(columns[c].first, top, columns[c].second - columns[c].first,
                              CountryTable::kRowHeight);
            };
            auto text = [&](const QRectF& box, const QFont& font, Argb argb, const QString& s,
                            Qt::Alignment align) {
                painter.setFont(font);
                painter.setPen(colour(argb));
                painter.drawText(box, static_cast<int>(align | Qt::AlignVCenter),
                                 QFontMetricsF(font).elidedText(s, Qt::ElideRight, box.width()));
            };
            const QRectF country = cell(0);
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour(row.homeRegion ? map.homeNode : map.foreignNode));
            // The dot covers the first 8 pixels of the cell, the code takes 17 to 43 and the name
            // starts at 47.
            painter.drawEllipse(QPointF(country.left() + 4, country.center().y()), 4, 4);
            text(QRectF(country.left() + 17, top, 26, CountryTable::kRowHeight), code, theme.text,
                 QString::fromStdString(row.code), Qt::AlignLeft);
            // A country cell narrower than 47 pixels would give the name a negative width, so it
            // stops at zero.
            text(QRectF(country.left() + 47, top, std::max(0.0, country.width() - 47),
                        CountryTable::kRowHeight),
                 name, theme.text, QString::fromStdString(row.name), Qt::AlignLeft);
            text(cell(1), amount, map.outColor, QString::fromStdString(formatBytes(row.sent)),
                 Qt::AlignRight);
            text(cell(2), amount, map.inColor, QString::fromStdString(formatBytes(row.received)),
                 Qt::AlignRight);
            // An idle rate is a faint dash in the lighter font, so the countries active now stand
            // out.
            text(cell(3), row.outRate > 0 ? amount : name,
                 row.outRate > 0 ? map.outColor : theme.textFaint, countryRateText(row.outRate),
                 Qt::AlignRight);
            text(cell(4), row.inRate > 0 ? amount : name,
                 row.inRate > 0 ? map.inColor : theme.textFaint, countryRateText(row.inRate),
                 Qt::AlignRight);
            // The names form one line, which `text` cuts with an ellipsis where the column ends.
            QStringList names;
            for (const std::string& app : row.apps) names << QString::fromStdString(app);
            text(cell(5), apps, theme.textDim, names.join(QStringLiteral(", ")), Qt::AlignLeft);
        }
    }

  private:
    const CountryTable::Inputs& m_inputs;
};

}  // namespace

// Gives the left and right edge of each column. The number columns have fixed widths; what is left
// is split 5 to 4 between country and apps, with 18 pixels before apps. At width 700, 700 - 28 -
// 402 = 270 makes a share of 30: country runs from 14 to 164, sent to 248, received to 332,
// sending to 436, receiving to 548, and apps from 566 to 686. Below 430 the share is zero and
// those two columns have no width.
std::array<std::pair<double, double>, 6> countryTableColumns(double width) {
    const double fixed = 84 + 84 + 104 + 112 + 18;
    const double share = std::max(0.0, width - 2 * kSideInset - fixed) / 9;
    std::array<std::pair<double, double>, 6> columns;
    double x = kSideInset;
    const std::array<double, 6> widths{5 * share, 84, 84, 104, 112, 4 * share};
    for (std::size_t i = 0; i < 6; ++i) {
        if (i == 5) x += 18;
        columns[i] = {x, x + widths[i]};
        x += widths[i];
    }
    return columns;
}

QString countryColumnTitle(CountryColumn column, MapView view) {
    switch (column) {
        case CountryColumn::country:
            return view == MapView::location ? QStringLiteral("Server country")
                                             : QStringLiteral("Operator country");
        case CountryColumn::sent:
            return QStringLiteral("Sent");
        case CountryColumn::received:
            return QStringLiteral("Received");
        case CountryColumn::sending:
            return QStringLiteral("Sending now");
        case CountryColumn::receiving:
            return QStringLiteral("Receiving now");
        case CountryColumn::apps:
            return QStringLiteral("Apps");
    }
    return {};
}

QString countryRateText(double bytesPerSecond) {
    // Written as a negated test so that NaN also gives the dash, along with zero and negative
    // rates.
    if (!(bytesPerSecond > 0)) return QStringLiteral("\u2013");
    // A trickle such as 0.3 would round to 0 and look idle, so it gets a text of its own. From 1
    // up the rate is rounded to whole bytes.
    if (bytesPerSecond < 1) return QStringLiteral("<1 B/s");
    return QString::fromStdString(formatBytes(static_cast<int64_t>(std::llround(bytesPerSecond)))) +
           QStringLiteral("/s");
}

CountryTable::CountryTable(std::function<void(CountryColumn)> onSort, QWidget* parent)
    : QWidget(parent),
      m_onSort(std::move(onSort)),
      m_headerClip(new QWidget(this)),
      m_scroll(new QScrollArea(this)) {
    // The header sits inside a clipping widget, so the part moved out sideways is cut off at the
    // table's edge.
    m_header = new TableHeader(
        [this](CountryColumn c) {
            if (m_onSort) m_onSort(c);
        },
        m_inputs, m_headerClip);
    m_rows = new TableRows(m_inputs, m_scroll);
    m_rows->setObjectName(QStringLiteral("country-table-rows"));
    m_scroll->setWidget(m_rows);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area must not resize the rows, because `place` sets their size itself.
    m_scroll->setWidgetResizable(false);
    // The header is outside the scroll area, so it has to be shifted by hand to stay above its
    // columns.
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::valueChanged, m_header,
            [this](int x) { m_header->move(-x, 0); });
}

void CountryTable::setInputs(Inputs inputs) {
    m_inputs = std::move(inputs);
    place();
}

void CountryTable::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void CountryTable::place() {
    QPalette palette = m_scroll->palette();
    palette.setColor(QPalette::Window, colour(m_inputs.theme.map.ocean));
    m_scroll->setPalette(palette);
    m_scroll->viewport()->setPalette(palette);
    // The viewport can be larger than the rows, so it fills the space beside and below them with
    // the table's background.
    m_scroll->viewport()->setAutoFillBackground(true);

    const QString barStyle = thinScrollBarStyle(m_inputs.theme, kScrollBarWidth);
    // Setting a style sheet makes Qt restyle the bar, so it is done only when the text differs.
    // Both bars are set together, so checking one is enough.
    if (m_scroll->verticalScrollBar()->styleSheet() != barStyle) {
        m_scroll->verticalScrollBar()->setStyleSheet(barStyle);
        m_scroll->horizontalScrollBar()->setStyleSheet(barStyle);
    }

    // The bars are decided here rather than by the scroll area: left to itself it shows a
    // vertical bar with nothing to scroll once the horizontal one takes its height.
    const int headerHeight = kHeaderHeight + 1;
    const int availableWidth = width();
    const int availableHeight = std::max(0, height() - m_inputs.topInset - headerHeight);
    const int rowsHeight = static_cast<int>(m_inputs.rows.size()) * kRowHeight + kBottomInset;
    const int barWidth = kScrollBarWidth;
    const int barHeight = kScrollBarWidth;
    // Each bar takes room from the other direction, so both are tested twice. If the rows need 100
    // of 104 pixels, no vertical bar is needed at first; should the width call for a horizontal
    // bar, 8 pixels go and 100 no longer fits in 96, so the vertical one comes on. The second
    // round never turns a bar off, so the result is settled after it.
    bool vertical = rowsHeight > availableHeight;
    bool sideways = kMinWidth > availableWidth - (vertical ? barWidth : 0);
    vertical = rowsHeight > availableHeight - (sideways ? barHeight : 0);
    sideways = kMinWidth > availableWidth - (vertical ? barWidth : 0);
    m_scroll->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(sideways ? Qt::ScrollBarAlwaysOn
                                                    : Qt::ScrollBarAlwaysOff);

    // Rows and header get the same width, never under the minimum; when the viewport is narrower,
    // the rest is reached by scrolling sideways.
    const int contentWidth = std::max(kMinWidth, availableWidth - (vertical ? barWidth : 0));
    m_rows->resize(contentWidth, rowsHeight);
    m_header->resize(contentWidth, headerHeight);
    static_cast<TableHeader*>(m_header)->refresh();
    m_headerClip->setGeometry(0, m_inputs.topInset, availableWidth, headerHeight);
    m_scroll->setGeometry(0, m_inputs.topInset + headerHeight, availableWidth, availableHeight);
    // The new geometry may have changed the scroll position, so the header is lined up with it
    // once more.
    m_header->move(-m_scroll->horizontalScrollBar()->value(), 0);
    // A resize to the same size repaints nothing, so changed figures need this explicit update.
    m_rows->update();
}

void CountryTable::paintEvent(QPaintEvent*) {
    // This shows in the `topInset` pixels above the header, which the header and the scroll area
    // leave uncovered.
    QPainter(this).fillRect(rect(), colour(m_inputs.theme.map.ocean));
}

}  // namespace tovrel
