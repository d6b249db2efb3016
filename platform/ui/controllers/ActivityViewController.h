#pragma once

#include "platform/ui/controllers/Activity.h"
#include "platform/ui/controllers/ActivityItemSource.h"
#include "platform/ui/controllers/ViewController.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace platform::ui {

// The share sheet: lists the ways to share that are not excluded; choosing one
// resolves the items for it and hands them to the performer.
class ActivityViewController : public ViewController {
 public:
  // Resolved items and their subject for the chosen activity.
  struct Share {
    QString activityType;
    QVariantList items;
    QString subject;
  };
  using Performer = std::function<bool(const Share&)>;
  using Completion = std::function<void(const QString& activityType, bool completed)>;

  static const QStringList& allActivityTypes();
  // What a row of the sheet says for an activity: the destination's own name.
  static QString displayName(const QString& activityType);
  // Who carries out a share: the desktop (clipboard, mail client, documents folder) by default.
  static void setPerformer(Performer performer);

  // `applicationActivities` are offered before the desktop's ways, each only when it
  // can take the items.
  explicit ActivityViewController(std::vector<ActivityItem> items,
                                  std::vector<std::shared_ptr<Activity>> applicationActivities = {});

  const std::vector<ActivityItem>& activityItems() const { return items_; }
  const QStringList& excludedActivityTypes() const { return excluded_; }
  void setExcludedActivityTypes(const QStringList& types) { excluded_ = types; }
  // The types not excluded that an application activity or the desktop can carry out
  // for these items.
  QStringList availableActivityTypes() const;
  void setCompletionWithItemsHandler(Completion completion) { completion_ = std::move(completion); }

  Share resolve(const QString& activityType) const;
  // Performs `activityType` (an empty one cancels), closes the sheet and reports. An
  // application activity is performed once the sheet has closed and reports when it
  // finishes.
  void choose(const QString& activityType);

  void loadView() override;

 private:
  // Tells where a saved file went, over the screen the sheet was shown from.
  static void showSavedNotice(ViewController& presenter);
  std::shared_ptr<Activity> applicationActivity(const QString& activityType) const;
  void perform(const std::shared_ptr<Activity>& activity);
  QString rowTitle(const QString& activityType) const;

  std::vector<ActivityItem> items_;
  std::vector<std::shared_ptr<Activity>> applicationActivities_;
  QStringList excluded_;
  Completion completion_;
};

}  // namespace platform::ui
