/*
 * Drives the main loop. Each turn delivers the host's pending events to the controller and runs
 * any layout the GL view asked for. It then lets the accelerometer dispatcher follow the
 * director's accelerometer, waits for the next refresh and fires it.
 */
#include "platform/HostRunLoop.h"

#include "engine/input/CCAccelerometer.h"
#include "engine/CCDirector.h"
#include "platform/AccelerometerDispatcher.h"
#include "platform/AppController.h"
#include "platform/EAGLView.h"
#include "platform/host/interfaces/HostPlatform.h"

namespace tessera {

void HostRunLoop::turn() {
    host::HostPlatform& host = host::HostPlatform::current();
    host.pump(m_controller);
    if (EAGLView* view = EAGLView::sharedEGLView())
        view->runPendingLayout();
    if (CCAccelerometer* accelerometer = CCDirector::sharedDirector()->getAccelerometer())
        AccelerometerDispatcher::sharedAccelerometerDispather()->follow(*accelerometer);
    host.refresh().waitForNextRefresh();
    host.refresh().refresh();
}

unsigned long long HostRunLoop::run(unsigned long long maxRefreshes) {
    unsigned long long done = 0;
    // A maxRefreshes of 0 loops until quit or game end. A value of 3 stops after three turns at
    // most, and the count that is answered tells the caller how many actually ran.
    while (!m_controller.quitRequestedFlag() && !m_controller.gameEnded() &&
           (maxRefreshes == 0 || done < maxRefreshes)) {
        turn();
        ++done;
    }
    return done;
}

}  // namespace tessera
