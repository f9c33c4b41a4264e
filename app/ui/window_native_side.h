#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace tovrel {

class MethodChannel;
class MethodReply;

// The native side of "tovrel/window", in Qt on every system: "drag" starts a system move of the
// window, "doubleClick" toggles it between maximised and normal as a title bar does,
// "isFullScreen" answers the window's state, and "savePanel" shows a file dialog and answers the
// chosen path or null. Full-screen changes are sent as "fullScreen"; the "Check for Updates…"
// entry sends "checkForUpdates" and stays disabled until it is answered. On macOS the entry sits
// in the application menu; elsewhere the window shows it in the title area's context menu
// (showAppMenu). `channel` (the native end) and `window` must outlive this object.
class WindowNativeSide : public QObject {
    Q_OBJECT

  public:
    // Shows the save panel for `suggestedName` and calls `done` with the chosen path, or none
    // when the user cancels. Tests replace the file dialog with their own.
    using SavePanel = std::function<void(QWidget& window, const QString& suggestedName,
                                         std::function<void(std::optional<QString>)> done)>;

    WindowNativeSide(MethodChannel& channel, QWidget& window, QObject* parent = nullptr);
    ~WindowNativeSide() override;

    QAction& checkForUpdatesAction() { return *m_checkForUpdates; }
    // The title area's context menu, holding "Check for Updates…", at a global position.
    void showAppMenu(const QPoint& globalPos);
    void setSavePanel(SavePanel panel);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void handle(const QString& method, const QVariant& argument, const MethodReply& reply);
    void checkForUpdates();

    MethodChannel& m_channel;
    QWidget& m_window;
    QAction* m_checkForUpdates;
    QMenu* m_appMenu;
    QMenuBar* m_menuBar = nullptr;  // macOS only: the global menu bar
    SavePanel m_savePanel;
    bool m_fullScreen = false;
};

// The save panel of every system: a file dialog in the documents folder, offering CSV files.
void showFileDialogSavePanel(QWidget& window, const QString& suggestedName,
                             std::function<void(std::optional<QString>)> done);

}  // namespace tovrel
