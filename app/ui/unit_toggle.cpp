/*
 * Builds a two-segment switch whose taps are only reported through the callback. m_showAmounts
 * changes in setShowAmounts alone, so the owner has to call it to record the choice.
 */
#include "app/ui/unit_toggle.h"

namespace tovrel {
namespace {

constexpr SegmentLook kUnitLook{.fontSize = 11, .sideInset = 8, .height = 20, .radius = 5};

}  // namespace

UnitToggle::UnitToggle(std::function<void(bool)> onShowAmounts, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("unit-toggle"));
    m_segments = {new ChoiceSegment(QStringLiteral("%"), kUnitLook, this),
                  new ChoiceSegment(QStringLiteral("bytes"), kUnitLook, this)};
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        // Index 0 reports false for shares and index 1 true for amounts; the accessors rely on the
        // same order.
        const bool amounts = i == 1;
        connect(m_segments[i], &QAbstractButton::clicked, this, [onShowAmounts, amounts] {
            if (onShowAmounts) onShowAmounts(amounts);
        });
    }
    layOutSegments(*this, m_segments);
    m_segments[0]->setChecked(true);
    // Must come after the segments exist, because sizeHint adds up their widths.
    setFixedSize(sizeHint());
}

// setChecked does not emit clicked, so this never calls back.
void UnitToggle::setShowAmounts(bool showAmounts) {
    m_showAmounts = showAmounts;
    m_segments[0]->setChecked(!showAmounts);
    m_segments[1]->setChecked(showAmounts);
}

QSize UnitToggle::sizeHint() const {
    int width = 2 * kSegmentTrackInset;
    for (const ChoiceSegment* segment : m_segments) width += segment->sizeHint().width();
    return {width, kUnitLook.height + 2 * kSegmentTrackInset};
}

void UnitToggle::paintEvent(QPaintEvent*) { paintSegmentTrack(*this, 7); }

}  // namespace tovrel
