#pragma once
// What the two remembering composites share: the position of the child that was running is kept
// as "runningChild" (from 1; 0 for none) in the node-state store, and the next tick resumes there.
#include "common/solvane/core.h"

namespace slv {

class MemComposite : public Composite {
 public:
  void init(Tick& tick) override;

 protected:
  // Runs the children from the remembered one on while each returns `passOn`; the first other
  // status ends the tick (a RUNNING child is remembered). `passOn` when every child gave it.
  Status resumeChildren(Tick& tick, Status passOn);
};

}  // namespace slv
