#pragma once

#include <QWidget>

#include <functional>

namespace tovrel {

class CrossButton;

// "Sorted by bytes out ×" in the column header while a column orders the list: a 20-pixel
// rounded chip whose cross (key "sort-clear") goes back to the default order.
class SortChip : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kHeight = 20;

    SortChip(std::function<void()> onClear, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    // The chip's natural width; it is given less when the header is narrow.
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QString m_label;
    CrossButton* m_clear;
};

}  // namespace tovrel
