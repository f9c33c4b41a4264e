#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <vector>

#include "app/ui/clickable.h"

namespace tovrel {

// The sizes of a segment: the settings panel's segmented controls and the summary's smaller
// unit toggle differ only in these.
struct SegmentLook {
    int fontSize = 12;
    int sideInset = 12;
    int height = 24;
    int radius = 6;
};

// One segment of a segmented control; checked (announced as selected) while it is the current
// choice.
class ChoiceSegment : public Clickable<QAbstractButton> {
    Q_OBJECT

  public:
    ChoiceSegment(const QString& label, SegmentLook look, QWidget* parent);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

  private:
    SegmentLook m_look;
};

// Lays out `segments` side by side in `track` and paints nothing; the track draws itself with
// paintSegmentTrack.
constexpr int kSegmentTrackInset = 2;
void layOutSegments(QWidget& track, const std::vector<ChoiceSegment*>& segments);
// The rounded track behind the segments: the tile fill, so the chosen segment stands out in
// both themes (in the light one the control fill and the chosen segment are both white).
void paintSegmentTrack(QWidget& track, double radius);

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
