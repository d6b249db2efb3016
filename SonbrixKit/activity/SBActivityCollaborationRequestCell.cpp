/*
 * Puts Accept and Dismiss under a collaboration message and passes the row's events on to its
 * request view model. The buttons are connected once in the constructor, while their look is bound
 * anew for each view model. A row that is not a request is ignored by these handlers.
 */
#include "SonbrixKit/activity/SBActivityCollaborationRequestCell.h"

#include "SonbrixKit/activity/SBActivityCollaborationRequestViewModel.h"
#include "SonbrixKit/activity/SBActivityRequestButtons.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ImageView.h"

namespace {
std::shared_ptr<SBActivityCollaborationRequestViewModel> requestOf(const std::shared_ptr<SBActivityRowViewModel>& row) {
  return std::dynamic_pointer_cast<SBActivityCollaborationRequestViewModel>(row);
}
}  // namespace

SBActivityCollaborationRequestCell::SBActivityCollaborationRequestCell(const QString& reuseIdentifier)
    : SBActivityCollaborationCell(reuseIdentifier, true),
      acceptButton_(std::make_shared<platform::ui::Button>()),
      dismissButton_(std::make_shared<platform::ui::Button>()) {
  // Takes a function instead of a request, because no row is set yet at construction and the cell
  // changes rows later; each lookup finds the one shown then.
  SBActivityRequestButtons::connect(*acceptButton_, *dismissButton_, [this] { return requestOf(row()); });
  contentView().addSubview(acceptButton_);
  contentView().addSubview(dismissButton_);
}

void SBActivityCollaborationRequestCell::bind(const std::shared_ptr<SBActivityRowViewModel>& row) {
  if (const auto request = requestOf(row)) {
    // Handed to keep, so the buttons stop following this request as soon as the cell gets another
    // view model.
    keep(SBActivityRequestButtons::bind(request, *acceptButton_, *dismissButton_));
  }
}

void SBActivityCollaborationRequestCell::beginDisplaying() {
  if (const auto request = requestOf(row())) request->wasViewed();
}

void SBActivityCollaborationRequestCell::postImageSelected() {
  if (const auto request = requestOf(row())) request->postImageSelected();
}

std::shared_ptr<platform::ui::ViewController> SBActivityCollaborationRequestCell::previewInLocation(
    const QPointF& point) {
  // The thumbnail offers no preview here, nor does a cell without a row. The user preview needs no
  // cast, as every row has it.
  if (!row() || contentImageView()->frame().contains(point)) return nullptr;
  return row()->previewUser();
}

void SBActivityCollaborationRequestCell::layoutSubviews() {
  SBActivityCollaborationCell::layoutSubviews();
  const QRectF area = buttonsArea();
  acceptButton_->setFrame(QRectF(area.left(), area.top(), 80, area.height()));
  // 88 is the first button's width of 80 plus a gap of 8.
  dismissButton_->setFrame(QRectF(area.left() + 88, area.top(), 80, area.height()));
}
