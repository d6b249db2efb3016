#pragma once

#include "SonbrixKit/social/SBNavigateableBaseViewModel.h"
#include "platform/reactive/ObservableProperty.h"

#include <QList>

#include <memory>

class SBCommentViewModel;
class SBFeedPostModel;

// The comments of a post as its row and its comments screen start from: the caption as
// a comment of the owner, the latest comments the post record carries, and the text
// of the row that opens them all. Main thread.
class SBCommentsViewModel : public SBNavigateableBaseViewModel {
 public:
  SBCommentsViewModel(std::shared_ptr<SBFeedPostModel> post, std::shared_ptr<SBViewManager> viewManager);

  std::shared_ptr<SBFeedPostModel> feedPostModel() const;
  // The comments screen puts the cursor in its comment field on its first appearance.
  bool shouldShowKeyboard() const { return shouldShowKeyboard_; }
  void setShouldShowKeyboard(bool show) { shouldShowKeyboard_ = show; }

  const std::shared_ptr<SBCommentViewModel>& caption() const { return caption_; }
  // "View all 12 comments"; empty while the post has none.
  const QString& viewMore() const { return viewMore_; }
  QList<std::shared_ptr<SBCommentViewModel>> comments() const;
  // The comments now and at each change.
  platform::reactive::Signal commentsSignal() const { return comments_.signal(); }

 private:
  std::shared_ptr<SBCommentViewModel> caption_;
  QString viewMore_;
  platform::reactive::ObservableProperty comments_;
  bool shouldShowKeyboard_ = false;
};

Q_DECLARE_METATYPE(QList<std::shared_ptr<SBCommentViewModel>>)
