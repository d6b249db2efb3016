/*
 * Shows one comment as a wrapped label in a feed row and works out what a tap on it means. The
 * list asks heightInFrame() for the row's height, setViewModel() fills the label, and a tap is
 * traced from its point to a character and then to that character's attributes. A mention, author
 * name or hashtag goes back to the comment, while a tap on other text asks the post to show its
 * comments.
 */
#include "SonbrixKit/feed/SBFeedCommentTableViewCell.h"

#include "SonbrixKit/feed/SBFeedCommentRow.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/DeviceScreen.h"
#include "platform/ui/views/Label.h"

#include <QUrl>
#include <QtMath>

namespace {
constexpr double sideInset = 12;
// Applied above and below the label, which makes up the 8 that heightInFrame() adds.
constexpr double verticalInset = 4;

// SBFeedCommentRow is not derived from SBBaseViewModel, so only a dynamic_cast can find it in the
// object. The result is null for other rows and for an empty variant. The pointer owns nothing and
// is valid only while the variant, or another owner, keeps the object alive.
SBFeedCommentRow* commentOf(const QVariant& viewModel) {
  return dynamic_cast<SBFeedCommentRow*>(viewModel.value<std::shared_ptr<SBBaseViewModel>>().get());
}
}  // namespace

double SBFeedCommentTableViewCell::heightInFrame(const QRectF& frame, const QVariant& viewModel) {
  const auto comment = commentOf(viewModel);
  if (!comment) return 8;
  const double maximum = platform::ui::DeviceScreen::main().padIdiom ? 100 : 320;
  const platform::ui::AttributedString text(comment->commentWithUser().string(), mediumSBFeedFontWithSize(14),
                                            sbFeedDarkTextColor());
  // A frame 375 wide leaves 351 for the text; a measured height of 33.2 is rounded up to 34 and
  // gives a row of 42. Rounding up avoids cutting off the last line by a fraction.
  return qCeil(text.boundingRect(QSizeF(frame.width() - 2 * sideInset, maximum)).height()) + 8;
}

SBFeedCommentTableViewCell::SBFeedCommentTableViewCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier), commentTextLabel_(std::make_shared<platform::ui::Label>()) {
  setSelectionStyle(SelectionStyle::None);
  // The row speaks as one element with the full text, so its label is silenced to avoid a second
  // reading.
  setIsAccessibilityElement(true);
  commentTextLabel_->setIsAccessibilityElement(false);
  commentTextLabel_->setFont(regularSBFeedFontWithSize(14));
  commentTextLabel_->setTextColor(sbFeedDarkTextColor());
  commentTextLabel_->setNumberOfLines(0);
  commentTextLabel_->setUserInteractionEnabled(true);
  commentTextLabel_->addGestureRecognizer(
      std::make_shared<platform::ui::TapGestureRecognizer>([this](platform::ui::GestureRecognizer& tap) {
        // The recogniser may report other states as well; acting only on the recognised one
        // handles a tap once.
        if (tap.state() == platform::ui::GestureRecognizer::Recognized) {
          handleTextCommentTap(tap.locationInView(commentTextLabel_.get()));
        }
      }));
  contentView().addSubview(commentTextLabel_);
}

QVariant SBFeedCommentTableViewCell::viewModel() const { return QVariant::fromValue(viewModel_); }

void SBFeedCommentTableViewCell::setViewModel(const QVariant& viewModel) {
  // Anything that is not a comment is stored as null. The label and the spoken text are then
  // cleared, so a reused cell does not keep the previous comment's words.
  viewModel_ = commentOf(viewModel) ? viewModel.value<std::shared_ptr<SBBaseViewModel>>() : nullptr;
  const auto* comment = commentViewModel();
  const auto text = comment ? comment->commentWithUser() : platform::ui::AttributedString();
  commentTextLabel_->setAttributedText(text);
  setAccessibilityLabel(text.string());
  setNeedsLayout();
}

SBFeedCommentRow* SBFeedCommentTableViewCell::commentViewModel() const {
  return dynamic_cast<SBFeedCommentRow*>(viewModel_.get());
}

void SBFeedCommentTableViewCell::handleTextCommentTap(const QPointF& point) {
  auto* comment = commentViewModel();
  if (!comment) return;
  const int index = commentTextLabel_->characterIndexAtPoint(point);
  // A negative index means that no character was hit, and such a tap does nothing, not even open
  // the comments.
  if (index < 0) return;
  const auto& text = commentTextLabel_->attributedText();
  const QString hashtag = text.attribute(SBFeedCommentRow::hashtagAttribute, index).toString();
  const QString user = text.attribute(SBFeedCommentRow::userNameAttribute, index).toString();
  const QVariant mention = text.attribute(SBFeedCommentRow::mentionAttribute, index);
  // A mention's value may be a record and not a string, so it is tested for validity, while for
  // the other two a missing attribute reads as an empty string. The order decides if a character
  // carries several attributes: mention, then author, then hashtag.
  if (mention.isValid()) {
    comment->shouldInteractWithMention(mention);
  } else if (!user.isEmpty()) {
    comment->shouldInteractWithURL(user);
  } else if (!hashtag.isEmpty()) {
    comment->shouldInteractWithURL(hashtag);
  } else if (const auto post = feedPostModel_.lock()) {
    post->showComment(false);
  }
}

void SBFeedCommentTableViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // Uses the same insets as heightInFrame(), so the label wraps at the width that was measured;
  // change both together.
  commentTextLabel_->setFrame(contentView().bounds().adjusted(sideInset, verticalInset, -sideInset, -verticalInset));
}
