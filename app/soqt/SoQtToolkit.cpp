#include "app/Toolkit.h"

#include "app/Constants.h"

#include <QGuiApplication>
#include <QLatin1String>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Qt's messages while the binding starts, held back: without a display Qt
// writes a page of advice and aborts (status 134); the user gets one line
// instead. Touched only on the GUI thread, during init.
QStringList *heldMessages = nullptr;   // owned here, only during init

void onStartupMessage(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type != QtFatalMsg) {
        heldMessages->append(qFormatLogMessage(type, context, message));
        return;
    }
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    const char *display = std::getenv("DISPLAY");
    // Qt's X11 plugin comes with Qt's GUI library for Qt 5 (libqt5gui5), in
    // a package of its own for Qt 6 (qt6-qpa-plugins), which may be missing.
    bool noPlugin = false;
    for (const QString &line : *heldMessages)
        noPlugin = noPlugin || line.contains(QLatin1String("Could not find the Qt platform plugin"));
    if (platform != nullptr && qstrcmp(platform, "xcb") != 0) {
        std::fprintf(stderr, "quendar: cannot open a window: the Qt platform \"%s\" did not start\n",
                     platform);
    } else if (noPlugin) {
        std::fprintf(stderr, "quendar: cannot open a window: Qt's X11 platform plugin (xcb) is not installed\n");
    } else if (display == nullptr || *display == '\0') {
        std::fprintf(stderr, "quendar: cannot open a window: no X display (DISPLAY is not set)\n");
    } else {
        std::fprintf(stderr, "quendar: cannot open a window: cannot connect to X display \"%s\"\n",
                     display);
    }
    std::fflush(stderr);
    std::_Exit(1);   // Qt's state is broken here; run no destructors
}

}  // namespace

namespace toolkit {

Window init(int &argc, char **argv, const char *appName) {
    setenv("QT_QPA_PLATFORM", "xcb", 0);   // 0: a platform the user chose stays

    QStringList held;
    heldMessages = &held;
    const QtMessageHandler previous = qInstallMessageHandler(onStartupMessage);
    Window window = SoQt::init(argc, argv, appName, kClassName);
    qInstallMessageHandler(previous);
    heldMessages = nullptr;

    for (const QString &line : held) std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    return window;
}

void show(Window window) {
    if (!window->testAttribute(Qt::WA_Resized)) {
        int width = kDefaultWidth;
        int height = kDefaultHeight;
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect room = screen->availableGeometry();
            width = std::min(width, room.width() * 9 / 10);
            height = std::min(height, room.height() * 9 / 10);
        }
        window->resize(width, height);
    }
    SoQt::show(window);
}

void mainLoop() { SoQt::mainLoop(); }

void close(Window window) { window->close(); }

void makeCurrent(ExaminerViewer *viewer) { viewer->makeCurrent(); }

}  // namespace toolkit

// The progress window of a long start-up. Apart from the rest of the binding,
// includes and all.

#include "app/Constants.h"
#include "startup/ProgressMeter.h"

#include <QCoreApplication>
#include <QLatin1String>
#include <QProgressDialog>

namespace {

QProgressDialog *progressDialog = nullptr;        // owned; open from startProgress to closeProgress
QtMessageHandler messagesBeforeProgress = nullptr; // restored by closeProgress

// Qt reports a lost X connection with this warning, from event handling or
// from Xlib's I/O error handler, and then calls exit(1) (or Xlib does, after
// more lines): destructors and exit handlers then run against the broken
// connection. One line and an immediate end instead. Every other message goes
// on to the handler that was there before.
void onProgressMessage(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (message.startsWith(QLatin1String("The X11 connection broke"))) {
        std::fprintf(stderr, "quendar: lost the connection to the X display (did the X server end?)\n");
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (messagesBeforeProgress != nullptr) {
        messagesBeforeProgress(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
    }
}

}  // namespace

namespace toolkit {

void startProgress(const char *title, const char *text) {
    if (progressDialog != nullptr) return;
    messagesBeforeProgress = qInstallMessageHandler(onProgressMessage);
    progressDialog = new QProgressDialog(QString::fromUtf8(text), QStringLiteral("Cancel"), 0,
                                         kProgressBarSteps);
    progressDialog->setWindowTitle(QString::fromUtf8(title));
    // Shown now and closed by closeProgress alone: neither its own timer nor
    // the last step may show, hide or reset it.
    progressDialog->setMinimumDuration(0);
    progressDialog->setAutoClose(false);
    progressDialog->setAutoReset(false);
    progressDialog->setValue(0);
    progressDialog->show();
    QCoreApplication::processEvents();
}

bool updateProgress(double fraction) {
    if (progressDialog == nullptr) return true;
    const int value = progressSteps(fraction, kProgressBarSteps);
    if (value != progressDialog->value()) progressDialog->setValue(value);
    QCoreApplication::processEvents();
    // Cancel, Escape and the close button all cancel the dialog; a window
    // hidden some other way could not be cancelled any more, so it counts too.
    return !progressDialog->wasCanceled() && progressDialog->isVisible();
}

void closeProgress() {
    if (progressDialog == nullptr) return;
    delete progressDialog;
    progressDialog = nullptr;
    qInstallMessageHandler(messagesBeforeProgress);
    messagesBeforeProgress = nullptr;
}

}  // namespace toolkit
