#pragma once

#include "platform/ui/views/Layer.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace platform::foundation {
class Timer;
}

namespace platform::ui {

// Runs view animations on the main loop. The changes made in an animation take
// effect at once in the model; what is drawn moves from the old values to the new
// over the duration. The completion always runs exactly once, after the call.
class Animator {
 public:
  using Completion = std::function<void(bool finished)>;
  static constexpr double frameInterval = 1.0 / 60;

  static Animator& shared();

  void animate(double duration, const std::function<void()>& changes, Completion completion);
  // Draws the changes made in `changes` over `duration` again and again, back and
  // forth, until the layers' animations are removed or every animation is finished.
  void animateBackAndForth(double duration, const std::function<void()>& changes);
  // Ends every running animation now, running the completions in start order;
  // endless ones go on until removed.
  void finishAll();
  // Stops what runs on `layer` without completing it; the layer shows its model values.
  void removeAnimations(Layer& layer);
  size_t runningCount() const { return running_.size() + endless_.size(); }

  void addEndlessRotation(Layer& layer, const QString& key, double radians, double duration);
  bool hasAnimation(const Layer& layer, const QString& key) const;
  void removeAnimation(Layer& layer, const QString& key);

  // Called by layers about to change an animatable value.
  bool isCapturing() const { return capturing_; }
  void record(Layer& layer, Layer::AnimatableProperty property, const QVariant& from);

 private:
  struct Track {
    std::weak_ptr<Layer> layer;
    Layer::AnimatableProperty property;
    QVariant from;
  };
  struct Running {
    int id;
    double duration;
    bool backAndForth;
    double startTime;
    std::vector<Track> tracks;
    Completion completion;
  };
  // Linear, cumulative and never finished: only removal ends one.
  struct Endless {
    std::weak_ptr<Layer> layer;
    QString key;
    double radians;
    double duration;
    double startTime;
  };
  void start(double duration, bool backAndForth, const std::function<void()>& changes, Completion completion);
  void tick();
  void scheduleFrames();
  void stopFramesWhenIdle();
  void finish(int id);
  // A newer animation of the same value takes it over.
  void release(const Layer& layer, Layer::AnimatableProperty property);

  int nextId_ = 0;
  bool capturing_ = false;
  std::vector<Track> captured_;
  std::vector<Running> running_;
  std::vector<Endless> endless_;
  std::shared_ptr<foundation::Timer> frameTimer_;
};

}  // namespace platform::ui
