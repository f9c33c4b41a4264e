#pragma once

#include <QAbstractButton>

#include "app/ui/clickable.h"

namespace tovrel {

// One head of the app list's column header: its label (with the sort arrow), right-aligned
// with a 7-pixel inset or centred, strong and semi-bold while its column orders the list.
class ColumnHead : public Clickable<QAbstractButton> {
    Q_OBJECT

  public:
    ColumnHead(const QString& key, Qt::Alignment alignment, QWidget* parent = nullptr);

    void setLabel(const QString& label, bool active);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Qt::Alignment m_alignment;
    bool m_active = false;
};

}  // namespace tovrel
