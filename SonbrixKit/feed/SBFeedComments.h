#pragma once

#include <QString>

#include <functional>
#include <memory>

class SBBaseViewModel;
class SBFeedPostModel;
class SBViewManager;

// What a post's row in the feed reads of the post's comments: the caption as the
// owner's comment (an SBFeedCommentRow) and the count text under it. Selecting the
// comments pushes the object on the view manager. The comments folder installs the
// maker of the real thread at start; without it a post shows no caption and its
// comments open nothing. Main thread.
class SBFeedComments {
 public:
  virtual ~SBFeedComments() = default;
  // The caption row; its text is empty when the post has no caption.
  virtual std::shared_ptr<SBBaseViewModel> captionRow() const = 0;
  // "12 more comments"; empty while there is nothing more to show.
  virtual QString viewMore() const = 0;
  // The comments screen puts the cursor in its comment field on its first appearance.
  virtual void setShouldShowKeyboard(bool show) = 0;

  // The thread as a view model the view manager can push.
  using Thread = std::shared_ptr<SBBaseViewModel>;
  using Maker = std::function<Thread(const std::shared_ptr<SBFeedPostModel>& post,
                                     const std::shared_ptr<SBViewManager>& viewManager)>;
  static void installMaker(Maker maker);
  // None without a maker.
  static Thread make(const std::shared_ptr<SBFeedPostModel>& post, const std::shared_ptr<SBViewManager>& viewManager);
};
