#pragma once

#include "SonbrixKit/discover/SBSearchResultViewModel.h"

#include <QString>
#include <QUrl>

class SBFeedPostModel;
class SBMusicSearchResultModel;

// A post row of the music search: the music's artwork, artist and track and the
// owner's name. A peek plays the post.
class SBMusicSearchResultViewModel : public SBSearchResultViewModel {
 public:
  SBMusicSearchResultViewModel(std::shared_ptr<SBMusicSearchResultModel> model,
                               std::shared_ptr<SBViewManager> viewManager);

  const std::shared_ptr<SBFeedPostModel>& feedPostModel() const { return feedPostModel_; }
  const QUrl& musicArtworkURL() const { return musicArtworkURL_; }
  const QString& artistName() const { return artistName_; }
  const QString& trackName() const { return trackName_; }
  const QString& username() const { return username_; }

  std::shared_ptr<platform::ui::ViewController> preview() override;

 protected:
  // The feed of the one post.
  std::shared_ptr<SBBaseViewModel> target() override;

 private:
  std::shared_ptr<SBFeedPostModel> feedPostModel_;
  QUrl musicArtworkURL_;
  QString artistName_;
  QString trackName_;
  QString username_;
};
