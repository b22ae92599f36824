#pragma once

// The screen-reader side of the bus test, a separate process (the same test program started with
// QBT_ATSPI_READER=1): a reader in the application's own process could wait on its own bus calls.
// It finds the application QBT_ATSPI_APP on the accessibility bus, reads the control named
// QBT_ATSPI_BUTTON and presses it by its action, reads the screen extents of the control named
// QBT_ATSPI_ROW, listens for name and showing changes, prints "ready", and prints what it hears
// until it has the alert QBT_ATSPI_ALERT (name, then showing) or its 20 s run out.

// Whether this build has the reader (libatspi2.0-dev).
[[nodiscard]] bool AtspiReaderBuilt();

#include <functional>

// The application side: calls the registry once on the bridge's own connection and runs done(ok)
// from the UI loop when the answer comes. The registry answers in order, so by then it has taken
// the application's registration, and a reader started afterwards meets no registration signal
// in the middle of its own calls. False when the call could not be sent.
bool AfterRegistration(std::function<void(bool ok)> done);
