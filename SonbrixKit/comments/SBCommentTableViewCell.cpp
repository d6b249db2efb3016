/*
 * Draws a comment row in two layers: the strip's buttons lie on the content view, and commentView_
 * above them slides left by offset_ to uncover them. The options button, drags and taps on plain
 * text move it through showCommentEditOptions() and setOffset(), and layoutSubviews() turns
 * offset_ into frames. The slide's limit comes from which buttons are hidden, so their visibility
 * has to be set before the strip opens. Strip buttons report to the delegate, while mentions,
 * hashtags and the author go through the view models.
 */
#include "SonbrixKit/comments/SBCommentTableViewCell.h"

#include "SonbrixKit/comments/SBCommentModel.h"
#include "SonbrixKit/comments/SBCommentText.h"
#include "SonbrixKit/comments/SBCommentViewModel.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "SonbrixKit/social/widgets/SBRelativeTime.h"
#include "SonbrixKit/social/widgets/SBUserRowLook.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <QtMath>

using namespace platform::ui;

namespace {
constexpr double textLeft = 60;
// Distance from the row's right edge to the left edge of the options button; the button is 32
// wide, which leaves 8 points free.
constexpr double textRightMargin = 40;
constexpr double buttonSize = 32;

QString cellText(const char* key) { return SBCoreKitConstants::localizedString(QString::fromLatin1(key)); }

// The recognizer belongs to the view, so it captures the view by reference; a shared pointer would
// make the two keep each other alive.
void onTap(View& view, std::function<void(const QPointF&)> tapped) {
  view.setUserInteractionEnabled(true);
  view.addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&view, tapped](GestureRecognizer& tap) {
    if (tap.state() == GestureRecognizer::Recognized) tapped(tap.locationInView(&view));
  }));
}
}  // namespace

// The 100 taken off the width must match the text label's in layoutSubviews(), or the text wraps
// differently from what was measured. Text 33.4 high gives 34 + 16 + 22 = 72, of which the layout
// hands the label 72 - 30 = 42.
double SBCommentTableViewCell::heightInFrame(const QRectF& frame, const SBCommentViewModel& viewModel) {
  const AttributedString text = SBCommentText::body(viewModel.comment().string());
  return qCeil(text.boundingRect(QSizeF(frame.width() - 100, 1024)).height()) + 16 + 22;
}

// pictureLoading_ is built on the picture view, so its field must stay declared after
// userImageView_: it is then created later and destroyed earlier.
SBCommentTableViewCell::SBCommentTableViewCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      commentView_(std::make_shared<View>()),
      userImageView_(std::make_shared<ImageView>()),
      usernameLabel_(std::make_shared<Label>()),
      commentTextLabel_(std::make_shared<Label>()),
      createdDateLabel_(std::make_shared<Label>()),
      moreOptionsButton_(std::make_shared<Button>()),
      bottomLine_(std::make_shared<View>()),
      pictureLoading_(std::make_unique<SBImageViewLoading>(*userImageView_)) {
  setSelectionStyle(SelectionStyle::None);
  contentView().setBackgroundColor(sbRowActionColor());
  // The strip's buttons are added before commentView_, which therefore covers them while the row
  // is closed.
  replyCommentButton_ = stripButton(QStringLiteral("commentReply"), cellText("Reply"),
                                    &SBCommentTableViewCellDelegate::sbCommentTableViewCellDidSelectReply);
  reportCommentButton_ = stripButton(QStringLiteral("commentReport"), cellText("Report"),
                                     &SBCommentTableViewCellDelegate::sbCommentTableViewCellDidSelectReport);
  deleteCommentButton_ = stripButton(QStringLiteral("commentDelete"), cellText("Delete"),
                                     &SBCommentTableViewCellDelegate::sbCommentTableViewCellDidSelectDelete);
  commentView_->setBackgroundColor(Qt::white);
  contentView().addSubview(commentView_);
  SBUserRowLook::cutToCircle(*userImageView_);
  usernameLabel_->setFont(mediumSBFeedFontWithSize(14));
  usernameLabel_->setTextColor(sbFeedBlueColor());
  commentTextLabel_->setNumberOfLines(0);
  commentTextLabel_->setFont(regularSBFeedFontWithSize(14));
  commentTextLabel_->setTextColor(sbFeedDarkTextColor());
  moreOptionsButton_->setImage(sbImageNamed(QStringLiteral("FeedMore"), QStringLiteral("png")).uprightBitmap());
  moreOptionsButton_->setAccessibilityLabel(cellText("See Options"));
  moreOptionsButton_->addAction(TouchUpInside, [this](Control&) { checkShouldDisplayCommentEditOptions(); });
  for (const auto& view : std::initializer_list<std::shared_ptr<View>>{
           userImageView_, usernameLabel_, commentTextLabel_, createdDateLabel_, moreOptionsButton_}) {
    commentView_->addSubview(view);
  }
  bottomLine_->setBackgroundColor(sbLineColor());
  contentView().addSubview(bottomLine_);
  onTap(*commentTextLabel_, [this](const QPointF& point) { handleTextCommentTap(point); });
  // Name and picture act alike. The user and the command are looked up at the tap, because the row
  // may show another comment by then.
  for (View* author : {static_cast<View*>(usernameLabel_.get()), static_cast<View*>(userImageView_.get())}) {
    onTap(*author, [this](const QPointF&) {
      const auto user = viewModel_ ? viewModel_->userViewModel() : nullptr;
      if (const auto select = user ? user->selectCommand() : std::nullopt) select->execute();
    });
  }
  // Travel is measured against the cell, which stays put, and not against commentView_, which
  // moves with the drag.
  auto pan = std::make_shared<PanGestureRecognizer>([this](GestureRecognizer& gesture) {
    const auto& drag = static_cast<PanGestureRecognizer&>(gesture);
    didSwipeForEditActions(int(drag.state()), drag.translationInView(this).x());
  });
  commentView_->addGestureRecognizer(pan);
}

std::shared_ptr<Button> SBCommentTableViewCell::stripButton(
    const QString& image, const QString& label, void (SBCommentTableViewCellDelegate::*tell)(SBCommentTableViewCell&)) {
  auto button = std::make_shared<Button>(Button::Type::Custom, QRectF(0, 0, buttonSize, buttonSize));
  button->setImage(sbImageNamed(image, QStringLiteral("png")).uprightBitmap());
  button->setAccessibilityLabel(label);
  // Silent while the strip is closed; showCommentEditOptions() switches this on once it has
  // opened.
  button->setIsAccessibilityElement(false);
  button->addAction(TouchUpInside, [this, tell](Control&) {
    // The delegate is told before the strip starts to close, so it still finds the row as it was
    // when tapped.
    if (commentDelegate_) (commentDelegate_->*tell)(*this);
    showCommentEditOptions(false);
  });
  contentView().addSubview(button);
  return button;
}

void SBCommentTableViewCell::setViewModel(std::shared_ptr<SBCommentViewModel> viewModel) {
  viewModel_ = std::move(viewModel);
  // With null nothing is redrawn; showAge() and the tap handlers check viewModel_ for themselves.
  if (!viewModel_) return;
  const auto& user = viewModel_->userViewModel();
  commentTextLabel_->setAttributedText(viewModel_->comment());
  usernameLabel_->setText(user ? user->username() : QString());
  SBUserRowLook::showPicture(*pictureLoading_, *userImageView_, user ? user->profilePictureURL() : QUrl());
  showAge();
  setNeedsLayout();
}

void SBCommentTableViewCell::showAge() {
  if (!viewModel_) return;
  const AttributedString date = viewModel_->commentDate();
  if (!(createdDateLabel_->attributedText() == date)) createdDateLabel_->setAttributedText(date);
  const auto& user = viewModel_->userViewModel();
  // Whichever of author, text and date exist are joined into one phrase on the text label, which
  // speaks for the whole row. It is rebuilt even when the visible age stayed the same.
  QStringList spoken;
  if (user && !user->username().isEmpty()) spoken << user->username() + cellText("Added comment");
  if (!viewModel_->comment().isEmpty()) spoken << viewModel_->comment().string();
  const QDateTime& written = viewModel_->commentModel()->createdDate();
  if (written.isValid()) spoken << SBRelativeTime::longText(written);
  commentTextLabel_->setAccessibilityLabel(spoken.join(QStringLiteral(", ")));
}

// These widths must cover what layoutSubviews() places; 0 keeps the strip shut.
double SBCommentTableViewCell::getEditActionButtonWidth() const {
  const bool reply = !replyCommentButton_->isHidden();
  const bool report = !reportCommentButton_->isHidden();
  const bool remove = !deleteCommentButton_->isHidden();
  if (reply && report && remove) return 148;
  if (reply && report) return 100;
  return remove ? 60 : 0;
}

void SBCommentTableViewCell::setOffset(double offset) {
  offset_ = offset;
  // Laying out at once puts the frame changes inside the animation block that calls this; left for
  // a later pass they would not be animated.
  setNeedsLayout();
  layoutIfNeeded();
}

void SBCommentTableViewCell::showCommentEditOptions(bool open, bool notifyDelegate) {
  const double width = getEditActionButtonWidth();
  // With no width the open target equals the closed one, so a closed row stays as it is.
  const double target = open ? -width : 0;
  // Comes before the early return, so the delegate hears of an opening even when the strip already
  // stands open, as after a drag to its full width.
  if (open && width > 0 && notifyDelegate && commentDelegate_) {
    commentDelegate_->sbCommentTableViewCellDidOpenEditActions(*this);
  }
  if (offset_ == target) return;
  View::animate(
      0.2, [this, target] { setOffset(target); },
      [this, open](bool) {
        // Buttons become accessible after the slide has finished, and hidden ones stay out.
        for (Button* button : {replyCommentButton_.get(), reportCommentButton_.get(), deleteCommentButton_.get()}) {
          button->setIsAccessibilityElement(open && !button->isHidden());
        }
      });
}

// Opens from the fully closed position; from any other offset it closes.
void SBCommentTableViewCell::checkShouldDisplayCommentEditOptions() { showCommentEditOptions(offset_ == 0); }

void SBCommentTableViewCell::resetConstraintsForScroll() { setOffset(0); }

void SBCommentTableViewCell::applyAccessibilityOptions() {
  // The cell steps back as an element so that its parts can be reached singly. The text label
  // already speaks author, text and age, hence the silence of those views below.
  setIsAccessibilityElement(false);
  commentTextLabel_->setIsAccessibilityElement(true);
  moreOptionsButton_->setIsAccessibilityElement(!moreOptionsButton_->isHidden());
  for (View* quiet : {static_cast<View*>(userImageView_.get()), static_cast<View*>(usernameLabel_.get()),
                      static_cast<View*>(createdDateLabel_.get()), static_cast<View*>(replyCommentButton_.get()),
                      static_cast<View*>(reportCommentButton_.get()), static_cast<View*>(deleteCommentButton_.get())}) {
    quiet->setIsAccessibilityElement(false);
  }
}

void SBCommentTableViewCell::handleTextCommentTap(const QPointF& point) {
  const int index = commentTextLabel_->characterIndexAtPoint(point);
  const AttributedString& text = commentTextLabel_->attributedText();
  // A negative index means the point hit no character, and the tap then toggles the strip like one
  // on plain text.
  if (viewModel_ && index >= 0) {
    const QVariant mention = text.attribute(SBFeedCommentRow::mentionAttribute, index);
    if (mention.isValid()) return viewModel_->shouldInteractWithMention(mention);
    const QString hashtag = text.attribute(SBFeedCommentRow::hashtagAttribute, index).toString();
    if (!hashtag.isEmpty()) return viewModel_->shouldInteractWithURL(hashtag);
  }
  checkShouldDisplayCommentEditOptions();
}

void SBCommentTableViewCell::didSwipeForEditActions(int state, double travel) {
  const double width = getEditActionButtonWidth();
  switch (GestureRecognizer::State(state)) {
    case GestureRecognizer::State::Began:
      // The drag may already have travelled when it begins, so later steps are measured from here.
      panStartTravel_ = travel;
      panStartingConstant_ = offset_;
      break;
    case GestureRecognizer::State::Changed:
      // From a closed row the offset follows the total travel: a start at -5 and a travel of -55
      // give -50. From an open row each step adds the travel since the last one, so overshoot is
      // forgotten. At -148, travel 0 to -30 stays bounded at -148, and going back to -10 gives
      // -128 at once.
      if (panStartingConstant_ == 0) {
        setOffset(qBound(-width, travel - panStartTravel_, 0.0));
      } else {
        setOffset(qBound(-width, offset_ + travel - panStartTravel_, 0.0));
        panStartTravel_ = travel;
      }
      break;
    case GestureRecognizer::State::Ended: {
      // From closed, half of the reply button and its 8-point gap is enough: (32 + 8) / 2 = 20
      // points to the left open the strip. From open, at least half must still show: with a width
      // of 148, -80 springs back open and -70 closes.
      const double threshold = panStartingConstant_ == 0 ? -(replyCommentButton_->frame().width() + 8) / 2 : -width / 2;
      showCommentEditOptions(offset_ <= threshold && width > 0);
      break;
    }
    default:
      // Any other state, such as a cancelled drag, closes the strip wherever it started.
      showCommentEditOptions(false);
  }
}

void SBCommentTableViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF bounds = contentView().bounds();
  const double width = bounds.width();
  // Just this view takes offset_; the picture, labels and options button are its children and
  // slide along, while the strip's buttons and the bottom line stay.
  commentView_->setFrame(QRectF(offset_, 0, width, bounds.height()));
  userImageView_->setFrame(QRectF(10, 8, 40, 40));
  usernameLabel_->setFrame(QRectF(textLeft, 6, width - textLeft - 100, 18));
  // Fills the gap between the name, which ends at width - 100, and the options button, which
  // starts at width - 40.
  createdDateLabel_->setFrame(QRectF(width - 100, 6, 60, 18));
  commentTextLabel_->setFrame(QRectF(textLeft, 24, width - 100, bounds.height() - 30));
  moreOptionsButton_->setFrame(QRectF(width - textRightMargin, 6, 32, 32));
  bottomLine_->setFrame(QRectF(8, bounds.height() - 1, width - 16, 1));
  // Delete rightmost, then Report, then Reply; each 24 points left of the one to its right.
  std::vector<Button*> order;
  for (Button* button : {deleteCommentButton_.get(), reportCommentButton_.get(), replyCommentButton_.get()}) {
    if (!button->isHidden()) order.push_back(button);
  }
  // The 24 points run from a button's left edge to the next centre, so centres lie 40 apart: 288,
  // 248 and 208 in a row 320 wide. The left edges are then 48, 88 and 128 from the right, within
  // the strip widths of 60, 100 and 148.
  double centre = width - buttonSize;
  for (Button* button : order) {
    button->setCenter(QPointF(centre, bounds.height() / 2));
    centre = button->frame().left() - 24;
  }
}
