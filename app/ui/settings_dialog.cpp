/*
 * Covers its parent window with a child widget that holds the settings panel in the middle and
 * paints the shadow and border around it. An event filter on the window makes it follow each
 * resize, and place() then recomputes the panel's rectangle and mask. The ways of closing meet in
 * dismiss(), which lets the work run once and calls the owner's callback last.
 */
#include "app/ui/settings_dialog.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "app/ui/theme_host.h"

namespace tovrel {
namespace {

constexpr int kMargin = 24;  // the least room around the panel
constexpr double kRadius = 12;
constexpr int kShadow = 14;

}  // namespace

SettingsDialog::SettingsDialog(SettingsPanelCallbacks callbacks, const SettingsPanelInputs& inputs,
                               QWidget& window)
    : QWidget(&window), m_onClosed(std::move(callbacks.onClose)) {
    setObjectName(QStringLiteral("settings-dialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    // The owner's onClose already moved to m_onClosed, so the panel's close button and "Done" go
    // through dismiss() instead of calling the owner directly.
    callbacks.onClose = [this] { dismiss(); };
    m_panel = new SettingsPanel(std::move(callbacks), this);
    m_panel->setInputs(inputs);
    window.installEventFilter(this);
    place();
    show();
    raise();
    setFocus(Qt::PopupFocusReason);
}

void SettingsDialog::dismiss() {
    if (m_closing) return;
    m_closing = true;
    parentWidget()->removeEventFilter(this);
    hide();
    // A local copy, so the call after close() does not depend on the dialog's members.
    auto onClosed = m_onClosed;
    close();
    if (onClosed) onClosed();
}

QRect SettingsDialog::panelRect() const {
    // A window 600 wide gives 600 - 48 = 552; one 1000 wide stops at 560, with 220 left on each
    // side. Under 48 the size is 0, not negative.
    const int w = std::min(kMaxWidth, std::max(0, width() - 2 * kMargin));
    const int h = std::min(kMaxHeight, std::max(0, height() - 2 * kMargin));
    return {(width() - w) / 2, (height() - h) / 2, w, h};
}

void SettingsDialog::place() {
    setGeometry(parentWidget()->rect());
    const QRect body = panelRect();
    m_panel->setGeometry(body);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, body.width(), body.height()), kRadius, kRadius);
    // The mask is in the panel's own coordinates, hence the shape starting at 0, 0.
    m_panel->setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

bool SettingsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QWidget::eventFilter(watched, event);
}

void SettingsDialog::mousePressEvent(QMouseEvent* event) {
    // Presses the panel leaves unhandled arrive here too, so the position is tested before
    // closing.
    if (!panelRect().contains(event->position().toPoint())) dismiss();
}

void SettingsDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SettingsDialog::paintEvent(QPaintEvent*) {
    const TovrelTheme theme = tovrelThemeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body = panelRect();
    // A soft shadow, heavier below, then the border just outside the panel's rounded mask.
    for (int i = kShadow; i > 0; --i) {
        const double spread = i;
        p.setPen(Qt::NoPen);
        // Layers overlap, so the shade builds up towards the panel: alpha is 0 at i = 14, 1 at 13
        // and 12 at 1.
        p.setBrush(QColor(0, 0, 0, static_cast<int>(40.0 * (1.0 - spread / (kShadow + 1)) / 3)));
        p.drawRoundedRect(body.adjusted(-spread / 2, -spread / 3, spread / 2, spread),
                          kRadius + spread / 2, kRadius + spread / 2);
    }
    p.setPen(QPen(qColor(theme.border), 1));
    p.setBrush(qColor(theme.surface));
    p.drawRoundedRect(body.adjusted(-0.5, -0.5, 0.5, 0.5), kRadius, kRadius);
}

}  // namespace tovrel
