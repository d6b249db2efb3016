/*
 * Runs a join from the row's button and shows its progress. A press disables the button, starts
 * the spinner and executes the view model's command; the first value or an error puts both back.
 * The running subscription is held in joining_, which bind replaces when the cell takes another
 * row, so a result for the old row never changes the look of the new one.
 */
#include "SonbrixKit/activity/SBActivityCollaborationJoinCell.h"

#include "SonbrixKit/activity/SBActivityJoinCollaborationViewModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/ImageView.h"

namespace {
// Null for a missing row or one of another kind; the callers then skip their work.
std::shared_ptr<SBActivityJoinCollaborationViewModel> joinOf(const std::shared_ptr<SBActivityRowViewModel>& row) {
  return std::dynamic_pointer_cast<SBActivityJoinCollaborationViewModel>(row);
}
}  // namespace

SBActivityCollaborationJoinCell::SBActivityCollaborationJoinCell(const QString& reuseIdentifier)
    : SBActivityCollaborationCell(reuseIdentifier, true),
      collabButton_(std::make_shared<platform::ui::Button>()),
      activityIndicator_(std::make_shared<platform::ui::ActivityIndicatorView>()) {
  collabButton_->titleLabel().setFont(boldSBFeedFontWithSize(12));
  collabButton_->setTitleColor(sbButtonRedAcceptColor());
  collabButton_->layer().setBorderColor(sbButtonRedAcceptColor());
  collabButton_->layer().setBorderWidth(1);
  collabButton_->layer().setCornerRadius(4);
  collabButton_->setClipsToBounds(true);
  collabButton_->addAction(platform::ui::TouchUpInside, [this](auto&) { collabButtonPressed(); });
  // Stopping the spinner thus also takes it off the screen, with no separate hiding.
  activityIndicator_->setHidesWhenStopped(true);
  contentView().addSubview(collabButton_);
  contentView().addSubview(activityIndicator_);
}

void SBActivityCollaborationJoinCell::bind(const std::shared_ptr<SBActivityRowViewModel>& row) {
  // Dropped before the controls are reset, since a cell can be reused in the middle of a join.
  // Spinner and button are then set back by hand, because the dropped subscription will no longer
  // do it.
  joining_ = {};
  activityIndicator_->stopAnimating();
  collabButton_->setEnabled(true);
  if (const auto join = joinOf(row)) collabButton_->setTitle(join->collabTitle());
}

void SBActivityCollaborationJoinCell::collabButtonPressed() {
  const auto join = joinOf(row());
  if (!join) return;
  // Disabled before the command runs, so a second press cannot start another join from this
  // button.
  collabButton_->setEnabled(false);
  activityIndicator_->startAnimating();
  const auto done = [this] {
    activityIndicator_->stopAnimating();
    collabButton_->setEnabled(true);
  };
  // One value is enough, and it is delivered on the main scheduler because done changes views.
  // done captures the cell, so the subscription must not outlive it, which holding it in a member
  // ensures. The button travels as a pointer to its base View, the type to ask the variant for.
  joining_ = join->joinCollaborationCommand()
                 .execute(QVariant::fromValue(std::static_pointer_cast<platform::ui::View>(collabButton_)))
                 .take(1)
                 .deliverOn(SBModelSchedulers::main())
                 .subscribe({[done](const QVariant&) { done(); }, [done](const auto&) { done(); }, {}});
}

void SBActivityCollaborationJoinCell::postImageSelected() {
  if (const auto join = joinOf(row())) join->postImageSelected();
}

std::shared_ptr<platform::ui::ViewController> SBActivityCollaborationJoinCell::previewInLocation(const QPointF& point) {
  const auto join = joinOf(row());
  if (!join) return nullptr;
  // The point is compared with a frame in the content view's coordinates, so it has to be given in
  // those. Anywhere outside the thumbnail previews the user. The thumbnail exists because the
  // constructor asks for one.
  return contentImageView()->frame().contains(point) ? join->previewPost() : join->previewUser();
}

void SBActivityCollaborationJoinCell::layoutSubviews() {
  SBActivityCollaborationCell::layoutSubviews();
  const QRectF area = buttonsArea();
  collabButton_->setFrame(QRectF(area.left(), area.top(), 80, area.height()));
  // Starts 8 past the 80 wide button; a 20 high spinner set 5 down is centred in the area's 30.
  activityIndicator_->setFrame(QRectF(area.left() + 88, area.top() + 5, 20, 20));
}
