#pragma once

#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/ui/lists/TableViewCell.h"

#include <memory>

class SBCommentTableViewCell;
class SBCommentViewModel;

namespace platform::ui {
class Button;
class ImageView;
class Label;
class PanGestureRecognizer;
}  // namespace platform::ui

// Told of the buttons of a comment row's strip and of the strip opening.
class SBCommentTableViewCellDelegate {
 public:
  virtual ~SBCommentTableViewCellDelegate() = default;
  virtual void sbCommentTableViewCellDidSelectReply(SBCommentTableViewCell&) {}
  virtual void sbCommentTableViewCellDidSelectReport(SBCommentTableViewCell&) {}
  virtual void sbCommentTableViewCellDidSelectDelete(SBCommentTableViewCell&) {}
  virtual void sbCommentTableViewCellDidOpenEditActions(SBCommentTableViewCell&) {}
};

// A row of the comments screen: the author's picture and name, the comment with its
// links, its age, and a "See Options" button. Sliding the row left (or the button, or
// a tap on plain text) reveals a strip of Reply, Report and Delete; the screen says
// which of them the row offers. Main thread.
class SBCommentTableViewCell : public platform::ui::TableViewCell {
 public:
  static QString reuseIdentifier() { return QStringLiteral("SBCommentTableViewCell"); }
  // The text's height for a row as wide as `frame`, with its margins.
  static double heightInFrame(const QRectF& frame, const SBCommentViewModel& viewModel);

  explicit SBCommentTableViewCell(const QString& reuseIdentifier = SBCommentTableViewCell::reuseIdentifier());

  const std::shared_ptr<SBCommentViewModel>& viewModel() const { return viewModel_; }
  void setViewModel(std::shared_ptr<SBCommentViewModel> viewModel);
  // The comment's age against the clock now, shown and spoken; a label whose text stays
  // is left alone, so an age that did not change draws nothing.
  void showAge();
  void setCommentDelegate(SBCommentTableViewCellDelegate* delegate) { commentDelegate_ = delegate; }

  platform::ui::Button& replyCommentButton() const { return *replyCommentButton_; }
  platform::ui::Button& reportCommentButton() const { return *reportCommentButton_; }
  platform::ui::Button& deleteCommentButton() const { return *deleteCommentButton_; }
  platform::ui::Button& moreOptionsButton() const { return *moreOptionsButton_; }
  platform::ui::Label& commentTextLabel() const { return *commentTextLabel_; }
  platform::ui::Label& createdDateLabel() const { return *createdDateLabel_; }

  // Width of the strip the visible buttons make: 148, 100, 60 or 0.
  double getEditActionButtonWidth() const;
  bool editOptionsShown() const { return offset_ < 0; }
  void showCommentEditOptions(bool open, bool notifyDelegate = true);
  void checkShouldDisplayCommentEditOptions();
  // Closes the strip at once (a reused row).
  void resetConstraintsForScroll();
  void applyAccessibilityOptions();
  // A tap at `point` in the text label: a mention, a hashtag, or the strip.
  void handleTextCommentTap(const QPointF& point);
  // One step of a drag on the row: its state and horizontal travel from its start.
  void didSwipeForEditActions(int state, double travel);

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Button> stripButton(
      const QString& image, const QString& label,
      void (SBCommentTableViewCellDelegate::*tell)(SBCommentTableViewCell&));
  void setOffset(double offset);

  std::shared_ptr<SBCommentViewModel> viewModel_;
  SBCommentTableViewCellDelegate* commentDelegate_ = nullptr;
  std::shared_ptr<platform::ui::View> commentView_;
  std::shared_ptr<platform::ui::ImageView> userImageView_;
  std::shared_ptr<platform::ui::Label> usernameLabel_;
  std::shared_ptr<platform::ui::Label> commentTextLabel_;
  std::shared_ptr<platform::ui::Label> createdDateLabel_;
  std::shared_ptr<platform::ui::Button> moreOptionsButton_;
  std::shared_ptr<platform::ui::Button> replyCommentButton_;
  std::shared_ptr<platform::ui::Button> reportCommentButton_;
  std::shared_ptr<platform::ui::Button> deleteCommentButton_;
  std::shared_ptr<platform::ui::View> bottomLine_;
  std::unique_ptr<SBImageViewLoading> pictureLoading_;
  double offset_ = 0;
  double panStartingConstant_ = 0;
  double panStartTravel_ = 0;
};
