/*
 * Builds the list of actions offered for a post and carries out promoting and adding to a
 * playlist. entries picks the rows from the record, the signed-in user and the settings; each
 * row's handler later calls back into this view model, posts a notification or opens a view model
 * made elsewhere. Busy flags live on the post model, not here, so they outlast the sheet. Each
 * flag is raised before its request starts and lowered on both success and failure.
 */
#include "SonbrixKit/feed/SBPostPromoteViewModel.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/feed/SBHookSlot.h"
#include "SonbrixKit/feed/SBPostNeighbourViewModels.h"
#include "SonbrixKit/feed/SBPostRemovePromotionViewModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/models/SBModelServices.h"
#include "SonbrixKit/social/screens/SBViewControllerExtensions.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/NavigationController.h"

using platform::foundation::NotificationCenter;
using platform::reactive::Signal;

namespace {
SBHookSlot<SBPostPromoteViewModel::PlaylistInsert>& playlistInsert() {
  static SBHookSlot<SBPostPromoteViewModel::PlaylistInsert> slot;
  return slot;
}

void postWithModel(const QString& name, const std::shared_ptr<SBFeedPostModel>& post) {
  // The post travels as a QVariant holding a shared pointer to SBFeedPostModel, so a listener has
  // to read back exactly that type.
  NotificationCenter::defaultCenter().post({name, nullptr, QVariant::fromValue(post), {}});
}
}  // namespace

void SBPostPromoteViewModel::installPlaylistInsert(PlaylistInsert insert) {
  playlistInsert().install(std::move(insert));
}

std::vector<SBPostSheetViewModel::Entry> SBPostPromoteViewModel::entries() {
  const auto post = postModel();
  // Handlers capture this pointer strongly, so the view model stays alive for as long as the
  // entries do.
  const auto self = std::static_pointer_cast<SBPostPromoteViewModel>(shared_from_this());
  const SBMediaPost& record = *post->mediaPost();
  const QString me = SBModelServices::signedInUserId(*post);
  std::vector<Entry> offered;
  if (showAddToPlaylistPost_ && SBModelServices::settings(*post).displayStreaming()) {
    offered.push_back({QStringLiteral("Add to Playlist"), false, [self] { self->addToPlaylist(); }});
  }
  // The promoted case is tested first, so a post the user already promotes offers removal and not
  // a second promotion. The user's own post, when not promoted by them, gets neither row.
  if (record.isLoggedInUserPromotedPost(me)) {
    offered.push_back({QStringLiteral("Remove from Promotion"), false, [self] { self->promoteOrStop(); }});
  } else if (!record.isLoggedInUserPost(me)) {
    offered.push_back({QStringLiteral("Promote Post on Feed"), false, [self] { self->promoteOrStop(); }});
  }
  offered.push_back({QStringLiteral("Share"), false, [self, post] {
                       const auto share =
                           std::dynamic_pointer_cast<SBActionBaseViewModel>(SBPostNeighbourViewModels::make(
                               SBPostNeighbourViewModels::Kind::Share, post, self->viewManager()));
                       // The share model is null when no maker is installed or when the made
                       // object is not an action, and the tap then does nothing.
                       if (share) self->viewManager()->action(share, self->sender()).subscribe({});
                     }});
  // Saving is offered to the owner and to a collaborator. The handler only announces the wish; a
  // listener for the notification does the saving.
  if (record.isLoggedInUserPost(me) || record.isLoggedInUserCollabPost(me)) {
    offered.push_back({QStringLiteral("Save to Photo Library"), false,
                       [post] { postWithModel(saveToPhotoLibraryNotification, post); }});
  }
  return offered;
}

void SBPostPromoteViewModel::promoteOrStop() {
  const auto post = postModel();
  // Promotion state is checked again at the tap, since it may have changed after the list was
  // built. Removal goes through a confirmation card, while promoting starts right away.
  if (post->mediaPost()->isLoggedInUserPromotedPost(SBModelServices::signedInUserId(*post))) {
    viewManager()->presentViewModel(std::make_shared<SBPostRemovePromotionViewModel>(post, viewManager()));
    return;
  }
  // A refused promote ends the busy state too, so the button works again.
  post->setIsPromoting(true);
  post->promotePost()
      .deliverOn(SBModelSchedulers::main())
      .subscribe({{},
                  [post](const platform::foundation::Error&) { post->setIsPromoting(false); },
                  [post] { post->setIsPromoting(false); }});
}

void SBPostPromoteViewModel::addToPlaylist() {
  const auto post = postModel();
  const SBMediaPost& record = *post->mediaPost();
  // Raised before the insert is even looked up, so each path below has to end in a handler that
  // lowers it.
  post->setIsAddingToPlaylist(true);
  QXAAnalytics::trackEvent(
      QStringLiteral("[SB]AddPlaylist Post"),
      QVariantMap{{QStringLiteral("postId"), record.id},
                  {QStringLiteral("ownerId"), record.profileID},
                  {QStringLiteral("requestAPI"),
                   record.requestedFrom().isEmpty() ? QStringLiteral("Not tracked") : record.requestedFrom()}});
  const PlaylistInsert insert = playlistInsert().get();
  // Without an installed insert the empty signal completes with no value: the busy flag drops and
  // no notification is sent.
  const Signal added = insert ? insert(post->mediaPost()) : Signal::empty();
  const auto manager = viewManager();
  // A value means the item was added, and only that handler announces it. Completion lowers the
  // flag again, which covers a signal that ends without a value. The handlers hold the post and
  // the manager instead of this view model, so the outcome is handled even after the sheet is
  // gone.
  added.deliverOn(SBModelSchedulers::main())
      .subscribe({[post](const QVariant&) {
                    post->setIsAddingToPlaylist(false);
                    postWithModel(didAddPlaylistItemNotification, post);
                  },
                  [post, manager](const platform::foundation::Error& error) {
                    post->setIsAddingToPlaylist(false);
                    // The top controller is looked up when the error arrives, so the message
                    // appears over whatever screen is showing by then.
                    sb_presentMessage(std::weak_ptr<platform::ui::ViewController>(manager->currentTopController()),
                                      error.description(),
                                      SBCoreKitConstants::localizedString(QStringLiteral("Playlist")))
                        .subscribe({});
                  },
                  [post] { post->setIsAddingToPlaylist(false); }});
}
