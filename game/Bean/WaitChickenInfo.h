#pragma once
// The own queue of coming chicks, by the server's placement number, and the track on which the first
// one waits to be placed (0 = none).
#include <cstdint>
#include <map>

#include "game/Bean/ChickenInfo.h"

class WaitChickenInfo {
 public:
  WaitChickenInfo() = default;

  // Empties the queue; firstChickenId and trackId stay.
  void reset() { waitChickenList.clear(); }
  // Replaces an entry with the same number; constant time for a number above every other.
  void addWaitChicken(int64_t number, const ChickenInfo& chick);
  // Moves firstChickenId on by one whether or not an entry was there.
  void removeFirstWaitChicken();
  // Nothing where there is no entry.
  const ChickenInfo* getFirstWaitChicken() const { return entry(firstChickenId); }
  const ChickenInfo* getSecondWaitChicken() const { return entry(firstChickenId + 1); }
  const ChickenInfo* getThirdWaitChicken() const { return entry(firstChickenId + 2); }

  int getTrackId() const { return trackId; }
  void setTrackId(int id) { trackId = id; }
  int64_t getFirstChickenId() const { return firstChickenId; }
  void setFirstChickenId(int64_t id) { firstChickenId = id; }

  std::map<int64_t, ChickenInfo> waitChickenList;
  int trackId = 0;
  int64_t firstChickenId = 1;

 private:
  const ChickenInfo* entry(int64_t number) const;
};
