#pragma once

#include <QAbstractButton>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "app/model/country_row.h"
#include "app/model/map_view.h"
#include "app/ui/clickable.h"
#include "app/ui/values/tovrel_theme.h"

class QScrollArea;

namespace tovrel {

// Left and right edges of the six columns for a table `width` pixels wide: 14 pixels of side
// inset; country 5 shares and apps 4 shares of what the fixed columns (84, 84, 104, 112 and an
// 18-pixel gap) leave.
std::array<std::pair<double, double>, 6> countryTableColumns(double width);

// "Server country" or "Operator country", "Sent", "Received", "Sending now", "Receiving now",
// "Apps".
QString countryColumnTitle(CountryColumn column, MapView view);

// A live rate as the table shows it: "–" for none, "<1 B/s" below a byte, else the rounded
// bytes per second.
QString countryRateText(double bytesPerSecond);

// The country table: the map's destinations, one row per country, in the order given, with
// headers that sort. Shown in the map's place.
class CountryTable : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kMinWidth = 640;
    static constexpr int kHeaderHeight = 34;
    static constexpr int kRowHeight = 30;
    static constexpr int kBottomInset = 96;

    struct Inputs {
        std::vector<CountryRow> rows;
        MapView view = MapView::location;
        CountrySort sort;
        TovrelTheme theme = TovrelTheme::light();
        int topInset = 0;  // 62 under the selection banner
    };

    explicit CountryTable(std::function<void(CountryColumn)> onSort, QWidget* parent = nullptr);
    void setInputs(Inputs inputs);
    const Inputs& inputs() const { return m_inputs; }
    QScrollArea& rowsArea() const { return *m_scroll; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void place();

    std::function<void(CountryColumn)> m_onSort;
    Inputs m_inputs;
    QWidget* m_headerClip;  // shows the part of the header over the rows in view
    QWidget* m_header;      // at least kMinWidth wide, like the rows
    QScrollArea* m_scroll;
    QWidget* m_rows;
};

}  // namespace tovrel
