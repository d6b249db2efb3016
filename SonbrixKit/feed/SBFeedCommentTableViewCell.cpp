#include "SonbrixKit/feed/SBFeedCommentTableViewCell.h"

#include "SonbrixKit/feed/SBCommentViewModel.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/social/SBColorExtensions.h"
#include "SonbrixKit/social/SBFontExtensions.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/DeviceScreen.h"
#include "platform/ui/views/Label.h"

#include <QtMath>

namespace {
constexpr double sideInset = 12;
constexpr double verticalInset = 4;

std::shared_ptr<SBCommentViewModel> commentOf(const QVariant& viewModel) {
  return std::dynamic_pointer_cast<SBCommentViewModel>(viewModel.value<std::shared_ptr<SBBaseViewModel>>());
}
}  // namespace

double SBFeedCommentTableViewCell::heightInFrame(const QRectF& frame, const QVariant& viewModel) {
  const auto comment = commentOf(viewModel);
  if (!comment) return 8;
  const double maximum = platform::ui::DeviceScreen::main().padIdiom ? 100 : 320;
  const platform::ui::AttributedString text(comment->commentWithUser().string(), mediumSBFeedFontWithSize(14),
                                            sbFeedDarkTextColor());
  return qCeil(text.boundingRect(QSizeF(frame.width() - 2 * sideInset, maximum)).height()) + 8;
}

SBFeedCommentTableViewCell::SBFeedCommentTableViewCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier), commentTextLabel_(std::make_shared<platform::ui::Label>()) {
  setSelectionStyle(SelectionStyle::None);
  setIsAccessibilityElement(true);
  commentTextLabel_->setIsAccessibilityElement(false);
  commentTextLabel_->setFont(regularSBFeedFontWithSize(14));
  commentTextLabel_->setTextColor(sbFeedDarkTextColor());
  commentTextLabel_->setNumberOfLines(0);
  commentTextLabel_->setUserInteractionEnabled(true);
  commentTextLabel_->addGestureRecognizer(
      std::make_shared<platform::ui::TapGestureRecognizer>([this](platform::ui::GestureRecognizer& tap) {
        if (tap.state() == platform::ui::GestureRecognizer::Recognized) {
          handleTextCommentTap(tap.locationInView(commentTextLabel_.get()));
        }
      }));
  contentView().addSubview(commentTextLabel_);
}

QVariant SBFeedCommentTableViewCell::viewModel() const {
  return QVariant::fromValue(std::static_pointer_cast<SBBaseViewModel>(viewModel_));
}

void SBFeedCommentTableViewCell::setViewModel(const QVariant& viewModel) {
  viewModel_ = commentOf(viewModel);
  const auto text = viewModel_ ? viewModel_->commentWithUser() : platform::ui::AttributedString();
  commentTextLabel_->setAttributedText(text);
  setAccessibilityLabel(text.string());
  setNeedsLayout();
}

void SBFeedCommentTableViewCell::handleTextCommentTap(const QPointF& point) {
  if (!viewModel_) return;
  const int index = commentTextLabel_->characterIndexAtPoint(point);
  if (index < 0) return;
  const auto& text = commentTextLabel_->attributedText();
  const QString hashtag = text.attribute(SBCommentViewModel::hashtagAttribute, index);
  const QString user = text.attribute(SBCommentViewModel::userNameAttribute, index);
  const QString mention = text.attribute(SBCommentViewModel::mentionAttribute, index);
  if (hashtag.isEmpty() && user.isEmpty() && mention.isEmpty()) {
    if (const auto post = feedPostModel_.lock()) post->showComment(false);
  } else if (!mention.isEmpty()) {
    viewModel_->shouldInteractWithMention(mention);
  } else if (!user.isEmpty()) {
    const QUrl url(QString::fromUtf8(QUrl::toPercentEncoding(user)));
    if (url.isValid()) viewModel_->shouldInteractWithURL(url);
  } else if (const QUrl url(hashtag); url.isValid()) {
    viewModel_->shouldInteractWithURL(url);
  }
}

void SBFeedCommentTableViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  commentTextLabel_->setFrame(contentView().bounds().adjusted(sideInset, verticalInset, -sideInset, -verticalInset));
}
