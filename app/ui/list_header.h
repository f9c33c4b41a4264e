#pragma once

#include <QWidget>

#include <cstddef>
#include <functional>

#include "app/ui/state/column_fit.h"
#include "app/ui/state/list_order.h"

namespace tovrel {

class ColumnHead;
class SortChip;

struct ListHeaderInputs {
    ListOrder order;
    std::size_t shown = 0;
    ColumnFit fit;

    bool operator==(const ListHeaderInputs&) const = default;
};

// The app list's 26-pixel column header: "12 apps, most active first" or the sort chip on the
// left, then the heads "Now", "Out", "In" and "Sent to" over their columns. Tapping a head
// orders the list by it; "Now" and the chip's cross go back to the default order.
class ListHeader : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kHeight = 26;

    explicit ListHeader(std::function<void(const ListOrder&)> onOrder, QWidget* parent = nullptr);

    void setInputs(const ListHeaderInputs& inputs);
    // The left text in the default order, as shown (elided to its room).
    QString shownLabel() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void relayout();

    std::function<void(const ListOrder&)> m_onOrder;
    ListHeaderInputs m_inputs;
    ColumnHead* m_now;
    ColumnHead* m_out;
    ColumnHead* m_in;
    ColumnHead* m_sentTo;
    SortChip* m_chip;
};

}  // namespace tovrel
