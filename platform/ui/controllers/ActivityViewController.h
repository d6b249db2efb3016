#pragma once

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

  explicit ActivityViewController(std::vector<ActivityItem> items);

  const std::vector<ActivityItem>& activityItems() const { return items_; }
  const QStringList& excludedActivityTypes() const { return excluded_; }
  void setExcludedActivityTypes(const QStringList& types) { excluded_ = types; }
  // The types not excluded that the desktop can carry out for these items.
  QStringList availableActivityTypes() const;
  void setCompletionWithItemsHandler(Completion completion) { completion_ = std::move(completion); }

  Share resolve(const QString& activityType) const;
  // Performs `activityType` (an empty one cancels), closes the sheet and reports.
  void choose(const QString& activityType);

  void loadView() override;

 private:
  // Tells where a saved file went, over the screen the sheet was shown from.
  static void showSavedNotice(ViewController& presenter);

  std::vector<ActivityItem> items_;
  QStringList excluded_;
  Completion completion_;
};

}  // namespace platform::ui
