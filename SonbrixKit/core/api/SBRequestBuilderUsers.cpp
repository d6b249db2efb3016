// The catalogue's user and account requests.
#include "SonbrixKit/core/api/SBRequestBuilder.h"

#include "SonbrixKit/core/net/SBHTTPClient.h"
#include "SonbrixKit/core/net/SBMapper.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBAccessToken.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBPagination.h"

namespace {

using Request = SBRequestBuilder::Request;

// Login and registration both send this body, so a renamed key changes both.
QVariantMap credentials(const QString& email, const QString& password) {
  return {{QStringLiteral("email"), email}, {QStringLiteral("password"), password}};
}

// Sets up the reply side shared by login, registration and anonymous accounts: each is answered
// with an access token. The request body, where there is one, is added by the caller.
Request signedIn(Request request) {
  request->setAcceptType(QStringLiteral("authenticated-profile"));
  request->setMapper(SBMapper::mapModel<SBAccessToken>());
  request->setChecksCredentials(true);
  return request;
}

// For requests answered with one user, used by the get and by both patches. Mapping a page of
// users is the job of usersPage.
Request profile(Request request) {
  request->setAcceptType(QStringLiteral("profile"));
  request->setMapper(SBMapper::mapModel<QXKUser>());
  return request;
}

// The accept type varies from list to list while the mapper stays the same, so a new list of users
// needs just its path, page size and accept type.
Request usersPage(Request request, const QString& accept) {
  request->setAcceptType(accept);
  request->setMapper(SBPagination::mapper<QXKUser>());
  return request;
}

}  // namespace

// The reply side is set first by signedIn and the body after it. The accept type and content type
// are separate settings: "authenticated-profile" describes the answer, "user-credentials" the JSON
// sent.
SBRequestBuilder::Request SBRequestBuilder::buildUserLogin(const QString& email, const QString& password) const {
  Request request = signedIn(this->request(QStringLiteral("POST"), QStringLiteral("auth/login")));
  request->setJson(credentials(email, password));
  request->setContentType(QStringLiteral("user-credentials"));
  return request;
}

// Differs from buildUserLogin in its path and in the device header. An empty device id leaves the
// header out, so the server sees no id instead of a blank one.
SBRequestBuilder::Request SBRequestBuilder::buildUserRegister(const QString& email, const QString& password,
                                                              const QString& deviceId) const {
  Request request = signedIn(this->request(QStringLiteral("POST"), QStringLiteral("auth/register")));
  request->setJson(credentials(email, password));
  request->setContentType(QStringLiteral("user-credentials"));
  if (!deviceId.isEmpty()) request->setHeader(QStringLiteral("X-Device-ID"), deviceId);
  return request;
}

// Sends no credentials and no JSON body, yet is answered with an access token like a normal login.
// With no local variable called request, the method can be called without this->.
SBRequestBuilder::Request SBRequestBuilder::buildUserRegisterAnonymously() const {
  return signedIn(request(QStringLiteral("POST"), QStringLiteral("auth/create-anonymous-account")));
}

// Does not use signedIn, because the accept type is "reset-token". The mapper and the credentials
// check are the same as there, so a change to either in signedIn may be needed here too.
SBRequestBuilder::Request SBRequestBuilder::buildUserForgotPassword(const QString& email) const {
  Request request = this->request(QStringLiteral("POST"), QStringLiteral("auth/forgot-password"));
  request->setJson(QVariantMap{{QStringLiteral("email"), email}});
  request->setAcceptType(QStringLiteral("reset-token"));
  request->setContentType(QStringLiteral("user-id"));
  request->setMapper(SBMapper::mapModel<SBAccessToken>());
  request->setChecksCredentials(true);
  return request;
}

// The token to end is passed in and written to the user token header here, so the caller must
// still hold it when building the request. Taking the header name from SBHTTPClient keeps a single
// spelling of it.
SBRequestBuilder::Request SBRequestBuilder::buildUserLogout(const QString& accessToken) const {
  Request request = this->request(QStringLiteral("DELETE"), QStringLiteral("auth/logout"));
  request->setHeader(QString::fromLatin1(SBHTTPClient::userTokenHeader), accessToken);
  return request;
}

// Uses the same path as buildUserGet, and the DELETE verb alone turns it into closing the account.
// No mapper is set, so it does not go through profile().
SBRequestBuilder::Request SBRequestBuilder::buildUserCloseAccount(const QString& profileId) const {
  Request request = this->request(QStringLiteral("DELETE"), QStringLiteral("profiles/%1").arg(pathSegment(profileId)));
  request->setAcceptType(QStringLiteral("profile"));
  return request;
}

SBRequestBuilder::Request SBRequestBuilder::buildUserGet(const QString& profileId) const {
  return profile(request(QStringLiteral("GET"), QStringLiteral("profiles/%1").arg(pathSegment(profileId))));
}

// The user's own id fills the path, so userId must be set. What may be changed is decided by
// patchJSON, and a field it omits is not sent.
SBRequestBuilder::Request SBRequestBuilder::buildUserPatch(const QXKUser& user) const {
  Request request =
      profile(this->request(QStringLiteral("PATCH"), QStringLiteral("profiles/%1").arg(pathSegment(user.userId))));
  request->setJson(user.patchJSON().toVariantMap());
  request->setContentType(QStringLiteral("profile-update"));
  return request;
}

// Reads just the id from the user. The body holds the two device fields and nothing from
// patchJSON, so other edits on the passed user are not sent along.
SBRequestBuilder::Request SBRequestBuilder::buildUserPatchDeviceIDFV(const QXKUser& user,
                                                                     const QString& deviceIDFV) const {
  Request request =
      profile(this->request(QStringLiteral("PATCH"), QStringLiteral("profiles/%1").arg(pathSegment(user.userId))));
  request->setJson(
      QVariantMap{{QStringLiteral("device"), QStringLiteral("iOS")}, {QStringLiteral("deviceID"), deviceIDFV}});
  request->setContentType(QStringLiteral("profile-update"));
  return request;
}

// The path has no id; the body names the account, wrapped in a list of one because the key takes
// several. Following "42" sends {"follow-user-profile-ids": ["42"]}.
SBRequestBuilder::Request SBRequestBuilder::buildUserFollow(const QString& profileId) const {
  Request request = this->request(QStringLiteral("POST"), QStringLiteral("profiles/follow"));
  request->setJson(QVariantMap{{QStringLiteral("follow-user-profile-ids"), QVariantList{profileId}}});
  request->setContentType(QStringLiteral("follow-profile-ids"));
  return request;
}

// Also a POST, to its own path, and not a DELETE on the follow path. Both the JSON key and the
// content type have their own "unfollow" form and must be kept in step.
SBRequestBuilder::Request SBRequestBuilder::buildUserUnFollow(const QString& profileId) const {
  Request request = this->request(QStringLiteral("POST"), QStringLiteral("profiles/unfollow"));
  request->setJson(QVariantMap{{QStringLiteral("unfollow-user-profile-ids"), QVariantList{profileId}}});
  request->setContentType(QStringLiteral("unfollow-profile-ids"));
  return request;
}

// Accounts this profile follows, 30 to a page. The opposite direction is buildUserFollowedBy, with
// 10 to a page.
SBRequestBuilder::Request SBRequestBuilder::buildUserFollows(const QString& profileId, Cursor after) const {
  return usersPage(page(QStringLiteral("profiles/%1/following").arg(pathSegment(profileId)), 30, after),
                   QStringLiteral("following"));
}

SBRequestBuilder::Request SBRequestBuilder::buildUserFollowedBy(const QString& profileId, Cursor after) const {
  return usersPage(page(QStringLiteral("profiles/%1/followers").arg(pathSegment(profileId)), 10, after),
                   QStringLiteral("followers"));
}

// The path uses the singular "profile", unlike the following and followers lists, which use
// "profiles".
SBRequestBuilder::Request SBRequestBuilder::buildUserCollaboratesWith(const QString& profileId, Cursor after) const {
  return usersPage(page(QStringLiteral("profile/%1/collaborators").arg(pathSegment(profileId)), 10, after),
                   QStringLiteral("user-collaborators"));
}

// Takes no profile id, so whose feed it is does not show in the path or in a parameter here.
SBRequestBuilder::Request SBRequestBuilder::buildUserFeed(Cursor after) const {
  Request request = page(QStringLiteral("feed"), 10, after);
  request->setAcceptType(QStringLiteral("posts"));
  request->setMapper(labelledPosts(feedLabel));
  return request;
}

// The profile goes into the query and not the path, so it is not passed through pathSegment. The
// query is read back first to keep the size and cursor that page put there.
SBRequestBuilder::Request SBRequestBuilder::buildUserPlaylistPosts(const QString& profileId, Cursor after) const {
  Request request = page(QStringLiteral("playlist/posts"), 50, after);
  QVariantMap query = request->parameters();
  query.insert(QStringLiteral("profileId"), profileId);
  request->setParameters(query);
  request->setAcceptType(QStringLiteral("playlist-posts"));
  request->setMapper(labelledPosts(playlistLabel));
  return request;
}

// Posts to the path that buildUserPlaylistPosts reads. "playlist-posts" is the content type here
// and the accept type there. An empty list is not stopped: it would be sent as an empty array.
SBRequestBuilder::Request SBRequestBuilder::buildUserAddPlaylist(const QStringList& postIds) const {
  Request request = this->request(QStringLiteral("POST"), QStringLiteral("playlist/posts"));
  request->setJson(QVariantMap{{QStringLiteral("postIds"), postIds}});
  request->setContentType(QStringLiteral("playlist-posts"));
  return request;
}

// Writes the Accept header directly as plain application/json, where the other builders here name
// their reply through setAcceptType. The posts go in the body, so one request can cover several.
SBRequestBuilder::Request SBRequestBuilder::buildPostsComputeReplayGain(const QStringList& postIds) const {
  Request request = this->request(QStringLiteral("POST"), QStringLiteral("mediaservice/gain/posts"));
  request->setJson(QVariantMap{{QStringLiteral("ids"), postIds}});
  request->setHeader(QStringLiteral("Accept"), QStringLiteral("application/json"));
  request->setContentType(QStringLiteral("mediaservice-gain-postid"));
  return request;
}

// The counterpart of buildPostsComputeReplayGain for a whole profile: a GET with the id in the
// path and no body. No mapper is set.
SBRequestBuilder::Request SBRequestBuilder::buildUserComputeReplayGain(const QString& profileId) const {
  Request request =
      this->request(QStringLiteral("GET"), QStringLiteral("mediaservice/gain/profile/%1").arg(pathSegment(profileId)));
  request->setAcceptType(QStringLiteral("mediaservice-gain-profileid"));
  return request;
}

SBRequestBuilder::Request SBRequestBuilder::buildUserReport(const QString& profileId, qint64 reasonId) const {
  return report(QStringLiteral("report/users/%1").arg(pathSegment(profileId)), reasonId);
}

// Blocking and unblocking differ in both verb and path: POST to users/7/block, DELETE to
// users/7/unblock. Changing the verb alone does not undo a block.
SBRequestBuilder::Request SBRequestBuilder::buildUserBlock(const QString& profileId) const {
  return request(QStringLiteral("POST"), QStringLiteral("users/%1/block").arg(pathSegment(profileId)));
}

SBRequestBuilder::Request SBRequestBuilder::buildUserUnblock(const QString& profileId) const {
  return request(QStringLiteral("DELETE"), QStringLiteral("users/%1/unblock").arg(pathSegment(profileId)));
}
