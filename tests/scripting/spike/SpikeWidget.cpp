/*
 * Defines SpikeWidget's live-instance counter, which its constructor and destructor adjust, and a
 * factory that returns a new widget after calling autorelease on it.
 */
#include "tests/scripting/spike/SpikeWidget.h"

namespace tessera::test {

int SpikeWidget::s_liveCount = 0;

SpikeWidget* SpikeWidget::create() {
    SpikeWidget* widget = new SpikeWidget();
    widget->autorelease();
    return widget;
}

}  // namespace tessera::test
