/*
 * Turns a draft into the record that creates a post, and an existing post back into a draft. On
 * the way up the kind's own fields are filled first and the common ones after them, with
 * dictionaries written as JSON text and the song and push endpoint lifted out of the app data. On
 * the way back that text is decoded, the song returns to the app data, and the post type decides
 * between a video and a photo record.
 */
#include "SonbrixKit/core/records/SBContent.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBLogger.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBPhotoContent.h"
#include "SonbrixKit/core/records/SBVideoContent.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Compact JSON text of a dictionary; null when it cannot be written.
QString jsonText(const QVariantMap& dictionary) {
  const QJsonObject json = QJsonObject::fromVariantMap(dictionary);
  // An empty dictionary is valid and becomes "{}"; only a filled one that yields an empty object
  // counts as a failure.
  if (json.isEmpty() && !dictionary.isEmpty()) {
    SBLog("ERROR", QStringLiteral("Failed to parse appdata %1").arg(dictionary.keys().join(", ")));
    return {};
  }
  return QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
}

// The song in the shape the start menu reads back when it rebuilds a project.
QVariantMap musicForStartMenu(const SBMediaPost& post, const SBMediaPostMusic& music) {
  // Ids are held as text and written as numbers: "123" becomes 123, while empty or non-numeric
  // text becomes 0.
  const QVariantMap purchase{
      {"artistId", music.artistId.toLongLong()},
      {"collectionId", music.collectionId.toLongLong()},
      {"trackId", music.trackId.toLongLong()},
      {"artistName", music.artistName},
      {"collectionName", music.collectionName},
      {"trackName", music.trackName},
      {"collectionCensoredName", music.collectionCensoredName},
      {"trackCensoredName", music.trackCensoredName},
      {"artistViewUrl", music.artistViewUrl.toString()},
      {"collectionViewUrl", music.collectionViewUrl.toString()},
      {"trackViewUrl", music.trackViewUrl.toString()},
      {"previewUrl", music.previewUrl.toString()},
      {"artworkUrl60", music.artworkUrl60.toString()},
      {"artworkUrl100", music.artworkUrl100.toString()},
      {"trackTimeMillis", music.trackTimeMillis},
      {"primaryGenreName", music.primaryGenreName},
  };
  // The song and album names shown here are the censored ones; the uncensored names travel only
  // inside the purchase dictionary.
  const QVariantMap metadata{
      {"songName", music.trackCensoredName},
      {"artistName", music.artistName},
      {"albumName", music.collectionCensoredName},
      {"isPreviewTrack", music.isPreviewTrack},
      {"songPurchaseInfo", purchase},
  };
  return {{"videoURL", post.videoUrl.toString()}, {"metadata", metadata}};
}

// A setting of -1 becomes 0, and a setting of 5 stays 5.
qint64 initialCategory(const SBSettings& settings) {
  return settings.shareOnlyToCategory() == -1 ? 0 : settings.shareOnlyToCategory();
}

}  // namespace

SBContent::SBContent(const SBSettings& settings) : categoryID_(initialCategory(settings)) {}

SBContent::SBContent(const SBSettings& settings, QStringList collaborators, QString originalPostId)
    : collaborators(std::move(collaborators)),
      originalPostId(std::move(originalPostId)),
      categoryID_(initialCategory(settings)) {}

QString SBContent::aspectRatioString() const {
  return SBCoreKitConstants::stringForAspectRatio(static_cast<int>(aspectRatio));
}

QString SBContent::description() const {
  return QStringLiteral("%1 - Category: %2 - PUBLIC:%3 - %4 - %5")
      .arg(caption)
      .arg(categoryID())
      .arg(isPublic ? 1 : 0)
      .arg(collaborators.join(", "), originalPostId);
}

std::shared_ptr<SBContent> SBContent::copy() const {
  auto target = std::make_shared<SBContent>(*this);
  copyCommon(*target);
  return target;
}

// When copy() calls this, the target already equals this record, so what changes is the category
// (-1 becomes 0), an unset hashtag (null becomes "") and the cleared owner. A field added to the
// class belongs here too if a copy made by other means is to carry it.
void SBContent::copyCommon(SBContent& target) const {
  target.hideSonbrixChannels = hideSonbrixChannels;
  target.isPublic = isPublic;
  target.collaborative = collaborative;
  target.setCategoryID(categoryID());
  target.caption = caption;
  target.setPrefilledHashtag(prefilledHashtag());
  target.appData = appData;
  target.replayGain = replayGain;
  target.adCampaign = adCampaign;
  target.featuredSocialNetwork = featuredSocialNetwork;
  target.appdataContent = appdataContent;
  target.aspectRatio = aspectRatio;
  target.collaborators = collaborators;
  target.originalPostId = originalPostId;
  target.ownerProfileId.clear();
}

std::shared_ptr<SBMediaPost> SBContent::toMediaPostWithProfileId(const QString& profileId) {
  auto post = std::make_shared<SBMediaPost>();
  // The kind goes first, so buildCommon has the last word on any field that both set.
  buildKind(*post);
  buildCommon(*post, profileId);
  return post;
}

void SBContent::buildKind(SBMediaPost&) const {}

void SBContent::buildCommon(SBMediaPost& post, const QString&) {
  // The post's category is unsigned, so a negative value such as -3 is raised to 0 before the
  // cast; otherwise it would wrap to a huge number.
  post.categoryID = static_cast<quint64>(std::max<qint64>(categoryID(), 0));
  post.setCaption(caption);
  const QVariant song = appData.value(musicKey);
  // A value under the music key that is not a dictionary leaves the post without music instead of
  // being converted.
  post.setMusic(song.typeId() == QMetaType::QVariantMap ? SBMediaPostMusic::fromSong(song.toMap()) : nullptr);
  post.snsEndpoint = appData.value(pushTokenKey).toString();

  // The two reserved keys are removed from a local copy, so the draft keeps them and can build
  // another post later.
  QVariantMap postAppData = appData;
  postAppData.remove(musicKey);
  postAppData.remove(pushTokenKey);
  post.appData = jsonText(postAppData);
  post.replayGain = jsonText(replayGain);
  // Unlike the app data and loudness, which are written as "{}" when empty, an empty campaign
  // leaves the post's field untouched.
  if (!adCampaign.isEmpty()) post.adCampaign = jsonText(adCampaign);

  post.featured = isPublic;
  if (featuredSocialNetwork) post.featuredMeta = SBMediaPostFeaturedMeta::from(*featuredSocialNetwork);
  for (const QString& profileId : collaborators) post.collaborators.append(SBCollaborator::withProfileID(profileId));
  post.collaborative = collaborative;
  post.originalPostId = originalPostId;
}

std::shared_ptr<SBContent> SBContent::fromMediaPost(const SBMediaPost& post, const SBSettings& settings) {
  // Unreadable app data still carries the post's music, in a dictionary of its own.
  QVariantMap appData = post.decodeAppData().toMap();
  // post.music() is null for a song without an artist name, so such a song is not inserted.
  // Otherwise the entry replaces whatever the decoded app data held under this key.
  if (const auto music = post.music()) appData.insert(musicKey, musicForStartMenu(post, *music));

  QStringList collaborators;
  for (const auto& collaborator : post.collaborators) {
    // Null entries are skipped and the first of several equal ids wins, which keeps the ids unique
    // and in the post's order.
    if (collaborator && !collaborators.contains(collaborator->profileID)) collaborators.append(collaborator->profileID);
  }

  std::shared_ptr<SBContent> content;
  // Any type other than video, including an empty one, becomes a photo record. Both kinds receive
  // the post's own id, not the post's `originalPostId`.
  if (post.isVideo()) {
    auto video = std::make_shared<SBVideoContent>(settings, collaborators, post.id);
    video->videoUrl = post.videoUrl;
    video->videoContentType = post.videoContentType;
    video->thumbnailUrl = post.thumbnailUrl;
    video->thumbnailContentType = post.thumbnailContentType;
    content = video;
  } else {
    auto photo = std::make_shared<SBPhotoContent>(settings, collaborators, post.id);
    photo->photoURL = post.photoUrl;
    photo->photoContentType = post.photoContentType;
    photo->orignalPhotoURL = post.originalPhotoUrl;
    photo->originalPhotoContentType = post.originalPhotoContentType;
    content = photo;
  }
  content->appData = appData;
  // Text that is empty or cannot be decoded gives an invalid QVariant, and toMap() turns that into
  // an empty dictionary.
  content->replayGain = post.decodeReplayGain().toMap();
  content->adCampaign = post.decodeAdCampaign().toMap();
  content->collaborative = post.collaborative;
  content->setCategoryID(static_cast<qint64>(post.categoryID));
  content->ownerProfileId = post.profileID;
  return content;
}
