/*
 * Shows an activity row's picture, message and optional post thumbnail, and rebinds them each time
 * the cell gets another view model. The constructor wires the taps once, and the handlers look up
 * the current row when they fire, so nothing is rewired on reuse. A new view model passes through
 * setViewModel, which drops the old bindings, fills the shared parts and then lets the subclass
 * bind its own. Lists can measure a message through the static messageHeight without having a
 * cell, and subclasses place the shared parts with layoutCommonParts.
 */
#include "SonbrixKit/activity/SBActivityCell.h"

#include "SonbrixKit/activity/SBActivityRowViewModel.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/widgets/SBUserRowLook.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <QtMath>

#include <algorithm>

using platform::ui::ImageView;
using platform::ui::TapGestureRecognizer;

namespace {
constexpr double pictureInset = 12;
constexpr double thumbnailRight = 16;
constexpr double topInset = 9;
const QColor thumbnailBackground = QColor(242, 242, 242);

void onTap(platform::ui::View& view, std::function<void(platform::ui::GestureRecognizer&)> action) {
  view.setUserInteractionEnabled(true);
  view.addGestureRecognizer(std::make_shared<TapGestureRecognizer>(std::move(action)));
}
}  // namespace

// Members are initialized in the order the class declares them, so picture_ has to stay declared
// before pictureLoading_, which is built on the view it points to.
SBActivityCell::SBActivityCell(const QString& reuseIdentifier, bool showsThumbnail)
    : TableViewCell(Style::Default, reuseIdentifier),
      picture_(std::make_shared<ImageView>()),
      message_(std::make_shared<platform::ui::Label>()),
      pictureLoading_(*picture_) {
  setSelectionStyle(SelectionStyle::None);
  setIsAccessibilityElement(false);
  contentView().setBackgroundColor(Qt::white);
  SBUserRowLook::cutToCircle(*picture_, pictureSide);
  // row_ is read at the time of the tap, so this one recognizer serves every row the cell goes on
  // to show and does nothing while there is none.
  onTap(*picture_, [this](auto&) {
    if (row_) row_->activityMessageSelected();
  });
  message_->setNumberOfLines(0);
  onTap(*message_, [this](auto& tap) { messageTapped(tap.locationInView(message_.get())); });
  contentView().addSubview(picture_);
  contentView().addSubview(message_);
  // Without a thumbnail both thumbnail_ and thumbnailLoading_ stay null, which is why later code
  // tests them before use.
  if (!showsThumbnail) return;
  thumbnail_ = std::make_shared<ImageView>();
  thumbnail_->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
  // Aspect fill can scale a picture beyond its frame, and clipping keeps the overflow out of the
  // rest of the row.
  thumbnail_->setClipsToBounds(true);
  thumbnail_->setBackgroundColor(thumbnailBackground);
  thumbnail_->setAccessibilityLabel(SBCoreKitConstants::localizedString(QStringLiteral("Post")));
  thumbnailLoading_ = std::make_unique<SBImageViewLoading>(*thumbnail_);
  thumbnailLoading_->setOptimalSize(QSizeF(100, 100));
  onTap(*thumbnail_, [this](auto&) { thumbnailTapped(); });
  contentView().addSubview(thumbnail_);
}

SBActivityCell::~SBActivityCell() = default;

QVariant SBActivityCell::viewModel() const { return viewModel_; }

// An empty variant or a view model of another kind gives null, which the callers treat as having
// no row.
std::shared_ptr<SBActivityRowViewModel> SBActivityCell::rowOf(const QVariant& viewModel) {
  return std::dynamic_pointer_cast<SBActivityRowViewModel>(viewModel.value<std::shared_ptr<SBBaseViewModel>>());
}

void SBActivityCell::setViewModel(const QVariant& viewModel) {
  // The old bindings go first, so a late picture URL from the previous user cannot land in the new
  // row.
  bindings_.clear();
  viewModel_ = viewModel;
  row_ = rowOf(viewModel);
  showAge();
  // Called even without a row, with an empty URL, so the previous row's picture is not left as the
  // last one requested.
  if (thumbnailLoading_) thumbnailLoading_->loadImageAtURL(row_ ? row_->postImageURL() : QUrl());
  const auto& user = row_ ? row_->userViewModel() : nullptr;
  if (!user) {
    SBUserRowLook::showPicture(pictureLoading_, *picture_, QUrl());
  } else {
    // A repeated URL is skipped, and delivery is moved to the main scheduler because the handler
    // touches views. The handler captures the cell itself, so the subscription is kept in
    // bindings_ and ends with the view model.
    keep(user->profileImageUrlSignal()
             .distinctUntilChanged()
             .deliverOn(SBModelSchedulers::main())
             .subscribeNext(
                 [this](const QVariant& url) { SBUserRowLook::showPicture(pictureLoading_, *picture_, url.toUrl()); }));
  }
  // Runs after row_ is set, so inside bind the subclass's row() already returns the same row it is
  // passed.
  if (row_) bind(row_);
  setNeedsLayout();
}

void SBActivityCell::showAge() {
  const auto message = row_ ? row_->message() : platform::ui::AttributedString();
  if (!(message_->attributedText() == message)) message_->setAttributedText(message);
  message_->setAccessibilityLabel(row_ ? row_->accessibilityMessage() : QString());
}

void SBActivityCell::keep(platform::reactive::Disposable binding) { bindings_.emplace_back(std::move(binding)); }

// By default the whole message is one target and the point is ignored; a subclass overrides this
// to tell parts of the text apart.
void SBActivityCell::messageTapped(const QPointF&) {
  if (row_) row_->activityMessageSelected();
}

// The cap is given to the measurement and applied again to its result: a text measured at 260
// returns 200, one at 50 returns 50. No row gives 0.
double SBActivityCell::messageHeight(const QVariant& viewModel, double width) {
  const auto row = rowOf(viewModel);
  if (!row) return 0;
  return std::min(row->message().boundingRect(QSizeF(width, tallestMessage)).height(), tallestMessage);
}

void SBActivityCell::layoutCommonParts(double messageWidth, double messageHeight) {
  const double width = contentView().bounds().width();
  picture_->setFrame(QRectF(pictureInset, topInset, pictureSide, pictureSide));
  // Rounded up so a fractional height does not cut the last line: 43.2 becomes 44.
  message_->setFrame(QRectF(messageLeft, topInset, messageWidth, qCeil(messageHeight)));
  if (thumbnail_) {
    // Placed from the right edge: a content width of 320 puts the left side at 320 - 16 - 44 =
    // 260.
    thumbnail_->setFrame(QRectF(width - thumbnailRight - thumbnailSide, topInset, thumbnailSide, thumbnailSide));
  }
}
