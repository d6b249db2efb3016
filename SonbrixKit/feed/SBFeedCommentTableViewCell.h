#pragma once

#include "SonbrixKit/social/lists/SBViewAdapterCell.h"
#include "platform/ui/lists/TableViewCell.h"

#include <memory>

class SBBaseViewModel;
class SBFeedCommentRow;
class SBFeedPostViewModel;

namespace platform::ui {
class Label;
}

// A comment with its author, as the caption row of a post: a tap on the author, a
// mention or a hashtag opens it, a tap elsewhere on the text opens the post's
// comments. Its view model is a std::shared_ptr<SBBaseViewModel> that is an
// SBFeedCommentRow. Main thread only.
class SBFeedCommentTableViewCell : public platform::ui::TableViewCell, public SBViewAdapterCell {
 public:
  static inline const QString className = QStringLiteral("SBFeedCommentTableViewCell");
  static QString reuseIdentifier() { return QStringLiteral("SBFeedCommentTableViewCell"); }
  // The comment's height for a row as wide as `frame`, at most 320 points (100 on a
  // tablet), and 8 points of margin.
  static double heightInFrame(const QRectF& frame, const QVariant& viewModel);

  explicit SBFeedCommentTableViewCell(const QString& reuseIdentifier = SBFeedCommentTableViewCell::reuseIdentifier());

  QVariant viewModel() const override;
  void setViewModel(const QVariant& viewModel) override;
  // The row's comment; null without one.
  SBFeedCommentRow* commentViewModel() const;
  // The post whose comments a tap on plain text opens; set by the post row.
  void setFeedPostModel(std::weak_ptr<SBFeedPostViewModel> post) { feedPostModel_ = std::move(post); }
  platform::ui::Label& commentTextLabel() const { return *commentTextLabel_; }

  // A tap at `point` in the label.
  void handleTextCommentTap(const QPointF& point);
  void layoutSubviews() override;

 private:
  std::shared_ptr<SBBaseViewModel> viewModel_;
  std::weak_ptr<SBFeedPostViewModel> feedPostModel_;
  std::shared_ptr<platform::ui::Label> commentTextLabel_;
};
