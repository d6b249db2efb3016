/*
 * Builds what a listed post shows and turns taps on it into model calls, screens and signals.
 * Construction copies texts, flags and child view models out of the post's record; like counts,
 * the right button and the badges are worked out from the model at every call. Actions take one of
 * three routes: a request on the post model, an action view model handed to the view manager with
 * the tapped control, or a push of another screen. Deletion arrives from outside as a notification
 * and is passed to the delegate, and share results come back through the delegate calls of the
 * share connector.
 */
#include "SonbrixKit/feed/SBFeedPostViewModel.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/net/SBOutsideAddress.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/feed/SBFeedCommentRow.h"
#include "SonbrixKit/feed/SBFeedComments.h"
#include "SonbrixKit/feed/SBFeedUsersViewModel.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/feed/SBMediaViewModel.h"
#include "SonbrixKit/feed/SBMoreViewModel.h"
#include "SonbrixKit/feed/SBMusicStore.h"
#include "SonbrixKit/feed/SBOpenAppViewModel.h"
#include "SonbrixKit/feed/SBOpenModel.h"
#include "SonbrixKit/feed/SBPostNeighbourViewModels.h"
#include "SonbrixKit/feed/SBPostPromoteViewModel.h"
#include "SonbrixKit/share/SBShareConnect.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBFeedUsersModel.h"
#include "SonbrixKit/social/models/SBModelFactory.h"
#include "SonbrixKit/social/models/SBModelServices.h"
#include "SonbrixKit/social/models/SBRelatedPostsModel.h"
#include "SonbrixKit/social/models/SBSinglePostModel.h"
#include "SonbrixKit/social/viewmodels/SBRefusalAlert.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/View.h"

#include <QUrlQuery>

using platform::reactive::Command;
using platform::reactive::Signal;
using platform::ui::AttributedString;
using Neighbour = SBPostNeighbourViewModels::Kind;

namespace {
AttributedString emphasis(const QString& text) { return {text, boldSBFeedFontWithSize(14), sbFeedBlueColor()}; }
AttributedString plain(const QString& text) { return {text, mediumSBFeedFontWithSize(14), sbProfileTextColor()}; }

// Colour components run from 0 to 1 here, hence the division by 255. Both "Collab" states of the
// right button use this colour.
const QColor collaborationYellow = QColor::fromRgbF(252 / 255.0, 244 / 255.0, 0);

// Commands receive their input as a QVariant. One that holds a shared platform view becomes the
// sender; anything else gives a default sender, so a command can also be run without a control.
SBActionSender senderOf(const QVariant& input) {
  if (input.canConvert<std::shared_ptr<platform::ui::View>>()) {
    return input.value<std::shared_ptr<platform::ui::View>>();
  }
  return {};
}
}  // namespace

SBFeedPostViewModel::SBFeedPostViewModel(std::shared_ptr<SBFeedPostModel> model,
                                         std::shared_ptr<SBViewManager> viewManager, bool autoPlay,
                                         bool showFollowButton)
    : SBNavigateableBaseViewModel(std::move(model), std::move(viewManager)),
      autoPlay_(autoPlay),
      showFollowButton_(showFollowButton) {
  // Runs inside the constructor, before a shared_ptr owns the object. Neither load() nor anything
  // it calls may use shared_from_this() or weak_from_this().
  load();
}

std::shared_ptr<SBFeedPostViewModel> SBFeedPostViewModel::create(std::shared_ptr<SBFeedPostModel> model,
                                                                 std::shared_ptr<SBViewManager> viewManager,
                                                                 bool autoPlay, bool showFollowButton) {
  auto viewModel =
      std::make_shared<SBFeedPostViewModel>(std::move(model), std::move(viewManager), autoPlay, showFollowButton);
  // Registered here and not in the constructor, because the weak pointer needs an existing shared
  // owner. The view model keeps the observation, so a strong capture in the handler would keep the
  // view model alive through its own member.
  viewModel->deletedObservation_ = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      SBFeedPostModel::feedPostDeletedNotification, nullptr, nullptr,
      [weak = std::weak_ptr(viewModel)](const platform::foundation::Notification& notification) {
        if (auto self = weak.lock()) self->postDeleted(notification);
      });
  return viewModel;
}

// The cast is unchecked and relies on the base class still holding the model that the constructor
// accepted, which has this type.
std::shared_ptr<SBFeedPostModel> SBFeedPostViewModel::postModel() const {
  return std::static_pointer_cast<SBFeedPostModel>(model());
}

// Expects a post with a media record, which is dereferenced unchecked. The values copied here
// don't follow later changes of the record; music and comments have their own reload methods.
void SBFeedPostViewModel::load() {
  const auto post = postModel();
  const SBMediaPost& record = *post->mediaPost();
  video_ = record.isVideo();
  appIconURL_ = record.appLinks ? record.appLinks->iconURL : QUrl();
  createdTime_ = record.createdTime;
  mediaViewModel_ = std::make_shared<SBMediaViewModel>(post, viewManager(), autoPlay_);
  commentsViewModel_ = SBFeedComments::make(post, viewManager());
  loadMusic(true);
  // The badge depends on the network recorded in the featured data. Any other network, or no
  // featured data, leaves the icon name empty and the colour invalid.
  if (record.featuredMeta) {
    switch (record.featuredMeta->socialNetwork()) {
      case SBMediaPostFeaturedMeta::vineV2:
        featuredAppIcon_ = QStringLiteral("FeedItemVine");
        featuredAppIconColor_ = sbFeedVineColor();
        break;
      case SBMediaPostFeaturedMeta::instagram:
        featuredAppIcon_ = QStringLiteral("FeedItemInstagram");
        featuredAppIconColor_ = sbFeedInstagramColor();
        break;
      default:
        break;
    }
  }
  usersCollaboratedViewModel_ =
      std::make_shared<SBFeedUsersViewModel>(SBFeedUsersModel::collaborators(*post), viewManager(),
                                             SBCoreKitConstants::localizedString(QStringLiteral("Collaborators")));
  // True for any non-empty list, even if the owner is its sole entry. The collaborator text in
  // loadTexts() is stricter and looks for someone else.
  showCollaborators_ = !record.collaborators.isEmpty();
  hasMusic_ = record.hasMusic();
  const bool own = record.isLoggedInUserPost(SBModelServices::signedInUserId(*post));
  // The tag prompt is for the signed-in user's own post, while it has no song and the model allows
  // tagging. It reads hasMusic_, which must be set first.
  needsMusicTag_ = !hasMusic_ && own && post->canTagMusic();
  isPromotedPost_ = post->isPromotedPost();
  // Without campaign data the map stays empty, and that is what hasAdCampaign() tests.
  if (!record.adCampaign.isEmpty()) adCampaignInfo_ = record.decodeAdCampaign().toMap();
  // Comes after isPromotedPost_ is set, since the promoted text depends on that flag.
  loadTexts();
}

// Meant to run once per object: viewsAndCollaborators_ is only appended to, so a second run would
// repeat its text.
void SBFeedPostViewModel::loadTexts() {
  const auto post = postModel();
  const SBMediaPost& record = *post->mediaPost();
  QString madeWith = SBCoreKitConstants::localizedString(QStringLiteral("made with"));
  // Capitalises the first letter of every word, so "made with" becomes "Made With". The test for i
  // == 0 comes first and keeps madeWith[i - 1] from reading before the start.
  for (qsizetype i = 0; i < madeWith.size(); ++i) {
    if (i == 0 || madeWith[i - 1].isSpace()) madeWith[i] = madeWith[i].toUpper();
  }
  // The space at the end separates the label from the app name. Without a name the label stands
  // alone, with that space still there.
  madeWith_ = AttributedString(madeWith + QLatin1Char(' '), mediumSonbrixShareFontWithSize(12), sbFeedGrayColor());
  if (record.appLinks && !record.appLinks->name.isEmpty()) {
    madeWith_.append(record.appLinks->name, boldSonbrixShareFontWithSize(12), sbAppnameColor());
  }

  // A missing view count and a count of 0 are treated alike: no views text.
  if (record.viewsCount.value_or(0) > 0) {
    viewsAndCollaborators_.append(emphasis(QString::number(*record.viewsCount)));
    viewsAndCollaborators_.append(plain(SBCoreKitConstants::localizedString(QStringLiteral("views"))));
  }
  // A list holding just the owner doesn't count as a collaboration, so the entries are compared
  // with the owner's profile id.
  const bool othersThanOwner = std::any_of(record.collaborators.begin(), record.collaborators.end(),
                                           [&](const auto& each) { return each->profileID != record.profileID; });
  if (othersThanOwner) {
    // The number is the size of the whole list, including the owner if listed: an owner and two
    // others give "  3 Collaborators". The leading spaces set it off from the views text.
    viewsAndCollaborators_.append(emphasis(QStringLiteral("  %1 ").arg(record.collaborators.size()) +
                                           SBCoreKitConstants::localizedString(QStringLiteral("Collaborators"))));
  }

  if (isPromotedPost_) {
    promotedString_ = AttributedString(SBCoreKitConstants::localizedString(QStringLiteral("Promoted by")),
                                       mediumSBFeedFontWithSize(12), sbProfileTextColor());
    // With no promoting user, or one without a name, the label is shown alone and carries no
    // tappable part.
    if (record.promotingUser && !record.promotingUser->username().isEmpty()) {
      promotedString_.append(QStringLiteral(" %1").arg(record.promotingUser->username()), boldSBFeedFontWithSize(12),
                             sbFeedBlueColor(), {{SBFeedCommentRow::userNameAttribute, SBFeedCommentRow::userLink}});
    }
  }
}

// Reads the model's count at every call, so a new like shows without a reload. No count gives
// empty text, 0 gives "Like", 1 gives "1 Like" and 5 gives "5 Likes".
AttributedString SBFeedPostViewModel::likesString() const {
  const auto count = postModel()->likesCount();
  if (!count) return {};
  if (*count == 0) return emphasis(SBCoreKitConstants::localizedString(QStringLiteral("Like")));
  if (*count == 1) return emphasis(QStringLiteral("1 ") + SBCoreKitConstants::localizedString(QStringLiteral("Like")));
  return emphasis(QStringLiteral("%1 ").arg(*count) + SBCoreKitConstants::localizedString(QStringLiteral("Likes")));
}

// The first matching case wins, so a post that can be imported offers "Edit" even if it also
// allows collaboration. The "Sent" case must stay ahead of the plain request case: both need
// canRequestCollaborate(), and in the other order "Sent" could not be reached.
std::optional<SBButtonData> SBFeedPostViewModel::rightActionButton() const {
  const auto post = postModel();
  SBButtonData button;
  if (post->canImport()) {
    button.setTitle(SBCoreKitConstants::localizedString(QStringLiteral("Edit")));
    button.setImageName(QStringLiteral("FeedEdit.png"));
    button.setBorderWidth(1);
  } else if (post->canCollaborate()) {
    button.setTitle(SBCoreKitConstants::localizedString(QStringLiteral("Collab")));
    button.setImageName(QStringLiteral("CollabAlways.png"));
    button.setBackgroundColor(collaborationYellow);
  } else if (post->canRequestCollaborate() && post->mediaPost()->collaborationRequested) {
    button.setTitle(SBCoreKitConstants::localizedString(QStringLiteral("Sent")));
    button.setImageName(QStringLiteral("CollabSent.png"));
    button.setEnabled(false);
    button.setTintColor(Qt::white);
    // In 8-bit terms about 29, 164, 183.
    button.setBackgroundColor(QColor::fromRgbF(0.114, 0.643, 0.718));
  } else if (post->canRequestCollaborate()) {
    button.setTitle(SBCoreKitConstants::localizedString(QStringLiteral("Collab")));
    button.setImageName(QStringLiteral("CollabRequest.png"));
    button.setBackgroundColor(collaborationYellow);
  } else {
    return std::nullopt;
  }
  return button;
}

// The user's own post never shows the button. A promoted post that can be followed and isn't yet
// shows it even where the list switched follow buttons off; otherwise the list's setting decides,
// together with canFollow().
bool SBFeedPostViewModel::followButtonShown(bool postIsFromCurrentUser) const {
  const auto post = postModel();
  if (postIsFromCurrentUser) return false;
  if (post->isPromotedPost() && !post->isFollowed() && post->canFollow()) return true;
  return showFollowButton_ && post->canFollow();
}

// The mapping holds the view model strongly, so it lives as long as the signal does. Keeping this
// signal in the view model itself would form a cycle.
Signal SBFeedPostViewModel::showFollowButtonSignal() const {
  const auto self = std::static_pointer_cast<const SBFeedPostViewModel>(shared_from_this());
  return postModel()->postByCurrentUserSignal().map(
      [self](const QVariant& own) { return QVariant(self->followButtonShown(own.toBool())); });
}

// Private here means that the record isn't marked as featured.
bool SBFeedPostViewModel::isPrivatePost() const { return !postModel()->mediaPost()->featured; }

// On the user's own post the badge tells privacy and collaborators are ignored. On someone else's
// it needs at least two entries in the list: 1 gives an empty name, 2 gives the collaboration
// image.
QString SBFeedPostViewModel::statusImageName(bool postIsPrivate, bool postIsFromCurrentUser) const {
  if (postIsFromCurrentUser) {
    return postIsPrivate ? QStringLiteral("PrivacyPrivatePost.png") : QStringLiteral("PrivacyPublicPost.png");
  }
  return postModel()->mediaPost()->collaborators.size() >= 2 ? QStringLiteral("PostTabCollab.png") : QString();
}

Signal SBFeedPostViewModel::imageForPostStatus() const {
  const auto self = std::static_pointer_cast<const SBFeedPostViewModel>(shared_from_this());
  return postModel()->postByCurrentUserSignal().map(
      [self](const QVariant& own) { return QVariant(self->statusImageName(self->isPrivatePost(), own.toBool())); });
}

// A registered user's action runs during this call. Otherwise it is copied into the sign-in signal
// and runs when that signal sends a value; if sign-in ends without one, the action doesn't run.
Signal SBFeedPostViewModel::signedIn(std::function<Signal()> action) {
  const auto post = postModel();
  if (SBModelServices::userIsRegistered(*post)) return action();
  return SBPostNeighbourViewModels::signIn(post, viewManager()).flattenMap([action](const QVariant&) {
    return action();
  });
}

// Takes the result of the neighbour factory as it comes: a null view model, or one that isn't an
// action, fails the cast and gives an empty signal.
Signal SBFeedPostViewModel::runAction(const std::shared_ptr<SBBaseViewModel>& viewModel,
                                      const SBActionSender& sender) const {
  const auto action = std::dynamic_pointer_cast<SBActionBaseViewModel>(viewModel);
  return action ? viewManager()->action(action, sender) : Signal::empty();
}

// Both collaboration buttons end here, and the conditions are tested at the tap, not when the
// button was drawn. A request already sent, or a post open to neither form of collaboration, opens
// nothing.
Signal SBFeedPostViewModel::collaborationOffer(const SBActionSender& sender) const {
  const auto post = postModel();
  if (post->mediaPost()->collaborationRequested) return Signal::empty();
  if (!post->canRequestCollaborate() && !post->canCollaborate()) return Signal::empty();
  return runAction(SBPostNeighbourViewModels::make(Neighbour::CollaborationOffer, post, viewManager()), sender);
}

// Made on first use and kept, so callers get copies of the same command.
Command SBFeedPostViewModel::likeCommand() {
  if (!likeCommand_) {
    // The command is a member of the view model, so it captures weakly to avoid a cycle. Once the
    // view model is gone, running the command yields an empty signal.
    likeCommand_.emplace([weak = weak_from_this()](const QVariant&) {
      const auto self = std::static_pointer_cast<SBFeedPostViewModel>(weak.lock());
      if (!self) return Signal::empty();
      const auto post = self->postModel();
      return SBRefusalAlert::saying(self->signedIn([post] { return post->like(); }), self->viewManager());
    });
  }
  return *likeCommand_;
}

Command SBFeedPostViewModel::actionButtonCommand() {
  if (!actionButtonCommand_) {
    actionButtonCommand_.emplace([weak = weak_from_this()](const QVariant& input) {
      const auto self = std::static_pointer_cast<SBFeedPostViewModel>(weak.lock());
      if (!self) return Signal::empty();
      const SBActionSender sender = senderOf(input);
      // The strong capture keeps the view model alive through a sign-in. What the post permits is
      // asked inside the action, thus after sign-in, when the answer may differ.
      return self->signedIn([self, sender] {
        const auto post = self->postModel();
        if (!post->canImport()) return self->collaborationOffer(sender);
        auto more = std::make_shared<SBMoreViewModel>(post, self->viewManager());
        // Set before the menu is handed to the view manager. This menu opens for a post the user
        // can import; moreCommand() opens the same one without this setting.
        more->setHideReportIssueButton(true);
        return self->viewManager()->action(more, sender);
      });
    });
  }
  return *actionButtonCommand_;
}

Command SBFeedPostViewModel::collabCommand() {
  if (!collabCommand_) {
    collabCommand_.emplace([weak = weak_from_this()](const QVariant& input) {
      const auto self = std::static_pointer_cast<SBFeedPostViewModel>(weak.lock());
      return self ? self->collaborationOffer(senderOf(input)) : Signal::empty();
    });
  }
  return *collabCommand_;
}

Signal SBFeedPostViewModel::followCommand(const SBActionSender&) {
  const auto post = postModel();
  return SBRefusalAlert::saying(signedIn([post] { return post->follow(); }), viewManager());
}

// Unlike the actions that go through signedIn(), this one isn't resumed after sign-in:
// ignoreValues() drops the result, and the promotion needs another tap.
Signal SBFeedPostViewModel::promotePostCommand(const SBActionSender& sender) {
  const auto post = postModel();
  if (!SBModelServices::userIsRegistered(*post)) {
    return SBPostNeighbourViewModels::signIn(post, viewManager()).ignoreValues();
  }
  auto promote = std::make_shared<SBPostPromoteViewModel>(post, viewManager());
  promote->setShowAddToPlaylistPost(showAddToPlaylistPost_);
  return viewManager()->action(promote, sender);
}

Signal SBFeedPostViewModel::shareCommand(const SBActionSender& sender) {
  return runAction(SBPostNeighbourViewModels::make(Neighbour::Share, postModel(), viewManager()), sender);
}

Signal SBFeedPostViewModel::moreCommand(const SBActionSender& sender) {
  return viewManager()->action(std::make_shared<SBMoreViewModel>(postModel(), viewManager()), sender);
}

// Needs a link model from the post, else nothing opens. The store view model is optional: if the
// factory gives none of the action kind, a null pointer is passed on.
Signal SBFeedPostViewModel::makeCommand(const SBActionSender& sender) {
  const auto post = postModel();
  const auto link = std::dynamic_pointer_cast<SBOpenModel>(post->make());
  if (!link) return Signal::empty();
  const auto store = std::dynamic_pointer_cast<SBActionBaseViewModel>(
      SBPostNeighbourViewModels::make(Neighbour::Store, post, viewManager()));
  return viewManager()->action(std::make_shared<SBOpenAppViewModel>(link, viewManager(), store), sender);
}

Signal SBFeedPostViewModel::featuredCommand(const SBActionSender& sender) {
  const auto link = std::dynamic_pointer_cast<SBOpenModel>(postModel()->open());
  if (!link) return Signal::empty();
  return viewManager()->action(std::make_shared<SBOpenAppViewModel>(link, viewManager()), sender);
}

// The work happens during the call, not on subscription: the store page opens, the event is
// tracked, and the returned signal is empty. A post without music does neither.
Signal SBFeedPostViewModel::listenMusicCommand() {
  const auto music = postModel()->mediaPost()->music();
  if (!music) return Signal::empty();
  SBOutsideAddress::open(SBMusicStore::shared().storeLink(music->trackViewUrl));
  QXAAnalytics::trackEvent(
      QStringLiteral("FEEDBUYSONG"),
      QVariantMap{{QStringLiteral("TrackID"), music->trackId},
                  {QStringLiteral("isPreviewTrack"),
                   music->isPreviewTrack ? QStringLiteral("PREVIEWYES") : QStringLiteral("PREVIEWNO")}});
  return Signal::empty();
}

// Doesn't tell the delegate itself; the row goes when the deletion notification reaches
// postDeleted().
Signal SBFeedPostViewModel::deletePostCommand() { return postModel()->deletePost(); }

std::optional<Signal> SBFeedPostViewModel::selectSignal() {
  // Held weakly: the select command keeping this signal is the view model's own.
  return Signal::defer([weak = weak_from_this()] {
    const auto self = std::static_pointer_cast<SBFeedPostViewModel>(weak.lock());
    if (!self) return Signal::empty();
    // Deferred, so a new feed is made per subscription and not when the signal is created. The
    // tracking controller is set before the push, so the screen starts with it.
    auto feed = SBFeedViewModel::create(self->postModel()->feed(), self->viewManager());
    feed->setTrackingViewController(self->trackingViewController());
    self->viewManager()->pushViewModel(feed);
    return Signal::empty();
  });
}

// Without a model factory there is no list of likes to ask for, and nothing is pushed.
void SBFeedPostViewModel::showLikes() {
  const auto post = postModel();
  const auto factory = post->modelFactory();
  if (!factory) return;
  viewManager()->pushViewModel(std::make_shared<SBFeedUsersViewModel>(
      factory->likes(*post->mediaPost()), viewManager(), SBCoreKitConstants::localizedString(QStringLiteral("Likes"))));
}

void SBFeedPostViewModel::showPromotedByUser() {
  const auto manager = viewManager();
  if (const auto profile =
          SBPostNeighbourViewModels::make(SBPostNeighbourViewModels::Kind::PromotingUser, postModel(), manager)) {
    manager->pushViewModel(profile);
  }
}

void SBFeedPostViewModel::showRelatedPosts() {
  viewManager()->pushViewModel(SBFeedViewModel::create(postModel()->relatedPostsModel(), viewManager(),
                                                       SBCoreKitConstants::localizedString(QStringLiteral("Related"))));
}

void SBFeedPostViewModel::showCollaborators() {
  QXAAnalytics::trackEvent(QStringLiteral("[SB]Viewed PostCollabers"),
                           QVariantMap{{QStringLiteral("postId"), postModel()->mediaPost()->id}});
  // Pushes the view model built in load(), the same one at every call.
  viewManager()->pushViewModel(usersCollaboratedViewModel_);
}

// A borrowed pointer, null when there is no thread. It must not be kept across
// reloadCommentsModel(), which replaces the owning pointer.
SBFeedComments* SBFeedPostViewModel::comments() const {
  return dynamic_cast<SBFeedComments*>(commentsViewModel_.get());
}

void SBFeedPostViewModel::showComment(bool withKeyboard) {
  auto* thread = comments();
  if (!thread) return;
  // From a control the keyboard comes up; from the count text it stays down.
  thread->setShouldShowKeyboard(withKeyboard);
  viewManager()->pushViewModel(commentsViewModel_);
}

void SBFeedPostViewModel::reloadCommentsModel() {
  commentsViewModel_ = SBFeedComments::make(postModel(), viewManager());
}

// Without music it returns early and leaves the artwork, artist and track name as they were. With
// the flag set, the censored track name is used if it isn't empty, else the plain one.
void SBFeedPostViewModel::loadMusic(bool preferCensoredName) {
  const auto music = postModel()->mediaPost()->music();
  if (!music) return;
  musicArtworkURL_ = music->artworkUrl100;
  artistName_ = music->artistName;
  trackName_ = preferCensoredName && !music->trackCensoredName.isEmpty() ? music->trackCensoredName : music->trackName;
}

// The completion is stored before the request opens, so it is in place however soon the host
// answers.
void SBFeedPostViewModel::showTagMusic(SBFeedPostTagMusicModel::Completion completion) {
  const auto tagMusic = postModel()->tagMusic();
  tagMusic->setCompletedTag(std::move(completion));
  tagMusic->openTagMusic();
}

// The record gets the song before the request is made, so updateTaggedMusic() can run without
// waiting for the returned signal.
Signal SBFeedPostViewModel::updateTagMusicWithData(const QVariantMap& song) {
  const auto post = postModel();
  const auto music = SBMediaPostMusic::fromSong(song);
  post->mediaPost()->setMusic(music);
  const QVariantMap json = SBMediaPostMusic::jsonMap().toJson(*music).toVariantMap();
  return SBModelServices::sonbrixManager(*post)->postUpdateMusic(*post->mediaPost(), json);
}

// Reads the song back from the record, so it must follow updateTagMusicWithData(). The tag prompt
// is cleared in any case.
void SBFeedPostViewModel::updateTaggedMusic() {
  loadMusic(false);
  hasMusic_ = postModel()->mediaPost()->hasMusic();
  needsMusicTag_ = false;
}

std::shared_ptr<platform::ui::ViewController> SBFeedPostViewModel::composerPresenter() const {
  return viewManager()->currentTopController();
}

void SBFeedPostViewModel::shareItemForOption(int option) {
  const QUrl page = postModel()->mediaPost()->pageUrl;
  const QVariantMap link{{QStringLiteral("linkToShare"), page}};
  // shared_from_this() yields the base type, so the pointer is cast down to this class first and
  // then converted to its delegate base. It is passed weakly, so the share doesn't keep the view
  // model alive.
  const auto self =
      std::weak_ptr<SBShareConnectDelegate>(std::static_pointer_cast<SBFeedPostViewModel>(shared_from_this()));
  SBShareConnect& connect = SBShareConnect::sharedSocialManager();
  switch (option) {
    case SBShareConnect::facebookShareType:
      connect.shareFacebookMessageIOSWithViewController(link, self);
      break;
    case SBShareConnect::twitterShareType:
      connect.shareTwitterMessageIOSWithViewController(link, self);
      break;
    case SBShareConnect::emailShareType:
      connect.shareEmailWithViewController(composerPresenter(), {{QStringLiteral("Body"), page.toString()}}, self);
      break;
    case SBShareConnect::smsShareType:
      connect.shareSMSMessageWithViewController(composerPresenter(), link, self);
      break;
    default:
      break;
  }
}

// Does nothing for Facebook and Twitter, whose shares were given no presenting controller by
// shareItemForOption().
void SBFeedPostViewModel::dismissComposer(int32_t shareType) const {
  if (shareType != SBShareConnect::emailShareType && shareType != SBShareConnect::smsShareType) return;
  // Only what the top screen presents: when the composer is already gone, the top
  // screen itself must stay.
  const auto top = viewManager()->currentTopController();
  if (top && top->presentedViewController()) top->dismiss(true);
}

void SBFeedPostViewModel::didFinishSharingWithSBShareConnect(SBShareConnect&, int32_t shareType) {
  dismissComposer(shareType);
  static const QStringList destinations = {QStringLiteral("Facebook"), QStringLiteral("Twitter"),
                                           QStringLiteral("Email"), QStringLiteral("SMS")};
  // Share types count from 1 and the list from 0: type 3 reads index 2, "Email". The range test
  // keeps at() within the four names; 0 or 5 is reported as "Unknown".
  const QString destination =
      shareType >= 1 && shareType <= 4 ? destinations.at(shareType - 1) : QStringLiteral("Unknown");
  QXAAnalytics::trackEvent(QStringLiteral("[SB]Shared post"),
                           QVariantMap{{QStringLiteral("postId"), postModel()->mediaPost()->id},
                                       {QStringLiteral("Destination"), destination}});
}

void SBFeedPostViewModel::didCancelSharingWithSBShareConnect(SBShareConnect&, int32_t shareType) {
  dismissComposer(shareType);
}

// Hiding works in any case, but showing needs a song: without music the flag stays false.
void SBFeedPostViewModel::showMusicCommand() { showMusic_ = showMusic_ ? false : hasMusic_; }

std::shared_ptr<platform::ui::ViewController> SBFeedPostViewModel::preview() {
  return viewManager()->preview(shared_from_this());
}

// The notification is observed for posts in general, so the id decides whether it concerns this
// one. A delegate that is gone is skipped.
void SBFeedPostViewModel::postDeleted(const platform::foundation::Notification& notification) {
  if (notification.userInfo.value(SBFeedPostModel::feedPostIdKey).toString() != postModel()->mediaPost()->id) return;
  if (const auto delegate = delegate_.lock())
    delegate->postWasDeleted(std::static_pointer_cast<SBFeedPostViewModel>(shared_from_this()));
}

// Fills gaps with readable words: an empty request source becomes "Not tracked", and an empty
// owner or post id "Unknown". The campaign id is passed as it is and may be empty.
QVariantMap SBFeedPostViewModel::adCampaignProperties() const {
  const SBMediaPost& post = *postModel()->mediaPost();
  const auto orUnknown = [](const QString& text) { return text.isEmpty() ? QStringLiteral("Unknown") : text; };
  const QString requested = post.requestedFrom();
  return {{QStringLiteral("requestAPI"), requested.isEmpty() ? QStringLiteral("Not tracked") : requested},
          {QStringLiteral("ownerId"), orUnknown(post.profileID)},
          {QStringLiteral("postId"), orUnknown(post.id)},
          {QStringLiteral("postIsPromoted"), post.promoted},
          {QStringLiteral("adCampaignId"), adCampaignID()}};
}
