#pragma once

#include <QString>
#include <QVariantList>

#include <functional>
#include <utility>

namespace platform::ui {

// A way to share that the application offers on a share sheet beside the desktop's
// own. The sheet asks whether it can take the items, hands them over when it is
// chosen, closes, then performs it; the activity reports its end with
// `activityDidFinish`. Main thread only.
class Activity {
 public:
  using FinishHandler = std::function<void(bool completed)>;

  virtual ~Activity() = default;

  virtual QString activityType() const = 0;
  virtual QString activityTitle() const = 0;
  virtual bool canPerformWithActivityItems(const QVariantList& items) const = 0;
  virtual void prepareWithActivityItems(const QVariantList& items) = 0;
  virtual void performActivity() = 0;

  // Set by the sheet that performs the activity; called once per perform.
  void setFinishHandler(FinishHandler handler) { finished_ = std::move(handler); }
  void activityDidFinish(bool completed) {
    if (const FinishHandler handler = std::exchange(finished_, {})) handler(completed);
  }

 private:
  FinishHandler finished_;
};

}  // namespace platform::ui
