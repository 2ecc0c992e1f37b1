#include "game/Bean/WaitChickenInfo.h"

void WaitChickenInfo::addWaitChicken(int64_t number, const ChickenInfo& chick) {
  // Numbers come in rising order: at the end the insertion takes constant time.
  waitChickenList.insert_or_assign(waitChickenList.end(), number, chick);
}

void WaitChickenInfo::removeFirstWaitChicken() {
  waitChickenList.erase(firstChickenId);
  ++firstChickenId;
}

const ChickenInfo* WaitChickenInfo::entry(int64_t number) const {
  auto it = waitChickenList.find(number);
  return it == waitChickenList.end() ? nullptr : &it->second;
}
