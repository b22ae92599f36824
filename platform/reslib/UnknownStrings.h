#pragma once

// The string ids the program asked for that no table has: such a page shows an empty text. The
// picture tests fail on them; kept apart from reslib.h so the pages need not see it.

#include <vector>

// The ids asked for since the last call (or the start) that neither the selected table nor the
// English one has, each once, in the order first asked for; forgets them.
[[nodiscard]] std::vector<unsigned int> TakeUnknownStringIds();
