#pragma once
#include <functional>

namespace tt {

// Runs `frame` until it returns false, then returns what `finish` returns. On the desktop that is a
// plain loop. In the browser the page must get control back between frames: each animation frame of
// the page calls `frame` (several times in a row while `batch` says so, e.g. for a self-playing run
// on a fixed clock), `finish` runs after the last one, and this call itself never returns; what the
// caller keeps on its stack stays in place, as the browser's loop leaves the stack as it is.
int RunFrames(std::function<bool()> frame, std::function<int()> finish, std::function<bool()> batch = {});

}  // namespace tt
