#pragma once

#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"
#include "platform/reactive/Disposable.h"
#include "platform/reactive/ObservableProperty.h"

#include <vector>

class SBActivitiesViewModel;
class SBActivityTabModel;

// The Activity tab as its screen and tab item show it: the sign-in prompt or the
// lists, the selected segment (0 Following, 1 Me, 2 Collab), each segment's unseen
// count, and the tab item's picture, new while pushes wait to be seen or the
// service reports unseen entries. Selecting a segment counts its entries as seen.
// Main thread.
class SBActivityTabViewModel : public SBNavigateableBaseViewModel {
 public:
  static constexpr int followingSegment = 0;
  static constexpr int meSegment = 1;
  static constexpr int collabSegment = 2;

  SBActivityTabViewModel(std::shared_ptr<SBActivityTabModel> model, std::shared_ptr<SBViewManager> viewManager);
  ~SBActivityTabViewModel() override;

  const std::shared_ptr<SBActivityTabModel>& tabModel() const { return tabModel_; }
  // The three lists, in segment order; they take the counts from then on.
  void setActivities(std::shared_ptr<SBActivitiesViewModel> following, std::shared_ptr<SBActivitiesViewModel> me,
                     std::shared_ptr<SBActivitiesViewModel> collab);
  const std::shared_ptr<SBActivitiesViewModel>& followinActivities() const { return following_; }
  const std::shared_ptr<SBActivitiesViewModel>& meActivities() const { return me_; }
  const std::shared_ptr<SBActivitiesViewModel>& collabActivities() const { return collab_; }
  std::vector<std::shared_ptr<SBActivitiesViewModel>> activities() const { return {following_, me_, collab_}; }

  // Booleans, each only when it differs from the last.
  platform::reactive::Signal showActivities() const;
  QString tabItemIconName() const { return iconName_.get<QString>(); }
  QString tabItemSelectedIconName() const { return tabItemIconName() + QStringLiteral("Selected"); }
  platform::reactive::Signal tabItemIconNameSignal() const { return iconName_.signal(); }

  qint64 selectedActivity() const { return selected_.get<qint64>(); }
  void setSelectedActivity(qint64 index) { selected_.setValue(index); }
  // The selected segment now and at each change; before each, that segment's unseen
  // count is zeroed in the service's record and every count is set again from it.
  platform::reactive::Signal selectActivity() const;

  // Opens the sign-in screen.
  void signInPressed();
  // The screen appeared: the pushes counted so far are seen.
  void viewDidAppear();

 private:
  void takeCounts();
  void countPush();
  void seeSegment(qint64 index) const;

  std::shared_ptr<SBActivityTabModel> tabModel_;
  std::shared_ptr<SBActivitiesViewModel> following_;
  std::shared_ptr<SBActivitiesViewModel> me_;
  std::shared_ptr<SBActivitiesViewModel> collab_;
  platform::reactive::ObservableProperty iconName_;
  platform::reactive::ObservableProperty selected_{qint64(0)};
  platform::reactive::Disposable iconBinding_;
  platform::reactive::Disposable countObservation_;
  platform::reactive::Disposable pushObservation_;
};
