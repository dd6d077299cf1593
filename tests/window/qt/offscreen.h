// The headless platform warns "does not support propagateSizeHints" for each
// box it opens; with hundreds of boxes that would bury a real failure.
#pragma once

// Drops that one warning and passes every other message on. In a Qt Test,
// call it from initTestCase: QTest installs its own handler before that.
void quietOffscreenWarnings();
