/*
 * Fills a feed row from a collaboration request and routes taps back to it. `setViewModel` is the
 * single entry for data: it drops the old bindings, shows the new request and binds the buttons to
 * it. Taps read `request_` when they happen, so handlers installed once in the constructor keep
 * working as the cell is reused. `heightInFrame` and `layoutSubviews` share the same constants and
 * must change together.
 */
#include "SonbrixKit/activity/SBAcceptCollaborationRequestCell.h"

#include "SonbrixKit/activity/SBActivityCollaborationRequestViewModel.h"
#include "SonbrixKit/activity/SBActivityRequestButtons.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBUserRowLook.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <QtMath>

#include <algorithm>

namespace {
constexpr double sideInsets = 16;
constexpr double tallestMessage = 200;
// The picture and name above the message, the buttons under it.
constexpr double aboveMessage = 48;
constexpr double belowMessage = 8;

// The variant must hold a pointer to the base view model. Anything else, or a view model of
// another kind, comes out as null, so callers have one case to test.
std::shared_ptr<SBActivityCollaborationRequestViewModel> requestOf(const QVariant& item) {
  return std::dynamic_pointer_cast<SBActivityCollaborationRequestViewModel>(
      item.value<std::shared_ptr<SBBaseViewModel>>());
}
}  // namespace

// In a 320 wide frame the message wraps at 304. A text 33.2 high gives 34 + 48 + 8 = 90, one of
// 500 is capped to 256 in total, and an item that isn't a request gets 56.
double SBAcceptCollaborationRequestCell::heightInFrame(const QRectF& frame, const QVariant& viewModel) {
  const auto request = requestOf(viewModel);
  const double text =
      request ? request->message().boundingRect(QSizeF(frame.width() - sideInsets, tallestMessage)).height() : 0;
  return qCeil(std::min(text, tallestMessage)) + aboveMessage + belowMessage;
}

// `pictureLoading_` is built from `*picture_`, so it must stay declared after it: members are
// initialised in declaration order.
SBAcceptCollaborationRequestCell::SBAcceptCollaborationRequestCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      picture_(std::make_shared<platform::ui::ImageView>()),
      username_(std::make_shared<platform::ui::Label>()),
      information_(std::make_shared<platform::ui::Label>()),
      accept_(std::make_shared<platform::ui::Button>()),
      dismiss_(std::make_shared<platform::ui::Button>()),
      pictureLoading_(*picture_) {
  setSelectionStyle(SelectionStyle::None);
  setIsAccessibilityElement(false);
  contentView().setBackgroundColor(Qt::white);
  SBUserRowLook::style(*username_, *picture_);
  username_->setFont(boldSBFeedFontWithSize(14));
  information_->setNumberOfLines(0);
  for (platform::ui::View* view :
       std::initializer_list<platform::ui::View*>{picture_.get(), username_.get(), information_.get()}) {
    view->setUserInteractionEnabled(true);
    // Each view gets a recognizer of its own, as a recognizer belongs to one view.
    view->addGestureRecognizer(std::make_shared<platform::ui::TapGestureRecognizer>([this](auto&) { userSelected(); }));
  }
  // Passes a getter instead of the request, which is still null here and changes with each
  // `setViewModel`.
  SBActivityRequestButtons::connect(*accept_, *dismiss_, [this] { return request_; });
  for (const auto& view : std::initializer_list<std::shared_ptr<platform::ui::View>>{picture_, username_, information_,
                                                                                     accept_, dismiss_}) {
    contentView().addSubview(view);
  }
}

SBAcceptCollaborationRequestCell::~SBAcceptCollaborationRequestCell() = default;

void SBAcceptCollaborationRequestCell::setViewModel(const QVariant& viewModel) {
  // Comes first, so that the previous request can no longer update the buttons while the new one
  // is shown.
  bindings_.clear();
  viewModel_ = viewModel;
  request_ = requestOf(viewModel);
  // Null cases write empty values on purpose; skipping them would leave the previous row's text in
  // a reused cell.
  information_->setAttributedText(request_ ? request_->message() : platform::ui::AttributedString());
  const auto user = request_ ? request_->userViewModel() : nullptr;
  username_->setText(user ? user->username() : QString());
  SBUserRowLook::showPicture(pictureLoading_, *picture_, user ? user->profilePictureURL() : QUrl());
  if (request_) bindings_.emplace_back(SBActivityRequestButtons::bind(request_, *accept_, *dismiss_));
  setNeedsLayout();
}

void SBAcceptCollaborationRequestCell::userSelected() {
  if (request_) request_->activityMessageSelected();
}

void SBAcceptCollaborationRequestCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  picture_->setFrame(QRectF(sideInsets / 2, 8, 32, 32));
  // At width 320 the name runs from 48 to 136, Accept from 144 to 224 and Dismiss from 232 to 312,
  // which leaves gaps of 8.
  username_->setFrame(QRectF(48, 8, area.width() - 48 - 184, 32));
  accept_->setFrame(QRectF(area.width() - 176, 10, 80, 28));
  dismiss_->setFrame(QRectF(area.width() - 88, 10, 80, 28));
  information_->setFrame(
      QRectF(sideInsets / 2, aboveMessage, area.width() - sideInsets, area.height() - aboveMessage - belowMessage));
}
