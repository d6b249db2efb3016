#pragma once

#include "SonbrixKit/core/records/SBCollaborator.h"
#include "SonbrixKit/core/records/SBMediaPostAppLinks.h"
#include "SonbrixKit/core/records/SBMediaPostComment.h"
#include "SonbrixKit/core/records/SBMediaPostCommentMention.h"
#include "SonbrixKit/core/records/SBMediaPostFeaturedMeta.h"
#include "SonbrixKit/core/records/SBMediaPostMusic.h"
#include "SonbrixKit/core/records/SBPagination.h"
#include "platform/mapping/JsonMap.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <memory>
#include <optional>

// The service's post record, filled from API answers and written back as the body
// of the post-create request. Properties without a value are left out of its JSON
// form. Stored properties are plain members; those with a derived reading sit
// behind accessors, and the JSON form writes what they read as.
class SBMediaPost {
 public:
  QString legacyDescriptions;   // "description": the plain caption
  QString descriptionMentions;  // the caption with mention markup
  QString id;                   // "videoID"; also filled from "postId"
  QString appID;
  QString appData;  // the creating app's data as JSON text
  QString appVersion;
  QString appPlatformVersion;
  QUrl pageUrl;
  QString profileID;  // the owner
  QDateTime createdTime;
  QDateTime updatedTime;
  QList<std::shared_ptr<SBMediaPostCommentMention>> mentions;
  std::shared_ptr<SBMediaPostFeaturedMeta> featuredMeta;
  QString snsEndpoint;  // the uploader's push endpoint
  std::shared_ptr<SBMediaPostCommentMention> promotingUser;
  bool featured = false;  // public
  bool promoted = false;
  bool isLiked = false;
  bool isFollowed = false;  // the signed-in user follows the owner
  quint64 categoryID = 0;
  std::shared_ptr<SBPagination> comments;  // a page of SBMediaPostComment
  qint64 totalComments = 0;
  bool collaborative = false;
  QList<std::shared_ptr<SBCollaborator>> collaborators;
  QString originalPostId;  // "originalPost"
  bool collaborationRequested = false;
  QString userCollaborationSettings;  // "allowCollaboration"
  std::optional<qint64> viewsCount;
  QUrl reportUrl;
  std::shared_ptr<SBMediaPostAppLinks> appLinks;
  bool needsUpdate = false;  // a partial copy; not in JSON
  QUrl thumbnailUrl;
  qint64 aspectRatio = 0;  // code of the aspect-ratio table; 0 is written as "1:1"
  QString thumbnailContentType;
  QString postType;  // "video" in any case, else a photo post
  QUrl photoUrl;
  QUrl originalPhotoUrl;
  QString photoContentType;
  QString originalPhotoContentType;
  std::optional<bool> hasOriginalPhoto;
  QString videoContentType;
  QUrl videoUrl;
  QString replayGain;  // "soundgain": loudness data as JSON text
  QString adCampaign;  // campaign data as JSON text

  // The key of the app data's download addresses of the post's app-data files.
  static inline const QString appdataDownloadUrlsKey = QStringLiteral("SBAppdataDownloadUrlsKey");

  static std::shared_ptr<SBMediaPost> fromJson(const QJsonObject& json, platform::foundation::Error* error = nullptr);
  QJsonObject toJson() const;

  // "postId": a non-empty value sets `id`; nothing is written under it.
  void setPostId(QString postId);

  // The caption with mentions when there is one, else the plain caption; setting it
  // sets the plain caption.
  QString caption() const;
  void setCaption(QString caption);
  // The caption shown as a comment by the owner.
  std::shared_ptr<SBMediaPostComment> captionWithMentions() const;
  void updateCaptionWithLegacyString(const QString& legacy, const QString& caption,
                                     QList<std::shared_ptr<SBMediaPostCommentMention>> mentions);

  // The list the post was loaded from; "Unknown" when none.
  QString requestedFrom() const;
  // The list's tag as it was set, empty when none.
  const QString& requestedFromTag() const { return requestedFrom_; }
  void setRequestedFrom(QString source) { requestedFrom_ = std::move(source); }
  // The stored name or picture, else the featured account's.
  QString username() const;
  void setUsername(QString name) { username_ = std::move(name); }
  QUrl userProfileImageURL() const;
  void setUserProfileImageURL(QUrl url) { userProfileImageURL_ = std::move(url); }
  // The tagged song; null while it has no artist name. Reading changes nothing.
  std::shared_ptr<SBMediaPostMusic> music() const;
  void setMusic(std::shared_ptr<SBMediaPostMusic> music) { music_ = std::move(music); }
  // None when no count is stored; never below 0.
  std::optional<qint64> likesCount() const;
  void setLikesCount(std::optional<qint64> count) { likesCount_ = count; }

  // A post a list can show: it has an id. Lists leave out posts without one.
  bool hasIdentity() const { return !id.isEmpty(); }
  // On the service: both owner and id are known.
  bool isSonBrixPost() const;
  bool isVideo() const;
  bool hasMusic() const;
  // Rights of the signed-in user, whose id is null when nobody is signed in.
  bool isLoggedInUserPost(const QString& signedInUserId) const;
  bool isLoggedInUserCollabPost(const QString& signedInUserId) const;
  bool isLoggedInUserPromotedPost(const QString& signedInUserId) const;
  // Made with the host app: its non-empty URL scheme is the app links' scheme.
  bool isCreatedInCurrentApp(const QString& hostAppSchema) const;
  bool isFeaturedWithSonBrix() const;

  // The JSON texts parsed; none when absent or unreadable (logged).
  QVariant decodeAppData() const;
  QVariant decodeAdCampaign() const;
  QVariant decodeReplayGain() const;
  // The download addresses of the post's app-data files, from its app data.
  QVariant appdataContent() const;

  // The HLS playlist of the post's audio on the streaming host ("host" or
  // "host:port"), whose media sit in `bucket`: from the page address's path, else
  // from the id. Invalid without an id or a streaming host that is a host alone.
  QUrl audioUrl(const QString& streamingHost, const QString& bucket) const;

  // A copy without the local media addresses: what the post-create request sends.
  std::shared_ptr<SBMediaPost> uploadCopy() const;

  static const platform::mapping::JsonMap<SBMediaPost>& jsonMap();

 private:
  QString noPostId() const { return {}; }

  QString requestedFrom_;
  QString username_;
  QUrl userProfileImageURL_;
  std::shared_ptr<SBMediaPostMusic> music_;
  std::optional<qint64> likesCount_;
};
