#include "app/win32/SensorQueues.h"

#include <Inventor/SbTime.h>
#include <Inventor/SoDB.h>
#include <Inventor/sensors/SoSensorManager.h>

#include <cmath>

namespace {

// The id of the modal-loop timer on a window of the binding.
constexpr UINT_PTR kModalTimerId = 0x5153;   // any id the windows use for nothing else

// Interval of the modal-loop timer, milliseconds. Usual 10, the step
// timer's interval; Windows runs it no faster than USER_TIMER_MINIMUM.
constexpr UINT kModalTimerMilliseconds = 10;

}  // namespace

bool timerSensorDue() {
    SbTime due;
    return SoDB::getSensorManager()->isTimerSensorPending(due) && due <= SbTime::getTimeOfDay();
}

void processSensorQueues() {
    SoSensorManager *sensors = SoDB::getSensorManager();
    SbTime due;
    if (sensors->isTimerSensorPending(due)) sensors->processTimerQueue();   // runs only the due ones
    if (sensors->isDelaySensorPending()) sensors->processDelayQueue(TRUE);
}

DWORD sensorWaitMilliseconds() {
    SoSensorManager *sensors = SoDB::getSensorManager();
    if (sensors->isDelaySensorPending()) return 0;
    SbTime due;
    if (!sensors->isTimerSensorPending(due)) return INFINITE;
    const double milliseconds = (due - SbTime::getTimeOfDay()).getValue() * 1000.0;
    if (!(milliseconds > 0.0)) return 0;
    // Rounded up: waking early would only wait again.
    return milliseconds >= 1e7 ? 10000000 : static_cast<DWORD>(std::ceil(milliseconds));
}

void keepSensorsRunningInModalLoops(HWND window, UINT message, WPARAM wParam) {
    switch (message) {
        case WM_ENTERMENULOOP:
        case WM_ENTERSIZEMOVE:
            SetTimer(window, kModalTimerId, kModalTimerMilliseconds, nullptr);
            break;
        case WM_EXITMENULOOP:
        case WM_EXITSIZEMOVE:
            KillTimer(window, kModalTimerId);
            break;
        case WM_TIMER:
            if (wParam == kModalTimerId) processSensorQueues();
            break;
        default:
            break;
    }
}
