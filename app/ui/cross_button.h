#pragma once

#include <QAbstractButton>

#include <functional>

#include "app/ui/clickable.h"
#include "app/ui/values/argb.h"
#include "app/ui/values/tovrel_theme.h"

namespace tovrel {

// A cross in a square tap area, tappable with the pointing hand: the search field's clear button
// and the selection banner's. The tooltip follows its own delay; the accessible name says what a
// tap does.
class CrossButton : public Clickable<QAbstractButton> {
    Q_OBJECT

  public:
    struct Look {
        int area = 26;          // side of the tap area
        double crossSize = 14;  // side of the cross
        Argb TovrelTheme::*colour = &TovrelTheme::textFaint;
        QString toolTip;
        int toolTipDelayMs = 500;
        QString accessibleName;
    };

    CrossButton(const Look& look, std::function<void()> onTap, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {m_look.area, m_look.area}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Look m_look;
};

}  // namespace tovrel
