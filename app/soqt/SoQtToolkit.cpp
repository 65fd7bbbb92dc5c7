// The SoQt binding of app/Toolkit.h: Debian's SoQt, on Qt 5 or Qt 6.
// How its calls behave here:
// - init takes the binding's own options (such as -display) out of argc and
//   argv, and asks Qt for its X11 platform unless QT_QPA_PLATFORM is already
//   set: this Coin draws through GLX and shows a blank view on a native
//   Wayland platform. Without a display it writes one line on standard
//   error and ends the process with status 1.
// - the viewer is SoQt's examiner viewer with its decoration (thumb wheels
//   and buttons), corrected for Qt's scale factors (DevicePixelViewer).
// - the progress window is a QProgressDialog of its own (no parent, not
//   modal); each call handles the events that wait with
//   QCoreApplication::processEvents. From startProgress to closeProgress a
//   message handler of Qt's turns the X connection's loss into one line and
//   status 1 (Qt's own way is its warning, then exit(1) with every
//   destructor run against the broken connection).

#ifndef QT_NO_EMIT
#define QT_NO_EMIT   // Qt's emit macro would clash with plain identifiers
#endif

#include "app/Toolkit.h"

#include "app/Constants.h"
#include "app/soqt/DevicePixelViewer.h"

#include <Inventor/C/tidbits.h>
#include <Inventor/Qt/SoQt.h>
#include <Inventor/SoSceneManager.h>
#include <Inventor/SbViewportRegion.h>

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

struct Window {
    QWidget *widget;   // SoQt's top-level widget
};

struct Viewer {
    explicit Viewer(QWidget *parent) : examiner(parent) {}
    DevicePixelViewer examiner;
};

namespace {

// Index: DrawStyle's value; SoQt's style of the same name.
constexpr SoQtViewer::DrawStyle kSoQtStyles[] = {
    SoQtViewer::VIEW_AS_IS,          SoQtViewer::VIEW_HIDDEN_LINE,  SoQtViewer::VIEW_WIREFRAME_OVERLAY,
    SoQtViewer::VIEW_NO_TEXTURE,     SoQtViewer::VIEW_LOW_COMPLEXITY, SoQtViewer::VIEW_LINE,
    SoQtViewer::VIEW_POINT,          SoQtViewer::VIEW_BBOX,         SoQtViewer::VIEW_LOW_RES_LINE,
    SoQtViewer::VIEW_LOW_RES_POINT,  SoQtViewer::VIEW_SAME_AS_STILL};
static_assert(sizeof(kSoQtStyles) / sizeof(kSoQtStyles[0]) == static_cast<size_t>(DrawStyle::sameAsStill) + 1,
              "a SoQt style for every DrawStyle");

SoQtViewer::DrawType soqtType(DrawType type) {
    return type == DrawType::still ? SoQtViewer::STILL : SoQtViewer::INTERACTIVE;
}

}  // namespace

Window *init(int &argc, char **argv, const char *appName) {
    setenv("QT_QPA_PLATFORM", "xcb", 0);   // 0: a platform the user chose stays

    QStringList held;
    heldMessages = &held;
    const QtMessageHandler previous = qInstallMessageHandler(onStartupMessage);
    QWidget *widget = SoQt::init(argc, argv, appName, "SoQt");
    qInstallMessageHandler(previous);
    heldMessages = nullptr;

    for (const QString &line : held) std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    static Window mainWindow;   // the process has one, until it ends, as the widget
    mainWindow.widget = widget;
    return &mainWindow;
}

void show(Window *window) {
    QWidget *widget = window->widget;
    if (!widget->testAttribute(Qt::WA_Resized)) {
        int width = kDefaultWidth;
        int height = kDefaultHeight;
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect room = screen->availableGeometry();
            width = std::min(width, room.width() * 9 / 10);
            height = std::min(height, room.height() * 9 / 10);
        }
        widget->resize(width, height);
    }
    SoQt::show(widget);
}

void mainLoop() { SoQt::mainLoop(); }

void close(Window *window) { window->widget->close(); }

Viewer *createViewer(Window *window, SoNode *scene) {
    Viewer *viewer = new Viewer(window->widget);
    viewer->examiner.setSceneGraph(scene);
    viewer->examiner.show();
    return viewer;
}

void destroyViewer(Viewer *viewer) { delete viewer; }

void setTitle(Viewer *viewer, const char *title) { viewer->examiner.setTitle(title); }

void setViewing(Viewer *viewer, bool on) { viewer->examiner.setViewing(on ? TRUE : FALSE); }

void setTransparencyType(Viewer *viewer, SoGLRenderAction::TransparencyType type) {
    viewer->examiner.setTransparencyType(type);
}

void showFrameRate(Viewer *) {
    // SoQt's only switch for it, read by its viewer at every frame.
    coin_setenv("COIN_SHOW_FPS_COUNTER", "1", 1);
}

DrawStyle drawStyle(const Viewer *viewer, DrawType type) {
    const SoQtViewer::DrawStyle style = viewer->examiner.getDrawStyle(soqtType(type));
    for (size_t i = 0; i < sizeof(kSoQtStyles) / sizeof(kSoQtStyles[0]); ++i)
        if (kSoQtStyles[i] == style) return static_cast<DrawStyle>(i);
    return DrawStyle::asIs;   // SoQt has no other
}

void setDrawStyle(Viewer *viewer, DrawType type, DrawStyle style) {
    viewer->examiner.setDrawStyle(soqtType(type), kSoQtStyles[static_cast<size_t>(style)]);
}

SoGLRenderAction *glRenderAction(Viewer *viewer) { return viewer->examiner.getGLRenderAction(); }

SoCamera *camera(Viewer *viewer) { return viewer->examiner.getCamera(); }

void viewAll(Viewer *viewer) { viewer->examiner.viewAll(); }

void render(Viewer *viewer) { viewer->examiner.render(); }

void makeCurrent(Viewer *viewer) { viewer->examiner.makeCurrent(); }

SbVec2s viewportSize(const Viewer *viewer) {
    return viewer->examiner.getSceneManager()->getViewportRegion().getWindowSize();
}

void renderWith(Viewer *viewer, SoGLRenderAction *action) {
    viewer->examiner.getSceneManager()->render(action, TRUE, TRUE, TRUE);
}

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
