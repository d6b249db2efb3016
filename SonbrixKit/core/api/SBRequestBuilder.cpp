/*
 * Describes service operations as request records without sending anything. Small private helpers
 * fix the common shapes (plain request, page, report, request by post id, video patch), and the
 * public methods add the body, media types and mapper their operation needs. An operation given
 * only an id works with fixed path words, while one given a whole post can derive the path and
 * both media types from the post's type.
 */
#include "SonbrixKit/core/api/SBRequestBuilder.h"

#include "SonbrixKit/core/foundation/SBDictionary.h"
#include "SonbrixKit/core/foundation/SBString.h"
#include "SonbrixKit/core/net/SBMapper.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBConfig.h"
#include "SonbrixKit/core/records/SBContent.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBMediaPostLike.h"
#include "SonbrixKit/core/records/SBMediaPostMusic.h"
#include "SonbrixKit/core/records/SBPageMapper.h"
#include "SonbrixKit/core/records/SBPagination.h"
#include "SonbrixKit/core/records/SBPhotoContent.h"
#include "SonbrixKit/core/records/SBPhotoResult.h"
#include "SonbrixKit/core/records/SBVideoContent.h"
#include "SonbrixKit/core/records/SBVideoResult.h"

namespace {

// The patches built from this get only a post's id, so the type cannot be read from a post as
// mediaPostPath does.
const QString fixedVideoType = QStringLiteral("video");

}  // namespace

QString SBRequestBuilder::pathSegment(const QString& id) { return SBString::stringByAddingRFC3986PercentEscapes(id); }

// Type "photo" and id "12" give "photos/12". The "s/" is added outside the escaping, because an
// escaped slash would no longer separate type and id.
QString SBRequestBuilder::mediaPostPath(const SBMediaPost& post) {
  return pathSegment(post.postType) + QStringLiteral("s/") + pathSegment(post.id);
}

QString SBRequestBuilder::mediaPostAccept(const SBMediaPost& post) {
  return post.postType + QStringLiteral("-description");
}

QString SBRequestBuilder::mediaPostContentType(const SBMediaPost& post) {
  return post.postType + QStringLiteral("-description-update");
}

// The label is captured by value because the mapper runs when an answer arrives, long after the
// caller's string may be gone.
std::shared_ptr<const SBMapper> SBRequestBuilder::labelledPosts(const QString& label) {
  return SBPageMapper::enumerating<SBMediaPost>([label](SBMediaPost& post) { post.setRequestedFrom(label); });
}

// A caller that stores the result in a variable named `request` must qualify the call with this->
// or the class name: the new variable already hides the method inside its own initialiser.
SBRequestBuilder::Request SBRequestBuilder::request(const QString& method, const QString& path) {
  auto request = std::make_shared<SBSonbrixRequest>();
  request->setHTTPMethod(method);
  request->setPath(path);
  return request;
}

SBRequestBuilder::Request SBRequestBuilder::page(const QString& path, qint64 size, Cursor after) {
  Request request = SBRequestBuilder::request(QStringLiteral("GET"), path);
  QVariantMap query{{QStringLiteral("size"), size}};
  // Only the presence of the cursor is tested, not its value, so a cursor of 0 is still sent.
  if (after) query.insert(QStringLiteral("after"), *after);
  request->setParameters(query);
  return request;
}

SBRequestBuilder::Request SBRequestBuilder::report(const QString& path, qint64 reasonId) {
  Request request = SBRequestBuilder::request(QStringLiteral("POST"), path);
  request->setJson(QVariantMap{{QStringLiteral("reasonId"), reasonId}});
  request->setContentType(QStringLiteral("report"));
  return request;
}

// `format` needs one "%1" for the id. It is filled in a single pass, so the percent signs of an
// escaped id such as "a%2Fb" are not taken for further place markers.
SBRequestBuilder::Request SBRequestBuilder::postById(const QString& method, const QString& format,
                                                     const QString& postId) {
  return request(method, format.arg(pathSegment(postId)));
}

// The music, campaign and app data updates share this, each with a body of one key. Id "7" gives a
// PATCH of "videos/7".
SBRequestBuilder::Request SBRequestBuilder::fixedVideoPatch(const QString& postId, const QVariantMap& body) {
  Request request = postById(QStringLiteral("PATCH"), fixedVideoType + QStringLiteral("s/%1"), postId);
  request->setJson(body);
  request->setAcceptType(fixedVideoType + QStringLiteral("-description"));
  request->setContentType(fixedVideoType + QStringLiteral("-description-update"));
  return request;
}

SBRequestBuilder::Request SBRequestBuilder::buildConfigGet() const {
  Request request = this->request(QStringLiteral("GET"), QStringLiteral("config"));
  request->setAcceptType(QStringLiteral("config"));
  request->setMapper(SBMapper::mapModel<SBConfig>());
  request->setCacheInformation(SBCacheInformation::withCacheKey(configCacheKey, 0));
  return request;
}

SBRequestBuilder::Request SBRequestBuilder::buildPostGet(const QString& postId) const {
  Request request = postById(QStringLiteral("GET"), QStringLiteral("videos/%1"), postId);
  request->setAcceptType(QStringLiteral("video-description"));
  request->setMapper(SBMapper::mapModel<SBMediaPost>());
  return request;
}

SBRequestBuilder::Request SBRequestBuilder::buildPostDelete(const QString& postId) const {
  return postById(QStringLiteral("DELETE"), QStringLiteral("posts/%1"), postId);
}

// Visibility travels as the flag "featured". Path, Accept and Content-Type all come from the same
// post and so agree: a "photo" post is patched under "photos/" with "photo-description-update".
SBRequestBuilder::Request SBRequestBuilder::buildPostVisibilityChange(const SBMediaPost& post, bool makePublic) const {
  Request request = this->request(QStringLiteral("PATCH"), mediaPostPath(post));
  request->setJson(QVariantMap{{QStringLiteral("featured"), makePublic}});
  request->setAcceptType(mediaPostAccept(post));
  request->setContentType(mediaPostContentType(post));
  request->setMapper(SBMapper::mapModel<SBMediaPost>());
  return request;
}

// Shares its path and mapper with buildPostUnLike; the HTTP method alone tells the two apart. Both
// are answered with a likes count, read into SBMediaPostLike.
SBRequestBuilder::Request SBRequestBuilder::buildPostLike(const QString& postId) const {
  Request request = postById(QStringLiteral("POST"), QStringLiteral("posts/%1/likes"), postId);
  request->setAcceptType(QStringLiteral("likes-count"));
  request->setMapper(SBMapper::mapModel<SBMediaPostLike>());
  return request;
}

SBRequestBuilder::Request SBRequestBuilder::buildPostUnLike(const QString& postId) const {
  Request request = postById(QStringLiteral("DELETE"), QStringLiteral("posts/%1/likes"), postId);
  request->setAcceptType(QStringLiteral("likes-count"));
  request->setMapper(SBMapper::mapModel<SBMediaPostLike>());
  return request;
}

// Owner 5 with collaborators 8 and 9 gives the ids 5, 8, 9. Without collaborators the list holds
// the owner alone. Duplicates are not removed, and the collaborator pointers must not be null.
SBRequestBuilder::Request SBRequestBuilder::buildPostFollow(const SBMediaPost& post) const {
  QVariantList profileIds{post.profileID};
  for (const auto& collaborator : post.collaborators) profileIds << collaborator->profileID;
  Request request = this->request(QStringLiteral("POST"), QStringLiteral("profiles/follow"));
  request->setJson(QVariantMap{{QStringLiteral("follow-user-profile-ids"), profileIds}});
  request->setContentType(QStringLiteral("follow-profile-ids"));
  return request;
}

// The records of the page are users, those who liked the post, fetched ten at a time. The id is
// escaped here because page() takes its path as it is.
SBRequestBuilder::Request SBRequestBuilder::buildPostLikes(const QString& postId, Cursor after) const {
  Request request = page(QStringLiteral("posts/%1/likes").arg(pathSegment(postId)), 10, after);
  request->setAcceptType(QStringLiteral("likes"));
  request->setMapper(SBPagination::mapper<QXKUser>());
  return request;
}

SBRequestBuilder::Request SBRequestBuilder::buildPostRequestCollaborate(const QString& postId) const {
  Request request = postById(QStringLiteral("POST"), QStringLiteral("collaborators/%1"), postId);
  request->setAcceptType(QStringLiteral("collaborators-add"));
  return request;
}

// Withdraws what buildPostRequestCollaborate asked for: the same path and Accept type, with DELETE
// in place of POST.
SBRequestBuilder::Request SBRequestBuilder::buildPostRemoveRequestCollaborate(const QString& postId) const {
  Request request = postById(QStringLiteral("DELETE"), QStringLiteral("collaborators/%1"), postId);
  request->setAcceptType(QStringLiteral("collaborators-add"));
  return request;
}

SBRequestBuilder::Request SBRequestBuilder::buildPostReport(const QString& postId, qint64 reasonId) const {
  return report(QStringLiteral("report/posts/%1").arg(pathSegment(postId)), reasonId);
}

// The caption is sent under the key "description".
SBRequestBuilder::Request SBRequestBuilder::buildPostUpdate(const QString& postId, const QString& caption) const {
  Request request = postById(QStringLiteral("POST"), QStringLiteral("/posts/description/%1"), postId);
  request->setJson(QVariantMap{{QStringLiteral("description"), caption}});
  request->setContentType(QStringLiteral("post-description"));
  return request;
}

SBRequestBuilder::Request SBRequestBuilder::buildPostMusicUpdate(const SBMediaPostMusic& music,
                                                                 const QString& postId) const {
  // The music goes into the body as a nested object, unlike the campaign and app data, which are
  // turned into text first.
  return fixedVideoPatch(postId, {{QStringLiteral("music"), SBMediaPostMusic::jsonMap().toJson(music).toVariantMap()}});
}

SBRequestBuilder::Request SBRequestBuilder::buildPostAdCampaignUpdate(const QVariantMap& adCampaign,
                                                                      const QString& postId) const {
  // The value is one string that itself contains JSON, so it is encoded twice by the time the body
  // is written. Sending the map directly would change the field from text to an object.
  return fixedVideoPatch(postId, {{QStringLiteral("adCampaign"), SBDictionary::jsonString(adCampaign)}});
}

SBRequestBuilder::Request SBRequestBuilder::buildPostAppdataUpdate(const QVariantMap& appData,
                                                                   const QString& postId) const {
  return fixedVideoPatch(postId, {{QStringLiteral("appData"), SBDictionary::jsonString(appData)}});
}

SBRequestBuilder::Request SBRequestBuilder::buildPostHide(const QString& postId) const {
  Request request = this->request(QStringLiteral("POST"), QStringLiteral("/collaborations/post/hide"));
  // The id travels in the body here, not in the path, so it must stay unescaped.
  request->setJson(QVariantMap{{QStringLiteral("postId"), postId}});
  request->setContentType(QStringLiteral("hide-collaboration"));
  return request;
}

SBRequestBuilder::Request SBRequestBuilder::buildPostPromote(const QString& postId) const {
  Request request = this->request(QStringLiteral("POST"), QStringLiteral("/promotions"));
  request->setJson(QVariantMap{{QStringLiteral("postId"), postId}});
  request->setContentType(QStringLiteral("promotion-post"));
  return request;
}

// Starts from the promotion request and swaps only the method, so the DELETE carries the same JSON
// body and Content-Type. Whatever changes in buildPostPromote changes here too.
SBRequestBuilder::Request SBRequestBuilder::buildPostUnpromote(const QString& postId) const {
  Request request = buildPostPromote(postId);
  request->setHTTPMethod(QStringLiteral("DELETE"));
  return request;
}

SBRequestBuilder::Request SBRequestBuilder::buildPostCreate(SBContent& content, const QString& profileId) const {
  // The body is made from the upload copy, not from the content's own post, so that local media
  // addresses stay out of it. The conversion may also write to `content`, which is why the
  // parameter is not const.
  const std::shared_ptr<SBMediaPost> upload = content.toMediaPostWithProfileId(profileId)->uploadCopy();
  QVariantMap body = upload->toJson().toVariantMap();
  // Inserted after the conversion, so this value replaces one that toJson() may have written under
  // the same key.
  body.insert(QStringLiteral("collaborative"), upload->collaborative);
  Request request = this->request(QStringLiteral("POST"), QStringLiteral("/profiles/%1").arg(pathSegment(profileId)));
  request->setJson(body);
  // Accept is the bare type of the content, while Content-Type adds the update suffix: for type
  // "video" they are "video" and "video-description-update".
  request->setAcceptType(content.type());
  request->setContentType(content.type() + QStringLiteral("-description-update"));
  // The answer's record follows the class of the content, not its type text. Content that is
  // neither video nor photo gets no mapper here, so a new kind needs its own branch.
  if (dynamic_cast<const SBVideoContent*>(&content)) request->setMapper(SBMapper::mapModel<SBVideoResult>());
  if (dynamic_cast<const SBPhotoContent*>(&content)) request->setMapper(SBMapper::mapModel<SBPhotoResult>());
  return request;
}
