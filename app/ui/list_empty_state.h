#pragma once

#include <QWidget>

#include <functional>

#include "app/ui/state/list_texts.h"

class QLabel;
class QAbstractButton;

namespace tovrel {

// What the app list shows in place of rows when no app is shown: a title, a line, and the
// button that clears the search or the filter when one of them hides everything.
class ListEmptyState : public QWidget {
    Q_OBJECT

  public:
    ListEmptyState(std::function<void(EmptyAction)> onAction, QWidget* parent = nullptr);

    void setState(const EmptyState& state);
    const EmptyState& state() const { return m_state; }
    QAbstractButton& button() const { return *m_button; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void relayout();
    void applyTheme();

    EmptyState m_state;
    QLabel* m_title;
    QLabel* m_line;
    QAbstractButton* m_button;
};

}  // namespace tovrel
