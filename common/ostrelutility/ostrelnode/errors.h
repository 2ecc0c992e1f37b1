#pragma once
// Programming errors of the node toolkit: raised with their fixed messages.
#include <stdexcept>

class OstrelError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

inline constexpr const char* kSprintNeedRigid = "sprint need rigid component";
inline constexpr const char* kPhysicOneMeshOnly = "Physic component only support one mesh node model!";
inline constexpr const char* kOutOfRange = "out of range";
inline constexpr const char* kCallAfterLoaded = "call this function after loaded!";
