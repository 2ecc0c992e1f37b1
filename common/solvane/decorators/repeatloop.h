#pragma once
// The loop the three repeaters share: run the child again while `again(status)` holds and the
// count `i` stays below a limit, adding 1 for each such status. Without a limit (below 0) the
// child runs once a tick, so a child that always completes can never hang the script thread.
#include <optional>

#include "common/solvane/core.h"

namespace slv::detail {

// The child's last status of this call; nothing when it did not run.
template <class Again>
std::optional<Status> repeatChild(BaseNode& child, Tick& tick, double& i, double maxLoop, Again again) {
  std::optional<Status> last;
  if (maxLoop < 0) {
    last = child._execute(tick);
    if (again(*last)) i += 1;
    return last;
  }
  while (i < maxLoop) {
    last = child._execute(tick);
    if (!again(*last)) break;
    i += 1;
  }
  return last;
}

}  // namespace slv::detail
