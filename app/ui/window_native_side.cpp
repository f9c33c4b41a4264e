/*
 * Links a method channel and a Qt window in both directions. Calls from the channel reach
 * handle(), which acts on the window and answers through the reply; full-screen changes and the
 * update action go the other way as calls on the channel. The constructor installs the channel
 * handler and an event filter on the window, and the destructor takes the handler off again.
 */
#include "app/ui/window_native_side.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QVariantMap>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <utility>

#include "app/platform/channel/method_channel.h"

namespace tovrel {

WindowNativeSide::WindowNativeSide(MethodChannel& channel, QWidget& window, QObject* parent)
    : QObject(parent), m_channel(channel), m_window(window), m_savePanel(showFileDialogSavePanel) {
    // Read before the event filter is installed, so the first state change is compared with the
    // window's real state.
    m_fullScreen = window.isFullScreen();
    m_checkForUpdates = new QAction(QStringLiteral("Check for Updates…"), this);
    m_checkForUpdates->setMenuRole(QAction::ApplicationSpecificRole);
    connect(m_checkForUpdates, &QAction::triggered, this, &WindowNativeSide::checkForUpdates);

    // The menus share one action, so disabling it greys out the entry wherever it is shown.
    m_appMenu = new QMenu(&window);
    m_appMenu->addAction(m_checkForUpdates);
#ifdef Q_OS_MACOS
    // A parentless menu bar is the global one; the role moves the entry into the app menu.
    m_menuBar = new QMenuBar(nullptr);
    m_menuBar->addMenu(QStringLiteral("Tovrel"))->addAction(m_checkForUpdates);
#endif

    window.installEventFilter(this);
    channel.setMethodCallHandler([this](const QString& method, const QVariant& argument,
                                        MethodReply reply) { handle(method, argument, reply); });
}

WindowNativeSide::~WindowNativeSide() {
    // The handler captures this object, so it must not stay on the channel, which lives longer.
    m_channel.setMethodCallHandler({});
    // Created without a parent, so no other object deletes it. Off macOS it is null and the delete
    // does nothing.
    delete m_menuBar;
}

void WindowNativeSide::setSavePanel(SavePanel panel) { m_savePanel = std::move(panel); }

void WindowNativeSide::showAppMenu(const QPoint& globalPos) { m_appMenu->popup(globalPos); }

void WindowNativeSide::handle(const QString& method, const QVariant& argument,
                              const MethodReply& reply) {
    if (method == QLatin1String("drag")) {
        QWindow* handle = m_window.windowHandle();
        // The handle is null until the native window exists; that case and a refused move get the
        // same error.
        if (handle != nullptr && handle->startSystemMove()) {
            reply.success();
        } else {
            reply.error(QStringLiteral("unsupported"),
                        QStringLiteral("This window system cannot move the window"));
        }
    } else if (method == QLatin1String("doubleClick")) {
        // A full-screen window is left as it is, and the call still succeeds.
        if (!m_window.isFullScreen()) {
            if (m_window.isMaximized()) {
                m_window.showNormal();
            } else {
                m_window.showMaximized();
            }
        }
        reply.success();
    } else if (method == QLatin1String("isFullScreen")) {
        reply.success(m_window.isFullScreen());
    } else if (method == QLatin1String("savePanel")) {
        const QString name = argument.toMap().value(QStringLiteral("name")).toString();
        // The file dialog answers after handle() has returned, so the callback keeps its own copy
        // of the reply. Cancelling is a success with a null value, not an error.
        m_savePanel(m_window, name, [reply](std::optional<QString> path) {
            reply.success(path ? QVariant(*path) : QVariant());
        });
    } else {
        reply.notImplemented();
    }
}

void WindowNativeSide::checkForUpdates() {
    // Disabled before the call goes out, so a second check cannot start while one is pending. The
    // result's content is ignored: an error enables the entry again just as a success does.
    m_checkForUpdates->setEnabled(false);
    m_channel.invokeMethod(QStringLiteral("checkForUpdates"), {}, this,
                           [this](const MethodResult&) { m_checkForUpdates->setEnabled(true); });
}

bool WindowNativeSide::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_window && event->type() == QEvent::WindowStateChange) {
        const bool fullScreen = m_window.isFullScreen();
        // The event also arrives for maximising and minimising. Comparing with the stored flag
        // filters those out, so going from normal to maximised sends nothing.
        if (fullScreen != m_fullScreen) {
            m_fullScreen = fullScreen;
            m_channel.invokeMethod(QStringLiteral("fullScreen"), fullScreen);
        }
    }
    // The base class returns false, so the window still handles the event itself.
    return QObject::eventFilter(watched, event);
}

void showFileDialogSavePanel(QWidget& window, const QString& suggestedName,
                             std::function<void(std::optional<QString>)> done) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents folder may be unset, or named but not present on disk; the home folder stands
    // in for both.
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    auto* dialog = new QFileDialog(&window, QStringLiteral("Save"), folder,
                                   QStringLiteral("CSV files (*.csv);;All files (*)"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // Added when the user types a name without a suffix: "report" becomes "report.csv".
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    // This function returns while the dialog is still open, so the dialog has to free itself when
    // it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Only the file's own name: a suggestion never picks the folder.
    dialog->selectFile(QFileInfo(suggestedName).fileName());
    // The signal comes for accepting and cancelling alike, so the caller gets an answer on both
    // paths.
    QObject::connect(dialog, &QFileDialog::finished, dialog,
                     [dialog, done = std::move(done)](int result) {
                         const QStringList files = dialog->selectedFiles();
                         if (result == QDialog::Accepted && !files.isEmpty()) {
                             done(files.first());
                         } else {
                             done(std::nullopt);
                         }
                     });
    // Modal to its window and returns at once, so no nested event loop runs inside the channel
    // call.
    dialog->open();
}

}  // namespace tovrel
