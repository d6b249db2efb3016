#pragma once

#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "SonbrixKit/core/api/SBSonbrixFilterBuilder.h"
#include "SonbrixKit/core/api/SBSonbrixManagerRequest.h"
#include "SonbrixKit/core/net/SBProgressManager.h"
#include "platform/reactive/Scheduler.h"
#include "platform/reactive/Signal.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

class QXKUser;
class SBContent;
class SBMediaPost;
class SBPagination;
class SBPhotoContent;
class SBProvider;
class SBSessionCache;
class SBSettings;
class SBResult;
class SBUploadManager;
class SBPostLikeChanges;
class SBUserChanges;
class SBUserSession;
class SBVideoContent;
struct SBUploadContent;

// One operation per call of the service. Each asks the catalogue for a request
// record and answers the provider's cold signal for it: nothing is sent until the
// signal is subscribed, each subscription sends again, and errors of the provider
// pass unchanged. Paged lists answer an SBSonbrixManagerRequest whose pages are
// std::shared_ptr<SBPagination>.
//
// Likes, follows and collaboration requests change the post, the signed-in user
// and the session cache at once, on the main scheduler, so that every screen shows
// the new state; a request that fails puts all of it back as it was and then
// reports the failure. Counts never fall below 0.
class SBSonbrixManager {
 public:
  struct Schedulers {
    // Where the like operation starts; a new serial scheduler when none is given.
    std::shared_ptr<platform::reactive::Scheduler> background;
    // Where posts, the signed-in user and the session cache are changed; the main
    // queue when none is given.
    std::shared_ptr<platform::reactive::Scheduler> main;
  };

  // `session` is not owned: the session owns the registry that owns the manager.
  // `ownAppId` is the service's id of this app, which the user post lists filter by.
  SBSonbrixManager(std::shared_ptr<SBProvider> provider, std::shared_ptr<SBUploadManager> uploadManager,
                   std::weak_ptr<SBUserSession> session, std::shared_ptr<SBSessionCache> sessionCache,
                   std::shared_ptr<const SBRequestBuilder> requestBuilder, SBSettings& settings, QString ownAppId = {},
                   Schedulers schedulers = {});

  const std::shared_ptr<SBProvider>& provider() const { return provider_; }
  const std::shared_ptr<SBUploadManager>& uploadManager() const { return uploadManager_; }
  const std::shared_ptr<SBSessionCache>& sessionCache() const { return sessionCache_; }
  const std::shared_ptr<const SBRequestBuilder>& requestBuilder() const { return requestBuilder_; }
  SBSettings& settings() const { return settings_; }
  const std::shared_ptr<platform::reactive::Scheduler>& scheduler() const { return schedulers_.background; }

  // One SBConfig, kept a day.
  platform::reactive::Signal configGet() const;

  // Posts.
  platform::reactive::Signal postGet(const QString& postId) const;
  platform::reactive::Signal postDelete(const QString& postId) const;
  platform::reactive::Signal postPublic(const SBMediaPost& post) const;
  platform::reactive::Signal postPrivate(const SBMediaPost& post) const;
  // Sends no values. Liking a post that is liked already, or unliking one that is
  // not, sends nothing and only brings the session cache in line.
  platform::reactive::Signal postLike(const std::shared_ptr<SBMediaPost>& post) const;
  platform::reactive::Signal postUnlike(const std::shared_ptr<SBMediaPost>& post) const;
  // Follows the owner and every collaborator; the signed-in user's following count
  // rises by one.
  platform::reactive::Signal postFollow(const std::shared_ptr<SBMediaPost>& post) const;
  SBSonbrixManagerRequest postLikes(const SBMediaPost& post) const;
  // The post's `collaborationRequested` changes at the call, before any subscription.
  platform::reactive::Signal postRequestToCollaborate(const std::shared_ptr<SBMediaPost>& post) const;
  platform::reactive::Signal postRemoveRequestToCollaborate(const std::shared_ptr<SBMediaPost>& post) const;
  platform::reactive::Signal postReport(const SBMediaPost& post, qint64 reasonId) const;
  platform::reactive::Signal postUpdateCaption(const SBMediaPost& post, const QString& caption) const;
  platform::reactive::Signal postUpdateMusic(const SBMediaPost& post, const QVariantMap& music) const;
  platform::reactive::Signal postUpdateAdCampaign(const SBMediaPost& post, const QVariantMap& adCampaign) const;
  platform::reactive::Signal postHide(const SBMediaPost& post) const;
  platform::reactive::Signal postPromote(const SBMediaPost& post) const;
  platform::reactive::Signal postUnpromote(const SBMediaPost& post) const;

  // Comments and reports.
  platform::reactive::Signal commentPost(const SBMediaPost& post, const QString& comment) const;
  platform::reactive::Signal commentDelete(const QString& commentId, const SBMediaPost& post) const;
  platform::reactive::Signal commentReport(const QString& commentId, qint64 reasonId) const;
  SBSonbrixManagerRequest commentsForPost(const SBMediaPost& post) const;
  // One page of SBReportReason for "post", "comment" or "user".
  platform::reactive::Signal reportReasonsForType(const QString& type) const;

  // Feeds and discovery.
  SBSonbrixManagerRequest featuredPosts() const;
  SBSonbrixManagerRequest promotedPosts() const;
  SBSonbrixManagerRequest postsCollaborative() const;
  // Each page fetches the configuration first; `currentApp` narrows the list to
  // the configuration's app.
  SBSonbrixManagerRequest popularPosts(const std::optional<QString>& hashtag, bool currentApp) const;
  SBSonbrixManagerRequest trendingPosts(const std::optional<QString>& hashtag, bool currentApp) const;
  SBSonbrixManagerRequest openCollabPosts() const;
  SBSonbrixManagerRequest relatedCollabPosts(const QString& postId) const;
  SBSonbrixManagerRequest postsUserLiked(const QString& profileId) const;
  SBSonbrixManagerRequest userAllPosts(const QString& profileId) const;
  SBSonbrixManagerRequest userAllPostsForApp(const QString& profileId) const;
  // One page only; asks the service to compute the replay gain of the posts that
  // have none yet.
  SBSonbrixManagerRequest userPublicPostsForApp(const QString& profileId, qint64 limit) const;
  SBSonbrixManagerRequest userCollaborationPosts(const QString& profileId) const;
  // Fails with the session's no-active-session error when nobody is signed in.
  SBSonbrixManagerRequest userCollaborationPostsStarted() const;
  // The same for `userId` on every page; fails the same way when it is empty.
  SBSonbrixManagerRequest userCollaborationPostsStarted(const QString& userId) const;
  SBSonbrixManagerRequest userCollaborationsRequested() const;
  platform::reactive::Signal trendingHashtags() const;
  platform::reactive::Signal popularHashtags() const;
  // One page of SBCategory, kept a day.
  platform::reactive::Signal channelsGet() const;
  platform::reactive::Signal buildSuggestedFollowingPosts() const;
  platform::reactive::Signal buildSuggestedFollowingUsers() const;
  platform::reactive::Signal filterGet(const SBSonbrixFilterBuilder& filter) const;
  platform::reactive::Signal appLastPosts() const;

  // Search and notifications. A search for an empty text sends nothing and its
  // pages complete at once.
  SBSonbrixManagerRequest searchUsername(const QString& username) const;
  SBSonbrixManagerRequest searchHashTags(const QString& tag) const;
  SBSonbrixManagerRequest searchSong(const QString& music) const;
  SBSonbrixManagerRequest searchCollabSong(const QString& music) const;
  SBSonbrixManagerRequest usersForMentionPrefix(const QString& prefix) const;
  SBSonbrixManagerRequest notificationMe() const;
  SBSonbrixManagerRequest notificationFollows() const;
  SBSonbrixManagerRequest notificationCollab() const;
  // Completes at once without asking while nobody is signed in.
  platform::reactive::Signal notificationCount() const;
  platform::reactive::Signal notificationCollabAccept(const QString& profileId, const QString& postId) const;
  platform::reactive::Signal notificationCollabIgnore(const QString& profileId, const QString& postId) const;
  platform::reactive::Signal notificationCollabStart(const QString& postId) const;

  // Users and accounts. Requests that carry a password or a token go only to an
  // https service; otherwise they fail without sending.
  platform::reactive::Signal userLogin(const QString& email, const QString& password) const;
  platform::reactive::Signal userRegister(const QString& email, const QString& password) const;
  platform::reactive::Signal userRegisterAnonymously() const;
  // An e-mail the service does not know fails with "Account does not exist".
  platform::reactive::Signal userForgotPassword(const QString& email) const;
  // Sends no values; without a token completes at once and sends nothing.
  platform::reactive::Signal userLogout(const QString& accessToken) const;
  platform::reactive::Signal userCloseAccount(const QString& profileId) const;
  // The user's record, delivered on the main scheduler, never older than a change
  // this device made of the user: a read during which the user was changed reads
  // again. The signed-in user's own record replaces the session's user.
  platform::reactive::Signal userGet(const QString& profileId) const;
  // Writes the settings' push token into `user` first, so every patch carries it.
  platform::reactive::Signal userPatch(const std::shared_ptr<QXKUser>& user) const;
  platform::reactive::Signal userPatchDeviceIDFV(const QXKUser& user, const QString& deviceIDFV) const;
  platform::reactive::Signal userFollow(const QString& profileId) const;
  platform::reactive::Signal userUnfollow(const QString& profileId) const;
  SBSonbrixManagerRequest userFollows(const QString& profileId) const;
  SBSonbrixManagerRequest userFollowedBy(const QString& profileId) const;
  SBSonbrixManagerRequest userCollaboratesWith(const QString& profileId) const;
  SBSonbrixManagerRequest userFeedGet() const;
  SBSonbrixManagerRequest userPlaylistPosts(const QString& profileId) const;
  // Also asks the service to compute the posts' replay gain, without waiting for
  // it and ignoring how it ends.
  platform::reactive::Signal userAddPlaylistPosts(const QStringList& postIds) const;
  platform::reactive::Signal postsComputePostsReplayGain(const QStringList& postIds) const;
  platform::reactive::Signal userComputePostsReplayGain(const QString& profileId) const;
  platform::reactive::Signal userReport(const QString& profileId, qint64 reasonId) const;
  platform::reactive::Signal userBlock(const QString& profileId) const;
  platform::reactive::Signal userUnblock(const QString& profileId) const;

  // Uploads. Each creates the post from the record, then puts its files to the
  // addresses the service answered, one after another, reporting progress from 0 to
  // 1 on the main queue. A media file that is missing or empty fails the upload
  // with code 7 before anything is sent; a failure after the post was created
  // asks the service to delete that incomplete post before it is passed on.
  // The thumbnail goes from 0 to 0.1, the video to 0.8 (to 1 without an app-data
  // file) and the app-data file to 1; sends the SBVideoResult.
  platform::reactive::Signal uploadVideo(std::shared_ptr<SBVideoContent> content, const QString& profileId,
                                         SBProgressManager::ProgressBlock onProgress) const;
  // The photo goes from 0 to 0.5, the original photo, when there is one, to 1;
  // sends the SBPhotoResult.
  platform::reactive::Signal uploadPhoto(std::shared_ptr<SBPhotoContent> content, const QString& profileId,
                                         SBProgressManager::ProgressBlock onProgress) const;
  // Puts the record's app-data file to the created post and writes its download
  // URL into the post's app data, with every key of the record's app data.
  // Without a progress manager the progress goes nowhere. Completes.
  platform::reactive::Signal uploadAppdata(std::shared_ptr<const SBResult> result,
                                           std::shared_ptr<const SBContent> content,
                                           std::shared_ptr<SBProgressManager> appdataProgress) const;
  // Puts the picture to the user's private profile-image URL (else the profile URL
  // and "image"); sends the updated QXKUser.
  platform::reactive::Signal userProfilePictureUpload(std::shared_ptr<const SBUploadContent> picture,
                                                      const QXKUser& user,
                                                      SBProgressManager::ProgressBlock onProgress) const;

  // Removes from `page` the posts of the app `ownAppId` that are neither featured
  // nor made by a version above 1.3; answers the same page. Without an `ownAppId`
  // nothing is removed: posts that name no app are not this app's.
  static std::shared_ptr<SBPagination> handleVocalyne(const std::shared_ptr<SBPagination>& page,
                                                      const QString& ownAppId);

 private:
  using Build = std::function<SBRequestBuilder::Request(SBRequestBuilder::Cursor after)>;
  using BuildWithAppId = std::function<SBRequestBuilder::Request(SBRequestBuilder::Cursor after, const QString& appId)>;
  using Page = std::function<platform::reactive::Signal(SBRequestBuilder::Cursor after)>;

  // Posts in the answer keep the like state this device gave them during the request.
  platform::reactive::Signal send(const SBRequestBuilder::Request& request) const;
  // The pair whose first block is `page` without a cursor; the pages' posts keep the
  // like state this device gave them while each page was read.
  SBSonbrixManagerRequest pages(Page page) const;
  // `read`, whose posts keep the like state this device gave them while it was read.
  platform::reactive::Signal keepingOwnLikes(const platform::reactive::Signal& read) const;
  // Both blocks send the record `build` makes when they are called.
  SBSonbrixManagerRequest paged(Build build) const;
  // The same, each page passed through the user post filter.
  SBSonbrixManagerRequest pagedUserPosts(Build build) const;
  // Each page fetches the configuration first and builds with its app id.
  SBSonbrixManagerRequest pagedWithAppId(BuildWithAppId build) const;
  // Runs `work` on the main scheduler when subscribed and sends its answer.
  platform::reactive::Signal onMain(std::function<QVariant()> work) const;
  // `request`; after its failure, `undo` on the main scheduler before the failure
  // is passed on.
  platform::reactive::Signal undoneOnFailure(const platform::reactive::Signal& request,
                                             std::function<void()> undo) const;
  // Likes or unlikes `post` at once, then asks the service.
  platform::reactive::Signal changeLike(const std::shared_ptr<SBMediaPost>& post, bool like) const;
  // Follows or unfollows `profileId` for the signed-in user at once, then sends `request`.
  platform::reactive::Signal changeFollow(const QString& profileId, bool follow,
                                          const SBRequestBuilder::Request& request) const;
  // Sets the post's `collaborationRequested` now and puts it back if `request` fails.
  platform::reactive::Signal changeCollaborationRequest(const std::shared_ptr<SBMediaPost>& post, bool requested,
                                                        const SBRequestBuilder::Request& request) const;
  platform::reactive::Signal withCredentials(const SBRequestBuilder::Request& request) const;
  // `change`, with the records of `profileIds` counted as changed when it is
  // subscribed and again when it ends.
  platform::reactive::Signal changingUsers(const QStringList& profileIds,
                                           const platform::reactive::Signal& change) const;

  std::shared_ptr<SBProvider> provider_;
  std::shared_ptr<SBUploadManager> uploadManager_;
  std::weak_ptr<SBUserSession> session_;
  std::shared_ptr<SBSessionCache> sessionCache_;
  std::shared_ptr<const SBRequestBuilder> requestBuilder_;
  SBSettings& settings_;
  QString ownAppId_;
  Schedulers schedulers_;
  std::shared_ptr<SBUserChanges> userChanges_;
  std::shared_ptr<SBPostLikeChanges> likeChanges_;
};
