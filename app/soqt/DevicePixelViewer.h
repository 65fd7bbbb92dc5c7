#pragma once
// The examiner viewer drawn at the device's full resolution whatever Qt's
// scale factor (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS): the same picture,
// the same share of the window and the same mouse handling as at a factor
// of 1, in device pixels.
//
// Debian's SoQt 1.6 (on Qt 5 or Qt 6) mixes Qt's two units, device pixels
// and device-independent ones (one per device pixel at a factor of 1):
// - SoQtGLWidget::setGLSize multiplies the GL area's device-independent size
//   by a ratio and truncates. SoQt 1.6.0 (Debian 12) takes the GL widget's
//   devicePixelRatio(), a whole number under Qt 5 (1 at a factor of 1.5),
//   and gives the product to the GL widget as its device-independent
//   geometry: at a factor of 2 the GL widget is twice as large as its room
//   and the viewport lies outside what shows, a black view; at 1.5 the
//   viewport is the area's device-independent size, two thirds of the GL
//   window, the scene drawn small in the lower left. SoQt 1.6.1 and later
//   (Debian 13) take devicePixelRatioF(), the factor itself, and give the
//   GL widget the size asked for. Under Qt 6 both ratios are the factor. A
//   program built against one SoQt runs on another of the same Qt: which
//   ratio SoQt takes is read from its products at run time.
// - SoQtMouse scales pointer positions by the same ratio under Qt 5,
//   wheel positions not at all; SoQtFullViewer::openPopupMenu hands GL
//   pixels to Qt, which wants device-independent ones.
// - SoQtViewer draws the frame rate in a fixed font 12 device pixels high.
// - Under Qt 6 the GL widget is a window container around a QOpenGLWindow,
//   the GL area: mouse events go to that window (SoQt passes them on to
//   processEvent), but the keyboard focus stays with the container, whose
//   keys SoQt never sees.
//
// This viewer keeps SoQt's code and corrects its results:
// - the size it asks SoQt to give the GL area is chosen so that SoQt's
//   product is the area's size in device pixels: the viewport, the scene
//   managers and getGLSize() (by which the examiner maps the pointer and
//   places the frame rate) all count device pixels; the GL widget then gets
//   its device-independent size back;
// - every mouse, wheel and key event carries the pointer's position in those
//   device pixels, from Qt's exact position, origin at the lower left;
// - the popup menu opens at the pointer;
// - the frame-rate text is magnified by the factor rounded to a whole number,
//   with the corner of the view it stands in (204x24 device pixels, where
//   the fire seldom reaches);
// - the keys that reach the GL widget go to the viewer, as the GL area's do.
// At a factor of 1 every result equals SoQt's own: the same frames, byte for
// byte.

#ifndef QT_NO_EMIT
#define QT_NO_EMIT   // Qt's emit macro would clash with plain identifiers
#endif

#include <Inventor/Qt/viewers/SoQtExaminerViewer.h>
#include <Inventor/SbVec2s.h>

#include <QPointer>
#include <QWidget>

class QEvent;
class SoEvent;

class DevicePixelViewer : public SoQtExaminerViewer {
public:
    // Embedded in parent, with SoQt's full decoration and popup menu, a
    // camera and a headlight above the scene.
    explicit DevicePixelViewer(QWidget *parent);

    // Makes the GL context current, as SoQt does before it draws: whatever
    // the GL area is, a QGLWidget (Qt 5) or a QOpenGLWindow in a container
    // (Qt 6).
    void makeCurrent() { glLockNormal(); }

protected:
    // Lays the GL area out for the viewer widget's present size; size, which
    // SoQt also sends as the GL area's size after a change of screen
    // (SoQtGLWidget.cpp:847), is used only before the widget exists.
    void sizeChanged(const SbVec2s &size) override;
    void processEvent(QEvent *event) override;
    SbBool processSoEvent(const SoEvent *const event) override;
    void openPopupMenu(const SbVec2s position) override;
    void actualRedraw() override;

private:
    class KeyFilter;

    void filterKeys();
    SbVec2s pointerInViewport() const;
    template <typename Event>
    SbBool processAtPointer(const Event &event);
    void magnifyFrameRate() const;

    SbVec2s deviceSize{0, 0};   // GL area in device pixels: the viewport; 0 before the first layout
    double ratio = 1.0;         // device pixels per device-independent pixel at that layout
    int zoom = 1;               // the frame-rate text's magnification: ratio rounded, at least 1
    bool soqtTakesFactor = false;   // SoQt multiplies by devicePixelRatioF(), as its products showed
    SbVec2s pointer{0, 0};      // the last pointer position, in device pixels from the GL area's upper left
    bool fromInput = false;     // an input event of Qt's is being translated
    QPointer<QWidget> keysFrom;   // the GL widget whose keys KeyFilter passes on; SoQt's
};
