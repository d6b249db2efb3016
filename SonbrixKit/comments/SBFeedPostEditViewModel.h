#pragma once

#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"
#include "platform/reactive/Signal.h"

#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

class SBCommentsViewModel;
class SBFeedPostModel;

// The owner's editor of one post: its caption, saved through a comment thread of
// the post, and its music tag, chosen in the host's song picker. Main thread.
class SBFeedPostEditViewModel : public SBNavigateableBaseViewModel {
 public:
  SBFeedPostEditViewModel(std::shared_ptr<SBFeedPostModel> model, std::shared_ptr<SBViewManager> viewManager);

  const std::shared_ptr<SBFeedPostModel>& postModel() const { return postModel_; }
  const std::shared_ptr<SBCommentsViewModel>& commentsViewModel() const { return commentsViewModel_; }
  qint64 aspectRatio() const;
  QUrl thumbnailURL() const;

  // Asks the host for its song picker; `completion` gets the chosen song's
  // dictionary, or nothing when the picker was closed.
  using TagCompletion = std::function<void(const QVariant& song)>;
  void showTagMusic(TagCompletion completion);
  // Tags the song at once and sends it; a refusal puts the earlier tag back.
  platform::reactive::Signal updateTagMusicWithData(const QVariantMap& song);
  void handleMusicUpdated();

 private:
  std::shared_ptr<SBFeedPostModel> postModel_;
  std::shared_ptr<SBCommentsViewModel> commentsViewModel_;
};
