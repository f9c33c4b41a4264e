#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace tovrel {

class CrossButton;

// The box that floats over the map or table while the window is narrowed to one app (or one
// operator of it): a target icon, "Showing only", the label cut with an ellipsis, and a clear
// button that calls `onClear`. Between 260 and 520 pixels wide; the window places it at its
// sizeHint, centred 12 pixels below the pane's top.
class SelectionBanner : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kMinWidth = 260;
    static constexpr int kMaxWidth = 520;

    explicit SelectionBanner(std::function<void()> onClear, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    const QString& label() const { return m_label; }
    // The label as drawn at the current width.
    QString shownLabel() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    double labelX() const;
    double labelRoom() const;

    QString m_label;
    CrossButton* m_clear;
};

}  // namespace tovrel
