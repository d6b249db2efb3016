/*
 * Turns the tab model's state into an icon name, a selected segment and the unseen counts of three
 * lists. The service's record reaches the lists through takeCounts, and each new push adds to them
 * through countPush. Selecting a segment zeroes its figure in the record and sets the record
 * again, which sends the counts round once more. Both flows start in setActivities, which needs
 * the object to be owned by a shared_ptr already, as it relies on weak_from_this.
 */
#include "SonbrixKit/activity/SBActivityTabViewModel.h"

#include "SonbrixKit/account/SBAuthenticationModel.h"
#include "SonbrixKit/account/SBAuthenticationViewModel.h"
#include "SonbrixKit/activity/SBActivitiesViewModel.h"
#include "SonbrixKit/activity/SBActivityTabModel.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/lists/SBActivityCount.h"
#include "SonbrixKit/core/session/SBActivityPushModel.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"

using platform::reactive::Signal;

SBActivityTabViewModel::SBActivityTabViewModel(std::shared_ptr<SBActivityTabModel> model,
                                               std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(model, std::move(viewManager)), tabModel_(std::move(model)) {
  setTitle(SBCoreKitConstants::localizedString(QStringLiteral("Activity")));
  const auto tab = tabModel_;
  // The combined value is ignored and the model read directly. A badge of 0 with no record gives
  // the plain icon; a badge of 1, or a record with new activities, gives the new one. The closure
  // holds the model, not this object.
  iconBinding_ = iconName_.bind(
      Signal::combineLatest({tab->badgeCountSignal(), tab->activityCountSignal()}).map([tab](const QVariant&) {
        const auto count = tab->activityCount();
        const bool fresh = tab->badgeCount() > 0 || (count && count->hasNewActivities());
        return QVariant(fresh ? QStringLiteral("TabBarActivityNew") : QStringLiteral("TabBarActivity"));
      }));
  // The push already held chooses the opening segment. Me wins if both tests are true, and with
  // neither the selection stays at 0.
  if (const auto push = tabModel_->pushModel()) {
    if (push->mePush())
      setSelectedActivity(meSegment);
    else if (push->collaborationPush())
      setSelectedActivity(collabSegment);
  }
}

SBActivityTabViewModel::~SBActivityTabViewModel() {
  // The tab model is shared and may live longer than this object, so its signals are let go here.
  iconBinding_.dispose();
  countObservation_.dispose();
  pushObservation_.dispose();
}

// All three lists must be given together: takeCounts tests only following_, and countPush only
// me_, before they use the others.
void SBActivityTabViewModel::setActivities(std::shared_ptr<SBActivitiesViewModel> following,
                                           std::shared_ptr<SBActivitiesViewModel> me,
                                           std::shared_ptr<SBActivitiesViewModel> collab) {
  following_ = std::move(following);
  me_ = std::move(me);
  collab_ = std::move(collab);
  // The record and the push already held were counted before the lists came.
  const std::weak_ptr<SBBaseViewModel> weak = weak_from_this();
  const auto self = [weak] { return std::static_pointer_cast<SBActivityTabViewModel>(weak.lock()); };
  // skip(1) drops the current value, which the property sends on subscribing.
  countObservation_ = tabModel_->activityCountSignal().skip(1).subscribeNext([self](const QVariant&) {
    if (const auto tab = self()) tab->takeCounts();
  });
  pushObservation_ = tabModel_->pushModelSignal().skip(1).subscribeNext([self](const QVariant&) {
    if (const auto tab = self()) tab->countPush();
  });
}

void SBActivityTabViewModel::takeCounts() {
  const auto count = tabModel_->activityCount();
  if (!count || !following_) return;
  // These calls set the figures rather than add to them, so they replace what countPush has added
  // since the last record.
  following_->setUnseenActivityCount(count->following);
  me_->setUnseenActivityCount(count->me);
  collab_->setUnseenActivityCount(count->collaborations);
}

void SBActivityTabViewModel::countPush() {
  const auto push = tabModel_->pushModel();
  // Clearing the push also sends a signal, and the null is ignored here.
  if (!push || !me_) return;
  if (push->mePush()) me_->setUnseenActivityCount(me_->unseenActivityCount() + 1);
  // Not an else branch: a push for which both tests hold raises both lists.
  if (push->collaborationPush()) collab_->setUnseenActivityCount(collab_->unseenActivityCount() + 1);
}

Signal SBActivityTabViewModel::showActivities() const { return tabModel_->userLoggedInSignal().distinctUntilChanged(); }

Signal SBActivityTabViewModel::selectActivity() const {
  // Held weakly: a subscriber of the tab's own property would otherwise keep the tab for ever.
  const std::weak_ptr<const SBBaseViewModel> weak = weak_from_this();
  // The zeroing is part of the returned signal, so it happens only for a subscriber, and before
  // that subscriber gets the index.
  return selected_.signal().doNext([weak](const QVariant& index) {
    if (const auto tab = std::static_pointer_cast<const SBActivityTabViewModel>(weak.lock()))
      tab->seeSegment(index.toLongLong());
  });
}

void SBActivityTabViewModel::seeSegment(qint64 index) const {
  const auto count = tabModel_->activityCount();
  if (!count) return;
  // The record is changed in place, then set again so that its signal reaches the icon and the
  // lists. With 2 for Following and 3 for Me, selecting segment 1 leaves 2 and 0.
  if (index == followingSegment) count->following = 0;
  if (index == meSegment) count->me = 0;
  if (index == collabSegment) count->collaborations = 0;
  tabModel_->setActivityCount(count);
}

void SBActivityTabViewModel::signInPressed() {
  if (!viewManager()) return;
  auto authentication = std::make_shared<SBAuthenticationModel>(tabModel_->sessionModel());
  viewManager()->presentViewModel(std::make_shared<SBAuthenticationViewModel>(authentication, viewManager()));
}

void SBActivityTabViewModel::viewDidAppear() {
  // With the badge at 0 the icon turns plain, unless the record still has new activities.
  tabModel_->setBadgeCount(0);
  tabModel_->setPushModel(nullptr);
}
