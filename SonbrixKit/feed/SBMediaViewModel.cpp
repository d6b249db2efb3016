/*
 * Copies what the player needs out of a post's record into a view model, and reports when the post
 * is played. The constructor reads the record once, so the getters keep returning those copies;
 * play() goes back to the model's record for the values it reports.
 */
#include "SonbrixKit/feed/SBMediaViewModel.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/net/SBServiceConfiguration.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "platform/foundation/UserDefaults.h"

namespace {
QString orFallback(const QString& text, const QString& fallback) { return text.isEmpty() ? fallback : text; }
}  // namespace

// The model must be non-null and hold a media post. It is copied to the base rather than moved,
// because the body still reads the record through it.
SBMediaViewModel::SBMediaViewModel(std::shared_ptr<SBFeedPostModel> model, std::shared_ptr<SBViewManager> viewManager,
                                   bool autoPlay)
    : SBActionBaseViewModel(model, std::move(viewManager)), autoPlay_(autoPlay) {
  const SBMediaPost& post = *model->mediaPost();
  videoURL_ = post.videoUrl;
  thumbnailURL_ = post.thumbnailUrl;
  const auto configuration = SBServiceConfiguration::load(platform::foundation::UserDefaults::standard());
  audioURL_ = post.audioUrl(configuration.streamingHost, configuration.streamingBucket);
  aspectRatio_ = post.aspectRatio;
  replayGainMeta_ = post.decodeReplayGain();
}

void SBMediaViewModel::play() {
  // Stays false until setAutoPlay() turns it on again.
  autoPlay_ = false;
  const SBMediaPost& post = *std::static_pointer_cast<SBFeedPostModel>(model())->mediaPost();
  QXAAnalytics::trackEvent(
      QStringLiteral("[SB]Played video"),
      QVariantMap{{QStringLiteral("CategoryId"), post.categoryID},
                  {QStringLiteral("requestAPI"), orFallback(post.requestedFrom(), QStringLiteral("Not tracked"))},
                  {QStringLiteral("postId"), orFallback(post.id, QStringLiteral("NoIDAvaialble"))},
                  {QStringLiteral("ownerId"), orFallback(post.profileID, QStringLiteral("NoOwnerIDAvaialble"))},
                  {QStringLiteral("postIsPromoted"), post.promoted}});
}
