/*
 * Maps a post to and from JSON and answers questions about its caption, author, music and owner.
 * Several accessors do not return the raw field: they fall back to the featured-network data, hide
 * incomplete music or clamp a count, and the JSON map reads through the same accessors. App data,
 * campaign and loudness stay as JSON text in the record and are parsed anew on each decode call.
 * The streaming address is assembled from the page address or the post id together with a host and
 * bucket given by the caller.
 */
#include "SonbrixKit/core/records/SBMediaPost.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBLogger.h"
#include "platform/mapping/RecordTransformers.h"

#include <QJsonDocument>
#include <QJsonParseError>

using platform::mapping::JsonMap;
using platform::mapping::NullValues;
using platform::mapping::property;
using platform::mapping::recordListTransformer;
using platform::mapping::recordTransformer;
using platform::mapping::ValueTransformer;

namespace {

// The first comments of a post: read as a page of comments, written back as the page's JSON form.
ValueTransformer commentsPage() {
  return {[](const QJsonValue& json, platform::foundation::Error*) -> QVariant {
            // Anything but an object yields an empty value and leaves the error argument
            // untouched.
            if (!json.isObject()) return {};
            auto page = SBPagination::paginationFor<SBMediaPostComment>(json.toObject().toVariantMap());
            // A null page must become an empty QVariant, since one wrapping a null pointer would
            // still count as a valid value.
            return page ? QVariant::fromValue(page) : QVariant();
          },
          [](const QVariant& value) -> QJsonValue {
            const auto page = value.value<std::shared_ptr<SBPagination>>();
            if (!page) return QJsonValue();
            QJsonObject json = SBPagination::jsonMap().toJson(*page);
            // The page's own map supplies the other fields, and the comments are then set under
            // "data", replacing any value already there. The record type has to match the one used
            // for reading.
            json.insert(QStringLiteral("data"), platform::mapping::recordsToJson(page->records<SBMediaPostComment>()));
            return json;
          }};
}

// Empty text means no data and is not logged; broken text is logged, with the parser's message put
// in place of %1 in `failure`. Both return an invalid QVariant, so callers cannot tell them apart
// by the result.
QVariant decodeJsonText(const QString& text, const char* failure) {
  if (text.isEmpty()) return {};
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || document.isNull()) {
    SBLog("ERROR", QString::fromLatin1(failure).arg(error.errorString()));
    return {};
  }
  return document.toVariant();
}

const QString streamingPath = QStringLiteral("/vorpath/_definst_/smil:amazons3/");
const QString playlistPath = QStringLiteral("/audio.smil/playlist.m3u8");

// One path segment: slashes and other reserved characters escaped, so no id can add segments.
QString segment(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

// "." and ".." would climb the path however they are escaped.
bool isDotSegment(const QString& text) { return text == QStringLiteral(".") || text == QStringLiteral(".."); }

}  // namespace

std::shared_ptr<SBMediaPost> SBMediaPost::fromJson(const QJsonObject& json, platform::foundation::Error* error) {
  return jsonMap().fromJson(json, error);
}

QJsonObject SBMediaPost::toJson() const { return jsonMap().toJson(*this); }

// An empty id is ignored, so a blank "postId" cannot wipe an id that is already set.
void SBMediaPost::setPostId(QString postId) {
  if (!postId.isEmpty()) id = std::move(postId);
}

// The text with mentions wins. Since setCaption writes only `legacyDescriptions`, a caption set
// that way is not returned here while `descriptionMentions` is filled.
QString SBMediaPost::caption() const {
  return descriptionMentions.isEmpty() ? legacyDescriptions : descriptionMentions;
}

void SBMediaPost::setCaption(QString caption) { legacyDescriptions = std::move(caption); }

// Presents the caption as a comment by the post's author, dated at the post's creation. The user
// is a new partial record with only id, name and image, so it must not be taken for a full
// profile. Name and image come from the accessors and thus include their featured-network
// fallback.
std::shared_ptr<SBMediaPostComment> SBMediaPost::captionWithMentions() const {
  auto user = std::make_shared<QXKUser>();
  user->userId = profileID;
  user->username = username();
  user->profileImageUrl = userProfileImageURL();
  auto comment = std::make_shared<SBMediaPostComment>();
  comment->user = user;
  comment->comment = caption();
  comment->createdDate = createdTime;
  comment->mentions = mentions;
  return comment;
}

void SBMediaPost::updateCaptionWithLegacyString(const QString& legacy, const QString& caption,
                                                QList<std::shared_ptr<SBMediaPostCommentMention>> mentions) {
  legacyDescriptions = legacy;
  descriptionMentions = legacy;
  // setCaption overwrites the `legacyDescriptions` set above, so the call ends with `caption` in
  // that field and `legacy` in `descriptionMentions`.
  setCaption(caption);
  this->mentions = std::move(mentions);
}

QString SBMediaPost::requestedFrom() const {
  return requestedFrom_.isEmpty() ? QStringLiteral("Unknown") : requestedFrom_;
}

// The post's own name wins; the featured network's name is used only when the own name is empty
// and there is featured data.
QString SBMediaPost::username() const {
  if (!username_.isEmpty() || !featuredMeta) return username_;
  return featuredMeta->username;
}

QUrl SBMediaPost::userProfileImageURL() const {
  if (!userProfileImageURL_.toString().isEmpty() || !featuredMeta) return userProfileImageURL_;
  return featuredMeta->userProfileImageUrl;
}

// A song counts only with an artist name. As the JSON map reads this accessor, a song without one
// is not written out either.
std::shared_ptr<SBMediaPostMusic> SBMediaPost::music() const {
  return music_ && !music_->artistName.isEmpty() ? music_ : nullptr;
}

// An unknown count stays unknown, while a negative one is raised: -1 reads as 0.
std::optional<qint64> SBMediaPost::likesCount() const {
  if (!likesCount_) return std::nullopt;
  return std::max<qint64>(*likesCount_, 0);
}

bool SBMediaPost::isSonBrixPost() const { return !profileID.isEmpty() && !id.isEmpty(); }

// The comparison ignores case, so "Video" and "VIDEO" match as well.
bool SBMediaPost::isVideo() const { return postType.toLower() == QStringLiteral("video"); }

// Stricter than music(): a track id is needed too, and a song with a track id but no artist name
// still gives false.
bool SBMediaPost::hasMusic() const {
  const auto song = music();
  return song && !song->trackId.isEmpty();
}

// Without the check for an empty id, a signed-out user would match a post whose `profileID` is
// empty.
bool SBMediaPost::isLoggedInUserPost(const QString& signedInUserId) const {
  return !signedInUserId.isEmpty() && signedInUserId == profileID;
}

bool SBMediaPost::isLoggedInUserCollabPost(const QString& signedInUserId) const {
  if (signedInUserId.isEmpty()) return false;
  return std::any_of(collaborators.cbegin(), collaborators.cend(), [&](const auto& collaborator) {
    return collaborator && collaborator->profileID == signedInUserId;
  });
}

bool SBMediaPost::isLoggedInUserPromotedPost(const QString& signedInUserId) const {
  // Testing the promoter's id for emptiness also covers a signed-out user, because two empty ids
  // would otherwise be equal.
  return promotingUser && !promotingUser->userID().isEmpty() && promotingUser->userID() == signedInUserId;
}

// An app without a link scheme matches no post, even one whose own scheme is empty.
bool SBMediaPost::isCreatedInCurrentApp(const QString& hostAppSchema) const {
  return !hostAppSchema.isEmpty() && appLinks && appLinks->schema() == hostAppSchema;
}

// A post without featured data counts as the service's own.
bool SBMediaPost::isFeaturedWithSonBrix() const {
  return !featuredMeta || featuredMeta->socialNetwork() == SBMediaPostFeaturedMeta::sonbrix;
}

QVariant SBMediaPost::decodeAppData() const { return decodeJsonText(appData, "Failed to parse appdata %1"); }

QVariant SBMediaPost::decodeAdCampaign() const { return decodeJsonText(adCampaign, "Failed to parse adCampaign %1"); }

QVariant SBMediaPost::decodeReplayGain() const { return decodeJsonText(replayGain, "Failed to parse replayGain %1"); }

// Parses the whole app data for one entry; the result is invalid when the text does not decode or
// lacks the key.
QVariant SBMediaPost::appdataContent() const { return decodeAppData().toMap().value(appdataDownloadUrlsKey); }

// Returns an empty address whenever a part is unusable, so callers need to test the result. With
// id "a/b", no page address, host "h:8080" and bucket "b", the path is the streaming prefix, then
// "b/vocalyne/p/a%2Fb", then the playlist suffix.
QUrl SBMediaPost::audioUrl(const QString& streamingHost, const QString& bucket) const {
  if (id.isEmpty() || isDotSegment(id) || streamingHost.isEmpty()) return {};
  // The page path is taken fully encoded, so its escapes survive being put into the new path.
  const QString pagePath = pageUrl.path(QUrl::FullyEncoded);
  const QString postPath = pagePath.isEmpty() ? QStringLiteral("/vocalyne/p/") + segment(id) : pagePath;
  // "host" or "host:port"; a local stand-in listens on a port of its own.
  QUrl url(QStringLiteral("https://") + streamingHost);
  // The host text must not bring parts of its own: "h:8080" passes, whereas "h/x" has the path
  // "/x" and "u@h" has user info, so both are refused.
  if (!url.isValid() || url.host().isEmpty() || !url.path().isEmpty() || url.hasQuery() || !url.userInfo().isEmpty()) {
    return {};
  }
  // Strict mode reads the path as already encoded and keeps "%2F" as it is; decoded mode would
  // escape the percent sign again and give "%252F". Characters not allowed in a path make the
  // address invalid, hence the check that follows.
  url.setPath(streamingPath + segment(bucket) + postPath + playlistPath, QUrl::StrictMode);
  return url.isValid() ? url : QUrl();
}

// The media addresses are cleared on the copy only, while their content types stay. The copy is
// shallow: music, mentions and collaborators are shared with this post, so changing one of those
// objects through the copy changes it here too.
std::shared_ptr<SBMediaPost> SBMediaPost::uploadCopy() const {
  auto copy = std::make_shared<SBMediaPost>(*this);
  copy->thumbnailUrl.clear();
  copy->videoUrl.clear();
  copy->originalPhotoUrl.clear();
  copy->photoUrl.clear();
  return copy;
}

const JsonMap<SBMediaPost>& SBMediaPost::jsonMap() {
  using P = SBMediaPost;
  // Built once, on the first call, so the date format and aspect ratios are read at that moment
  // and kept for the life of the process.
  static const JsonMap<P> map = [] {
    const auto date = ValueTransformer::date(SBCoreKitConstants::dateFormatter());
    QList<std::pair<QString, qint64>> aspectRatios;
    const auto& ratios = SBCoreKitConstants::aspectRatioStringMappings();
    // The ratio pairs come from the shared constants, so a ratio added there is picked up without
    // a change here.
    for (auto ratio = ratios.cbegin(); ratio != ratios.cend(); ++ratio)
      aspectRatios.append({ratio.key(), ratio.value()});
    // Properties given a getter are written with the getter's answer, not the raw field: an empty
    // `requestedFrom_` goes out as "Unknown", and an empty name goes out as the featured
    // network's. A changed fallback in those accessors therefore changes the JSON as well.
    return JsonMap<P>(
        NullValues::Omit,
        {
            property("postId", &P::noPostId, &P::setPostId),
            property("legacyDescriptions", &P::legacyDescriptions).key("description"),
            property("descriptionMentions", &P::descriptionMentions),
            property("requestedFrom", &P::requestedFrom, &P::setRequestedFrom),
            property("id", &P::id).key("videoID"),
            property("appID", &P::appID),
            property("appData", &P::appData),
            property("appVersion", &P::appVersion),
            property("appPlatformVersion", &P::appPlatformVersion),
            property("pageUrl", &P::pageUrl).through(ValueTransformer::url()),
            property("profileID", &P::profileID),
            property("createdTime", &P::createdTime).through(date),
            property("updatedTime", &P::updatedTime).through(date),
            property("caption", &P::caption, &P::setCaption),
            property("mentions", &P::mentions).through(recordListTransformer<SBMediaPostCommentMention>()),
            property("featuredMeta", &P::featuredMeta).through(recordTransformer<SBMediaPostFeaturedMeta>()),
            property("snsEndpoint", &P::snsEndpoint),
            property("promotingUser", &P::promotingUser).through(recordTransformer<SBMediaPostCommentMention>()),
            property("featured", &P::featured).through(ValueTransformer::boolean()),
            property("promoted", &P::promoted).through(ValueTransformer::boolean()),
            property("isLiked", &P::isLiked).through(ValueTransformer::boolean()),
            property("isFollowed", &P::isFollowed).through(ValueTransformer::boolean()),
            property("categoryID", &P::categoryID),
            property("comments", &P::comments).through(commentsPage()),
            property("totalComments", &P::totalComments),
            property("collaborative", &P::collaborative).through(ValueTransformer::boolean()),
            property("collaborators", &P::collaborators).through(recordListTransformer<SBCollaborator>()),
            property("originalPostId", &P::originalPostId).key("originalPost"),
            property("collaborationRequested", &P::collaborationRequested).through(ValueTransformer::boolean()),
            property("userCollaborationSettings", &P::userCollaborationSettings).key("allowCollaboration"),
            property("viewsCount", &P::viewsCount),
            property("likesCount", &P::likesCount, &P::setLikesCount),
            property("reportUrl", &P::reportUrl).through(ValueTransformer::url()),
            property("music", &P::music, &P::setMusic).through(recordTransformer<SBMediaPostMusic>()),
            property("appLinks", &P::appLinks).through(recordTransformer<SBMediaPostAppLinks>()),
            property("needsUpdate", &P::needsUpdate).unmapped(),
            property("username", &P::username, &P::setUsername),
            property("userProfileImageURL", &P::userProfileImageURL, &P::setUserProfileImageURL)
                .key("profileImageUrl")
                .through(ValueTransformer::url()),
            property("thumbnailUrl", &P::thumbnailUrl).through(ValueTransformer::url()),
            property("aspectRatio", &P::aspectRatio)
                .through(ValueTransformer::valueMap(aspectRatios, 0, SBCoreKitConstants::stringForAspectRatio(0))),
            property("thumbnailContentType", &P::thumbnailContentType),
            property("postType", &P::postType),
            property("photoUrl", &P::photoUrl),
            property("originalPhotoUrl", &P::originalPhotoUrl),
            property("photoContentType", &P::photoContentType),
            property("originalPhotoContentType", &P::originalPhotoContentType),
            property("hasOriginalPhoto", &P::hasOriginalPhoto),
            property("videoContentType", &P::videoContentType),
            property("videoUrl", &P::videoUrl).through(ValueTransformer::url()),
            property("replayGain", &P::replayGain).key("soundgain"),
            property("adCampaign", &P::adCampaign),
        });
  }();
  return map;
}
