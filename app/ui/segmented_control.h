#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <vector>

#include "app/ui/clickable.h"

namespace tovrel {

// One segment of a segmented control; checked (announced as selected) while it is the current
// choice.
class ChoiceSegment : public Clickable<QAbstractButton> {
    Q_OBJECT

  public:
    static constexpr int kHeight = 24;

    ChoiceSegment(const QString& label, QWidget* parent);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}
};

// A rounded track holding one segment per choice (`_Segmented`). A tap on any segment calls
// `onChoose` with its index, also for the current one; the control never changes its own
// choice: the owner sets it.
class SegmentedControl : public QWidget {
    Q_OBJECT

  public:
    SegmentedControl(const std::vector<QString>& labels, std::size_t current,
                     std::function<void(std::size_t)> onChoose, QWidget* parent = nullptr);

    ChoiceSegment& segment(std::size_t index) { return *m_segments.at(index); }
    std::size_t count() const { return m_segments.size(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<ChoiceSegment*> m_segments;
};

}  // namespace tovrel
