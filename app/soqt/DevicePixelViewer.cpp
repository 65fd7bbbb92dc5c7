#include "app/soqt/DevicePixelViewer.h"

#include <Inventor/C/tidbits.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoSceneManager.h>
#include <Inventor/events/SoKeyboardEvent.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/system/gl.h>

#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPointF>
#include <QSize>
#include <QWheelEvent>
#include <QWidget>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace {

// SoQtViewer's frame-rate text: glyphs 8x12 device pixels, the first at
// raster position (10, 10) with its bitmap 2 pixels lower, outlined by one
// pixel. The corner of the viewport that holds up to kFrameRateChars glyphs,
// in device pixels; "%.1f/%.1f fps" takes 15 at usual rates. Even, so that
// its rows need no padding.
constexpr int kFrameRateChars = 24;
constexpr int kFrameRateWidth = 10 + 8 * kFrameRateChars + 2;   // 204
constexpr int kFrameRateHeight = 24;

// The device pixel under a position in device-independent pixels: Qt
// divides the native (device) position by the ratio, so the product is a
// whole number up to rounding.
short toDevicePixel(double position, double ratio) {
    return static_cast<short>(std::lround(position * ratio));
}

// The pointer's position in a mouse event, in the receiver's
// device-independent pixels: Qt 6 calls it position(), Qt 5 localPos().
QPointF positionOf(const QMouseEvent &event) {
#if QT_VERSION_MAJOR >= 6
    return event.position();
#else
    return event.localPos();
#endif
}

// The smallest size SoQt can be asked for whose product with its ratio m,
// truncated, is at least device pixels.
short soqtRequest(int device, double m) {
    int size = std::max(1, static_cast<int>(std::ceil(device / m)));
    while (size > 1 && static_cast<int>((size - 1) * m) >= device) --size;
    while (static_cast<int>(size * m) < device) ++size;
    return static_cast<short>(size);
}

// What SoQt makes of a request by the ratio m.
SbVec2s soqtProduct(const SbVec2s &request, double m) {
    return SbVec2s(static_cast<short>(request[0] * m), static_cast<short>(request[1] * m));
}

}  // namespace

// The keys that reach the GL widget, handed to the viewer as SoQt hands it
// the GL area's own. Under Qt 6 the GL area is a QOpenGLWindow inside the GL
// widget, a window container, and the container holds the keyboard focus
// when the main window is activated: its keys would otherwise go nowhere.
// Under Qt 5 the GL widget is the GL area, and this filter, installed after
// SoQt's, takes its keys one step earlier: each key is handled once.
class DevicePixelViewer::KeyFilter : public QObject {
public:
    KeyFilter(DevicePixelViewer &viewer, QWidget *glWidget) : QObject(glWidget), viewer(viewer) {}

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != viewer.keysFrom ||
            (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
            return false;
        viewer.processEvent(event);
        return true;
    }

private:
    DevicePixelViewer &viewer;
};

DevicePixelViewer::DevicePixelViewer(QWidget *parent)
    : SoQtExaminerViewer(parent, nullptr, TRUE, SoQtFullViewer::BUILD_ALL, SoQtViewer::BROWSER) {
    filterKeys();
}

void DevicePixelViewer::filterKeys() {
    QWidget *glWidget = getGLWidget();
    if (glWidget == nullptr || glWidget == keysFrom) return;
    keysFrom = glWidget;
    // Owned by the GL widget: it ends with it.
    glWidget->installEventFilter(new KeyFilter(*this, glWidget));
}

void DevicePixelViewer::sizeChanged(const SbVec2s &size) {
    QWidget *viewer = getBaseWidget();
    QWidget *glWidget = getGLWidget();
    if (viewer == nullptr || glWidget == nullptr || size[0] == -1) {   // -1: SoQt's "not known yet"
        SoQtExaminerViewer::sizeChanged(size);
        return;
    }
    filterKeys();   // SoQt builds a new GL widget when the GL format changes

    // The GL area in device-independent pixels, as SoQtFullViewer::sizeChanged
    // works it out: the viewer less its decoration.
    QSize area = viewer->size();
    if (isDecoration()) {
        if (leftDecoration != nullptr) area.rwidth() -= leftDecoration->width();
        if (rightDecoration != nullptr) area.rwidth() -= rightDecoration->width();
        if (bottomDecoration != nullptr) area.rheight() -= bottomDecoration->height();
    }
    area = area.expandedTo(QSize(1, 1));

    // The GL window in device pixels: Qt rounds a native window's size as
    // QSize * qreal does (QHighDpi::scale).
    const double f = glWidget->devicePixelRatioF();
    const QSize device = area * f;
    const SbVec2s exact(static_cast<short>(device.width()), static_cast<short>(device.height()));

    // SoQt 1.6.0 gives the GL widget SoQt's product below as its geometry,
    // in the wrong unit: held at the area's size, the widget keeps it.
    glWidget->setFixedSize(area);
    // FullViewer takes the decoration off again.
    const SbVec2s decoration(static_cast<short>(viewer->width() - area.width()),
                             static_cast<short>(viewer->height() - area.height()));

    // SoQt multiplies the size it is asked for by a ratio of the GL widget's
    // and truncates the product: SoQt 1.6.0 by devicePixelRatio(), a whole
    // number under Qt 5 (1 at a factor of 1.5, 2 at 2.5); SoQt 1.6.1 and
    // later by devicePixelRatioF(), the factor itself. Under Qt 6 the two are
    // the same. Ask for the smallest size whose product covers the device
    // size, by the ratio this SoQt was last seen to take; its product shows
    // whether it took the other, and then it is asked again by that one.
    // Where no size gives the device size exactly, the viewport is set to it
    // below.
    const double ratios[] = {std::max(static_cast<double>(glWidget->devicePixelRatio()), 1.0), f};
    const auto ask = [&](double m) {
        const SbVec2s request(soqtRequest(device.width(), m), soqtRequest(device.height(), m));
        // SoQt skips a request equal to its stored size, which it compares
        // before multiplying (SoQtGLWidget.cpp:515): step aside first.
        if (m != 1.0 && request == getGLSize())
            SoQtExaminerViewer::sizeChanged(request + SbVec2s(1, 1) + decoration);
        SoQtExaminerViewer::sizeChanged(request + decoration);
        return request;
    };
    const double guess = ratios[soqtTakesFactor ? 1 : 0];
    const double other = ratios[soqtTakesFactor ? 0 : 1];
    const SbVec2s request = ask(guess);
    if (other != guess && getGLSize() != soqtProduct(request, guess) &&
        getGLSize() == soqtProduct(request, other)) {
        soqtTakesFactor = !soqtTakesFactor;
        ask(other);
    }

    if (getGLSize() != exact) {
        // What SoQtRenderArea::sizeChanged sets from its product.
        setViewportRegion(SbViewportRegion(exact));
        for (SoSceneManager *manager : {getSceneManager(), getOverlaySceneManager()}) {
            if (manager == nullptr) continue;
            manager->setWindowSize(exact);
            manager->setSize(exact);
        }
    }
    deviceSize = exact;
    ratio = f;
    zoom = std::max(1, static_cast<int>(std::lround(f)));
}

void DevicePixelViewer::processEvent(QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const QPointF at = positionOf(*static_cast<QMouseEvent *>(event));
        pointer = SbVec2s(toDevicePixel(at.x(), ratio), toDevicePixel(at.y(), ratio));
        break;
    }
    case QEvent::Wheel: {
        const QPointF at = static_cast<QWheelEvent *>(event)->position();
        pointer = SbVec2s(toDevicePixel(at.x(), ratio), toDevicePixel(at.y(), ratio));
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        break;   // at the pointer, as SoQtKeyboard places key events
    default:
        SoQtExaminerViewer::processEvent(event);
        return;
    }
    // The popup menu runs an event loop of its own within this call.
    const bool outer = fromInput;
    fromInput = deviceSize[0] > 0;
    SoQtExaminerViewer::processEvent(event);
    fromInput = outer;
}

SbVec2s DevicePixelViewer::pointerInViewport() const {
    return SbVec2s(pointer[0], static_cast<short>(deviceSize[1] - 1 - pointer[1]));
}

template <typename Event>
SbBool DevicePixelViewer::processAtPointer(const Event &event) {
    Event atPointer(event);   // SoQt's devices keep one event of each kind and reuse it
    atPointer.setPosition(pointerInViewport());
    return SoQtExaminerViewer::processSoEvent(&atPointer);
}

SbBool DevicePixelViewer::processSoEvent(const SoEvent *const event) {
    if (fromInput) {
        const SoType type = event->getTypeId();
        if (type == SoMouseButtonEvent::getClassTypeId())
            return processAtPointer(*static_cast<const SoMouseButtonEvent *>(event));
        if (type == SoLocation2Event::getClassTypeId())
            return processAtPointer(*static_cast<const SoLocation2Event *>(event));
        if (type == SoKeyboardEvent::getClassTypeId())
            return processAtPointer(*static_cast<const SoKeyboardEvent *>(event));
    }
    return SoQtExaminerViewer::processSoEvent(event);
}

void DevicePixelViewer::openPopupMenu(const SbVec2s position) {
    if (deviceSize[0] <= 0) {
        SoQtExaminerViewer::openPopupMenu(position);
        return;
    }
    // SoQt places the menu at (2 + x, 2 + getGLSize()[1] - 1 - y) in the GL
    // widget's device-independent pixels; give it the pointer's.
    const double x = position[0] / ratio;
    const double yDown = (deviceSize[1] - 1 - position[1]) / ratio;
    SoQtExaminerViewer::openPopupMenu(
        SbVec2s(static_cast<short>(std::lround(x)), static_cast<short>(getGLSize()[1] - 1 - std::lround(yDown))));
}

void DevicePixelViewer::actualRedraw() {
    SoQtExaminerViewer::actualRedraw();
    if (zoom > 1) magnifyFrameRate();
}

void DevicePixelViewer::magnifyFrameRate() const {
    // SoQtViewer reads the variable for every frame, as here.
    const char *shown = coin_getenv("COIN_SHOW_FPS_COUNTER");
    if (shown == nullptr || std::atoi(shown) <= 0) return;
    const int width = std::min(kFrameRateWidth, deviceSize[0] / zoom);
    const int height = std::min(kFrameRateHeight, deviceSize[1] / zoom);
    if (width <= 0 || height <= 0) return;

    // The corner, text and all, copied onto itself magnified from the
    // viewport's origin: the text then stands where it stands at a factor of
    // 1, as large. CopyPixels acts as a read followed by a draw, so the
    // overlap is sound. The state as SoQt's own text leaves it.
    GLint drawBuffer = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    glPushAttrib(GL_ENABLE_BIT | GL_PIXEL_MODE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glReadBuffer(static_cast<GLenum>(drawBuffer));
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, deviceSize[0], 0.0, deviceSize[1], -1.0, 1.0);
    glRasterPos2i(0, 0);
    glPixelZoom(static_cast<GLfloat>(zoom), static_cast<GLfloat>(zoom));
    glCopyPixels(0, 0, width, height, GL_COLOR);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}
