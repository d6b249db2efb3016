/*
 * Moves layer values from old to new frame by frame while the model already holds the new ones.
 * start() runs the caller's changes with capturing on, layers hand their old values to record(),
 * and those become the tracks of one running animation. A single repeating timer calls tick(),
 * which writes presentation values for running animations and endless rotations; finish() clears
 * them and runs the completion. The timer is kept only while running_ or endless_ has entries.
 * Layers are held weakly, so an animation keeps none alive.
 */
#include "platform/ui/views/Animator.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Timer.h"

#include <QColor>
#include <QRectF>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {
double lerp(double a, double b, double t) { return a + (b - a) * t; }

// The type of `to` picks the case. A type without one, such as an int, jumps to its end value at
// the first tick.
QVariant interpolate(const QVariant& from, const QVariant& to, double t) {
  switch (to.typeId()) {
    case QMetaType::Double:
      return lerp(from.toDouble(), to.toDouble(), t);
    case QMetaType::QPointF: {
      const QPointF a = from.toPointF(), b = to.toPointF();
      return QPointF(lerp(a.x(), b.x(), t), lerp(a.y(), b.y(), t));
    }
    case QMetaType::QRectF: {
      const QRectF a = from.toRectF(), b = to.toRectF();
      return QRectF(lerp(a.x(), b.x(), t), lerp(a.y(), b.y(), t), lerp(a.width(), b.width(), t),
                    lerp(a.height(), b.height(), t));
    }
    case QMetaType::QColor: {
      const QColor a = from.value<QColor>(), b = to.value<QColor>();
      return QColor::fromRgbF(float(lerp(a.redF(), b.redF(), t)), float(lerp(a.greenF(), b.greenF(), t)),
                              float(lerp(a.blueF(), b.blueF(), t)), float(lerp(a.alphaF(), b.alphaF(), t)));
    }
    case QMetaType::QTransform: {
      const QTransform a = from.value<QTransform>(), b = to.value<QTransform>();
      return QTransform(lerp(a.m11(), b.m11(), t), lerp(a.m12(), b.m12(), t), lerp(a.m21(), b.m21(), t),
                        lerp(a.m22(), b.m22(), t), lerp(a.dx(), b.dx(), t), lerp(a.dy(), b.dy(), t));
    }
    default:
      return to;
  }
}

// Starts and ends gently.
double easeInOut(double t) { return t * t * (3 - 2 * t); }
}  // namespace

Animator& Animator::shared() {
  static Animator animator;
  return animator;
}

void Animator::record(Layer& layer, Layer::AnimatableProperty property, const QVariant& from) {
  const bool seen = std::any_of(captured_.begin(), captured_.end(), [&](const Track& track) {
    return track.layer.lock().get() == &layer && track.property == property;
  });
  // Only the first old value counts: an opacity set from 1 to 0.5 and then to 0 within one block
  // is drawn from 1.
  if (!seen) captured_.push_back({layer.weak_from_this(), property, from});
}

void Animator::animate(double duration, const std::function<void()>& changes, Completion completion) {
  start(duration, false, changes, std::move(completion));
}

void Animator::animateBackAndForth(double duration, const std::function<void()>& changes) {
  start(duration, true, changes, {});
}

void Animator::start(double duration, bool backAndForth, const std::function<void()>& changes, Completion completion) {
  captured_.clear();
  // Without a duration nothing is captured and no track is made.
  capturing_ = duration > 0;
  if (changes) changes();
  capturing_ = false;
  const int id = ++nextId_;
  if (duration <= 0) {
    // Even an instant animation completes after the caller has returned, as a running one would.
    foundation::DispatchQueue::main().async([completion = std::move(completion)] {
      if (completion) completion(true);
    });
    return;
  }
  Running running{id, duration, backAndForth, foundation::mainLoopTime(), {}, std::move(completion)};
  for (Track& track : captured_) {
    const auto layer = track.layer.lock();
    // A value that ended where it began needs no track. A one-way animation left with no tracks
    // still takes its full duration before completing.
    if (!layer || layer->modelValue(track.property) == track.from) continue;
    // The older animation loses this track but keeps its timing and completion. Two tracks on one
    // value would overwrite each other at every frame.
    release(*layer, track.property);
    // The model already holds the new value, so the old one is put on show now rather than at the
    // first tick.
    layer->setPresentationValue(track.property, track.from);
    running.tracks.push_back(std::move(track));
  }
  captured_.clear();
  running_.push_back(std::move(running));
  scheduleFrames();
}

void Animator::scheduleFrames() {
  // A virtual clock that went away took the timer with it.
  if (!frameTimer_ || !frameTimer_->isValid())
    frameTimer_ = foundation::Timer::scheduled(frameInterval, true, [this] { tick(); });
}

void Animator::stopFramesWhenIdle() {
  if (!running_.empty() || !endless_.empty() || !frameTimer_) return;
  frameTimer_->invalidate();
  frameTimer_.reset();
}

void Animator::addEndlessRotation(Layer& layer, const QString& key, double radians, double duration) {
  if (duration <= 0) return;
  // Adding under a key already in use on this layer replaces that rotation and starts its count
  // from zero.
  removeAnimation(layer, key);
  release(layer, Layer::AnimatableProperty::ZRotation);
  endless_.push_back({layer.weak_from_this(), key, radians, duration, foundation::mainLoopTime()});
  layer.setPresentationValue(Layer::AnimatableProperty::ZRotation, layer.zRotation());
  scheduleFrames();
}

bool Animator::hasAnimation(const Layer& layer, const QString& key) const {
  return std::any_of(endless_.begin(), endless_.end(), [&](const Endless& endless) {
    return endless.layer.lock().get() == &layer && endless.key == key;
  });
}

void Animator::removeAnimation(Layer& layer, const QString& key) {
  const auto removed = std::erase_if(
      endless_, [&](const Endless& endless) { return endless.layer.lock().get() == &layer && endless.key == key; });
  // When nothing was removed the presentation angle is left alone, as another animation may be
  // driving it.
  if (removed == 0) return;
  layer.clearPresentationValue(Layer::AnimatableProperty::ZRotation);
  stopFramesWhenIdle();
}

void Animator::release(const Layer& layer, Layer::AnimatableProperty property) {
  for (Running& running : running_) {
    std::erase_if(running.tracks,
                  [&](const Track& track) { return track.layer.lock().get() == &layer && track.property == property; });
  }
}

// One-way animations that lose their tracks stay in running_, so their completions still run when
// the duration is over. Back-and-forth ones never end by time, so those left empty are finished
// here; otherwise they would keep the frame timer going.
void Animator::removeAnimations(Layer& layer) {
  std::erase_if(endless_, [&](const Endless& endless) { return endless.layer.lock().get() == &layer; });
  for (Running& running : running_) {
    std::erase_if(running.tracks, [&](const Track& track) { return track.layer.lock().get() == &layer; });
  }
  for (auto property : {Layer::AnimatableProperty::Bounds, Layer::AnimatableProperty::Position,
                        Layer::AnimatableProperty::Transform, Layer::AnimatableProperty::ZRotation,
                        Layer::AnimatableProperty::Opacity, Layer::AnimatableProperty::BackgroundColor})
    layer.clearPresentationValue(property);
  std::vector<int> emptied;
  for (const Running& running : running_) {
    if (running.backAndForth && running.tracks.empty()) emptied.push_back(running.id);
  }
  for (int id : emptied) finish(id);
  stopFramesWhenIdle();
}

void Animator::tick() {
  const double now = foundation::mainLoopTime();
  // Layers gone since the last frame are dropped first, because the loop below uses lock() without
  // testing the result.
  std::erase_if(endless_, [](const Endless& endless) { return endless.layer.expired(); });
  for (const Endless& endless : endless_) {
    const auto layer = endless.layer.lock();
    // The count of rounds keeps growing and is not wrapped. A turn of 2 radians per 4 seconds
    // stands 3 radians past the model's angle after 6 seconds.
    const double rounds = std::max(0.0, now - endless.startTime) / endless.duration;
    layer->setPresentationValue(Layer::AnimatableProperty::ZRotation, layer->zRotation() + endless.radians * rounds);
  }
  std::vector<int> ended;
  for (Running& running : running_) {
    // Time is measured in durations, and a clock that reads earlier than the start counts as zero.
    // Back and forth, 0.25 gives a `t` of 0.25, 1 gives 1, 1.5 gives 0.5 and 2 gives 0 again.
    const double elapsed = std::max(0.0, now - running.startTime) / running.duration;
    // Back and forth: out over one duration, back over the next, for ever.
    const double t = running.backAndForth ? 1 - std::abs(std::fmod(elapsed, 2.0) - 1) : std::min(1.0, elapsed);
    for (const Track& track : running.tracks) {
      if (const auto layer = track.layer.lock()) {
        // The target is read from the model at each frame, so a value changed during the run
        // becomes the new goal. Easing turns a `t` of 0.25 into about 0.16 and leaves 0, 0.5 and 1
        // as they are.
        layer->setPresentationValue(track.property,
                                    interpolate(track.from, layer->modelValue(track.property), easeInOut(t)));
      }
    }
    // Back and forth also reaches 1, at its turning point, and must not end there.
    if (!running.backAndForth && t >= 1) ended.push_back(running.id);
  }
  // Finishing waits until the loop is over, since it erases from running_ and a completion may
  // start further animations.
  for (int id : ended) finish(id);
  stopFramesWhenIdle();
}

void Animator::finish(int id) {
  const auto it = std::find_if(running_.begin(), running_.end(), [id](const Running& r) { return r.id == id; });
  // An earlier completion may have finished this one already, for instance through finishAll().
  if (it == running_.end()) return;
  // Taken out of running_ before the completion is called, so a completion that starts or finishes
  // animations meets a list without this one and cannot run it twice.
  Running ended = std::move(*it);
  running_.erase(it);
  for (const Track& track : ended.tracks) {
    if (const auto layer = track.layer.lock()) layer->clearPresentationValue(track.property);
  }
  stopFramesWhenIdle();
  if (ended.completion) ended.completion(true);
}

// The front is looked up anew each time, so animations started by a completion are finished as
// well.
void Animator::finishAll() {
  while (!running_.empty()) finish(running_.front().id);
}

}  // namespace platform::ui
