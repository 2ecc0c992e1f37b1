#pragma once
// Runs a loaded effect package's behaviour trees: loads each tree with the effect registry, makes
// the package's target (one target scope per person, shared by the trees) and a blackboard per
// tree, inits every tree once, and then on every frame, after the detector's update, stores
// "timespan" and "maincamera" and ticks the trees in the package's order. The trees share one run
// budget (BehaviorTree::kMaxRuns) at init and one in each frame. The face-effect module runs it for
// the package it loaded.
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/ostrelutility/behavior/target.h"
#include "common/solvane/core.h"
#include "platform/engine/face_effect.h"

namespace ostrelbehavior {

// What an effects frame owes the particle update service: set it up before the first tick,
// dispatch the frame's particle work once after every tree has ticked, clear it at unload.
enum class ParticleServiceStep { Initialize, Dispatch, Clear };
// The particle update service's steps: Initialize, its frame dispatch (AsyncUpdate) and Clear.
void particleServiceStep(ParticleServiceStep step);

class EffectDriver : public platform::FaceEffectRunner {
 public:
  struct Tree {
    std::string path;
    std::unique_ptr<slv::BehaviorTree> tree;
    std::unique_ptr<slv::Blackboard> blackboard;
    // The last frame's tick: what the root gave (none without a root) and what each person's run
    // gave inside the tree's TargetScope nodes (none for a person they did not run).
    std::optional<slv::Status> status;
    EffectTarget::PersonRuns persons;
  };

  EffectDriver();
  ~EffectDriver() override;

  // False (with one ERROR naming the tree) when a tree file is missing, is not JSON or does not
  // load; nothing of the package is kept then.
  bool load(const platform::EffectPackage& package) override;
  void release() override;
  void update(double seconds, const std::shared_ptr<platform::CameraComponent>& camera) override;

  const std::vector<Tree>& trees() const { return trees_; }
  EffectTarget& target() { return *target_; }
  bool loaded() const { return loaded_; }

  // Replaceable so that a test can watch the order of the steps.
  std::function<void(ParticleServiceStep)> particleService = particleServiceStep;

 private:
  std::vector<Tree> trees_;
  std::unique_ptr<EffectTarget> target_;
  // The tree's target as the ticks carry it: the EffectTarget*.
  std::any handle_;
  bool loaded_ = false;
  bool serviceReady_ = false;
};

// Makes a driver and sets it as the runner of the current state's face-effect module.
std::shared_ptr<EffectDriver> installEffectDriver();

}  // namespace ostrelbehavior
