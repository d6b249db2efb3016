#pragma once

#include "SonbrixKit/core/records/SBSocialNetworkUser.h"
#include "SonbrixKit/core/records/SBUploadContent.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class SBMediaPost;
class SBSettings;

// A post about to be created on the service: caption, category, visibility,
// collaboration, the project's app data, loudness and music, and the local files to
// upload. The two kinds are SBVideoContent and SBPhotoContent.
//
// Two app-data keys have fixed roles on the way up: "sonbrixmusic" (the backing
// song) and "sonbrixpushtoken" (the uploader's push endpoint). They are read into
// the post and left out of the app data the post carries, while this record keeps them.
class SBContent {
 public:
  static inline const QString musicKey = QStringLiteral("sonbrixmusic");
  static inline const QString pushTokenKey = QStringLiteral("sonbrixpushtoken");

  // Category from the settings' share-only-to category, or 0 when that is -1.
  explicit SBContent(const SBSettings& settings);
  SBContent(const SBSettings& settings, QStringList collaborators, QString originalPostId);
  virtual ~SBContent() = default;

  bool hideSonbrixChannels = false;
  bool isPublic = false;  // written as the post's `featured` flag
  bool collaborative = false;
  QString caption;
  QVariantMap appData;
  QVariantMap replayGain;
  QVariantMap adCampaign;  // empty for ordinary posts
  std::shared_ptr<SBSocialNetworkUser> featuredSocialNetwork;
  std::shared_ptr<SBUploadContent> appdataContent;  // the clips' concatenated audio
  qint64 aspectRatio = 0;
  QStringList collaborators;  // profile ids, each once, in order
  QString originalPostId;
  QString ownerProfileId;

  // -1 reads as 0.
  qint64 categoryID() const { return categoryID_ == -1 ? 0 : categoryID_; }
  void setCategoryID(qint64 category) { categoryID_ = category; }
  // "" until set.
  QString prefilledHashtag() const { return prefilledHashtag_.isNull() ? QString("") : prefilledHashtag_; }
  void setPrefilledHashtag(QString hashtag) { prefilledHashtag_ = std::move(hashtag); }

  // "video" or "photo"; null for the base record.
  virtual QString type() const { return {}; }
  virtual bool isPhoto() const { return false; }
  virtual QUrl previewImage() const { return {}; }
  QString aspectRatioString() const;
  QString description() const;

  // A record of the same kind with every field but `ownerProfileId`; dictionaries
  // are copied, the featured network and the app-data file shared.
  virtual std::shared_ptr<SBContent> copy() const;

  // The post-creation record. A record without app data or loudness is given
  // empty dictionaries first (this record changes).
  std::shared_ptr<SBMediaPost> toMediaPostWithProfileId(const QString& profileId);
  void buildCommon(SBMediaPost& post, const QString& profileId);

  // A video or photo record rebuilt from a post already on the service, with its
  // music in the shape the start menu reads back.
  static std::shared_ptr<SBContent> fromMediaPost(const SBMediaPost& post, const SBSettings& settings);

 protected:
  // Copies the common fields of this record into `target`, a fresh record of the same kind.
  void copyCommon(SBContent& target) const;
  // The kind's own fields of the post.
  virtual void buildKind(SBMediaPost& post) const;

 private:
  qint64 categoryID_ = 0;
  QString prefilledHashtag_;
};
