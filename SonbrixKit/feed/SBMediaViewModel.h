#pragma once

#include "SonbrixKit/social/viewmodels/SBActionBaseViewModel.h"

#include <QUrl>
#include <QVariant>

class SBFeedPostModel;

// What the inline player plays of one post, copied from the record at creation, and
// whether it starts by itself. Main thread.
class SBMediaViewModel : public SBActionBaseViewModel {
 public:
  SBMediaViewModel(std::shared_ptr<SBFeedPostModel> model, std::shared_ptr<SBViewManager> viewManager, bool autoPlay);

  bool autoPlay() const { return autoPlay_; }
  void setAutoPlay(bool autoPlay) { autoPlay_ = autoPlay; }
  const QUrl& videoURL() const { return videoURL_; }
  const QUrl& thumbnailURL() const { return thumbnailURL_; }
  // The HLS playlist of the post's audio on the configured streaming host; invalid
  // when no streaming host is configured.
  const QUrl& audioURL() const { return audioURL_; }
  qint64 aspectRatio() const { return aspectRatio_; }
  const QVariant& replayGainMeta() const { return replayGainMeta_; }

  // Counts one play: the post autoplays at most once, and "[SB]Played video" is reported.
  void play();

 private:
  bool autoPlay_;
  QUrl videoURL_;
  QUrl thumbnailURL_;
  QUrl audioURL_;
  qint64 aspectRatio_ = 0;
  QVariant replayGainMeta_;
};
