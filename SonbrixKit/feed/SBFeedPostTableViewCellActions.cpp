// What the post row does when touched, how it follows its player, and its pop and
// campaign animations.
#include "SonbrixKit/feed/SBFeedPostTableViewCell.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/foundation/SBTimer.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/feed/SBFeedCommentRow.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBFeedUserCollectionViewCell.h"
#include "SonbrixKit/feed/SBFeedUsersViewModel.h"
#include "SonbrixKit/feed/SBMediaPostCollaboratorsController.h"
#include "SonbrixKit/feed/SBMediaViewModel.h"
#include "SonbrixKit/feed/SBPlayer.h"
#include "SonbrixKit/feed/SBPostNeighbourViewModels.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "SonbrixKit/social/widgets/SBScrollMarqueeLabel.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <cmath>
#include <utility>

using platform::ui::View;

namespace {
// Durations here are in seconds. The pause and play fades of the share overlay and the campaign
// bar both use this one, so they stay in step when they run together.
constexpr double cellOverlayFade = 0.2;
constexpr double campaignDelay = 1.5;
// Offset of the campaign bar while it is out of sight, measured from the bottom edge of the media.
// It is minus the bar's height of 46 in the layout code, which puts the bar exactly below the
// edge; the two numbers must change together.
constexpr double campaignBarOut = -46;
constexpr double popScale = 0.42;

QTransform scaled(double factor) { return QTransform::fromScale(factor, factor); }

// A campaign takes the user to a web page; any other scheme is refused, since the
// address comes from the service's post data.
bool isWebAddress(const QUrl& url) {
  // Lower-casing lets "HTTPS" through, and the host check below turns down an address such as
  // "https:" that names no site.
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QVariant senderValue(const std::shared_ptr<View>& view) { return QVariant::fromValue(view); }
}  // namespace

// Wraps work for use as an animation's completion. The closure holds the cell weakly, so work that
// captures a raw `this` is skipped once the cell is gone. The bool it receives is ignored, so work
// runs whatever the animation reports. The cell must be owned by a shared_ptr for weak_from_this
// to give a live pointer.
std::function<void(bool)> SBFeedPostTableViewCell::ifStillHere(std::function<void()> work) {
  return [cell = weak_from_this(), work = std::move(work)](bool) {
    if (cell.lock()) work();
  };
}

// The button toggles, so requestedLike_ is set only when the post is not liked yet.
// animateLikeHeart shows the heart only while that flag is set, and taking a like back does not
// ask for one.
void SBFeedPostTableViewCell::likeButtonPressed() {
  if (!viewModel_) return;
  const auto post = viewModel_->postModel();
  if (!post->isLiked()) requestedLike_ = true;
  post->setDoubleTapLike(false);
  viewModel_->likeCommand().execute(senderValue(likeButton_));
}

// A double tap can only add a like. On a post already liked it replays the heart and sends no
// command, since the command would go through the same path as the button.
void SBFeedPostTableViewCell::playerDoubleTapped() {
  if (!viewModel_) return;
  requestedLike_ = true;
  const auto post = viewModel_->postModel();
  if (post->isLiked()) {
    animateLikeHeart();
    return;
  }
  // Set before the command runs, so the post already carries the mark while the like is handled;
  // likeButtonPressed clears it the same way.
  post->setDoubleTapLike(true);
  viewModel_->likeCommand().execute(senderValue(likeButton_));
}

// The point is in the cell's coordinates, so each area is converted to the cell before it is
// tested. The header is tried first and gives the owner's preview; a point outside both the header
// and the collaborators area gives null.
std::shared_ptr<platform::ui::ViewController> SBFeedPostTableViewCell::previewInLocation(const QPointF& point) {
  if (!viewModel_) return nullptr;
  if (headerView_->convertRect(headerView_->bounds(), this).contains(point)) {
    const auto owner = SBPostNeighbourViewModels::make(SBPostNeighbourViewModels::Kind::Owner, viewModel_->postModel(),
                                                       viewModel_->viewManager());
    return owner ? owner->preview() : nullptr;
  }
  // The collaborators answer whether or not their overlay is open.
  if (!collaboratorsView_->convertRect(collaboratorsView_->bounds(), this).contains(point)) return nullptr;
  // Each row expects the point in its own coordinates, both for the hit test and for its preview.
  for (const auto& row : collaboratorRows_) {
    const QPointF inRow = convertPoint(point, row.get());
    if (row->bounds().contains(inRow)) return row->previewInLocation(inRow);
  }
  return nullptr;
}

// A post made together opens its collaborators; any other opens its owner's profile.
void SBFeedPostTableViewCell::usernameTapped() {
  // Text in the marquee is what marks the post as made together here, so the marquee must be
  // emptied when the row takes a post with no collaborators.
  if (!viewModel_) return;
  if (!marqueeScrollLabel_->attributedString().isEmpty()) {
    handleShowCollabViewMenu();
    return;
  }
  const auto owner = SBPostNeighbourViewModels::make(SBPostNeighbourViewModels::Kind::Owner, viewModel_->postModel(),
                                                     viewModel_->viewManager());
  // There may be no owner view model, or one with no select command; in both cases the tap does
  // nothing.
  if (const auto open = owner ? owner->selectCommand() : std::nullopt) open->execute();
}

// Only the characters that carry the user name attribute react. Elsewhere in the line the
// attribute is missing, which makes an empty link, and a point on no character gives a negative
// index.
void SBFeedPostTableViewCell::promotedByTapped(const QPointF& point) {
  const int index = promotedByLabel_->characterIndexAtPoint(point);
  if (index < 0) return;
  const QUrl link(promotedByLabel_->attributedText().attribute(SBFeedCommentRow::userNameAttribute, index).toString());
  if (link.isValid() && !link.isEmpty()) viewModel_->showPromotedByUser();
}

void SBFeedPostTableViewCell::collabsMarqueePressed() {
  if (viewModel_ && std::as_const(*viewModel_).showCollaborators()) handleShowCollabViewMenu();
}

void SBFeedPostTableViewCell::didPressCloseCollabOverlayMenu() { closeCollaboratorsOverlay(cellOverlayFade); }

// The overlay is never hidden, only made transparent: an alpha above 0 means open, and the other
// methods test just that. It shrinks to 0.9, the scale from which the next opening starts.
void SBFeedPostTableViewCell::closeCollaboratorsOverlay(double duration) {
  View::animate(duration, [this] {
    collaboratorsView_->setAlpha(0);
    collaboratorsView_->setTransform(scaled(0.9));
  });
}

// Works as a toggle: a call while the overlay is showing closes it and tracks nothing. The event
// is sent only on opening, and viewModel_ must be set by then.
void SBFeedPostTableViewCell::handleShowCollabViewMenu() {
  if (collaboratorsView_->alpha() > 0) {
    closeCollaboratorsOverlay(0.15);
    return;
  }
  QXAAnalytics::trackEvent(QStringLiteral("[SB]Viewed PostCollabers"),
                           QVariantMap{{QStringLiteral("postId"), viewModel_->postModel()->mediaPost()->id},
                                       {QStringLiteral("locationTouch"), QStringLiteral("PostHeader")}});
  // Opening overshoots: from 0.9 up to 1.05 while fading in, then back to full size, 0.15 seconds
  // each. The second half starts from the completion, and only if the cell still exists.
  collaboratorsView_->setTransform(scaled(0.9));
  View::animate(
      0.15,
      [this] {
        collaboratorsView_->setAlpha(1);
        collaboratorsView_->setTransform(scaled(1.05));
      },
      ifStillHere([this] { View::animate(0.15, [this] { collaboratorsView_->setTransform(QTransform()); }); }));
}

// Opens a pager on the tapped collaborator. An index outside the list is ignored, which covers a
// list that has become shorter than the rows on screen.
void SBFeedPostTableViewCell::collaboratorSelected(int index) {
  if (!viewModel_ || index < 0 || index >= collaborators_.size()) return;
  std::vector<std::shared_ptr<SBBaseViewModel>> users;
  // Every collaborator gets a view model, not just the chosen one, because the pager shows them
  // all. They are built in the order of collaborators_, so the index means the same person in both
  // lists.
  for (const auto& collaborator : collaborators_) {
    users.push_back(SBFeedUsersViewModel::makeRow(viewModel_->postModel()->collaboratorModel(*collaborator),
                                                  viewModel_->viewManager()));
  }
  auto pager = SBMediaPostCollaboratorsController::create(collaborators_, std::move(users));
  pager->setSelectedProfileIndex(index);
  viewModel_->viewManager()->pushViewController(std::move(pager));
  QXAAnalytics::trackEvent(QStringLiteral("[SB]Viewed PostCollabers"),
                           QVariantMap{{QStringLiteral("postId"), viewModel_->postModel()->mediaPost()->id}});
}

void SBFeedPostTableViewCell::shareOptionSelected(int option) {
  if (!viewModel_) return;
  // The "more" option runs as a signal and keeps the share button disabled until it ends; the
  // other options are handed to the view model with no such lock.
  if (option == moreShareOption) return subscribe(viewModel_->shareCommand(sharebutton_), sharebutton_);
  viewModel_->shareItemForOption(option);
  if (option != mailShareOption && option != messageShareOption) return;
  // A composer covers the video: the share overlay fades away under it.
  std::weak_ptr<View> overlay = mediaOptionsView_;
  // Both closures hold the overlay weakly and do not touch the cell, so they stay valid if the row
  // goes away in the meantime.
  View::animate(
      0.2,
      [overlay] {
        if (const auto view = overlay.lock()) view->setAlpha(0);
      },
      [overlay](bool) {
        if (const auto view = overlay.lock()) {
          // Hidden first, then alpha back to 1: the other way round the overlay could flash up
          // again. With alpha restored, whoever unhides it later finds it opaque.
          view->setHidden(true);
          view->setAlpha(1);
        }
      });
}

// Blocks touches on the sender for as long as the signal runs, so a second tap cannot start it
// again. The sender is enabled both on error and on completion; values in between are ignored.
// Delivery is moved to the main scheduler because the handlers touch a view.
void SBFeedPostTableViewCell::subscribe(const platform::reactive::Signal& signal, const std::shared_ptr<View>& sender) {
  sender->setUserInteractionEnabled(false);
  std::weak_ptr<View> weakSender = sender;
  const auto enable = [weakSender] {
    if (const auto view = weakSender.lock()) view->setUserInteractionEnabled(true);
  };
  signal.deliverOn(SBModelSchedulers::main()).subscribe({{}, [enable](const auto&) { enable(); }, enable});
}

// Uses up the request set by a tap. The flag is cleared even when a heart is already on screen, so
// a tap during the animation does not queue a second heart.
void SBFeedPostTableViewCell::animateLikeHeart() {
  if (requestedLike_ && !animatingHeart_) {
    popLargeImage(*likeLargeImageView_, QStringLiteral("LikedLarge"), animatingHeart_);
  }
  requestedLike_ = false;
}

// Runs one pop as a chain of steps: 0.2 seconds growing to 1.1, 0.22 settling to full size, 1
// second held, 0.2 shrinking and fading, about 1.62 in all. The view and the flag are captured by
// reference, so both must be members of this cell, never locals of the caller.
void SBFeedPostTableViewCell::popLargeImage(platform::ui::ImageView& view, const QString& imageName, bool& running) {
  running = true;
  view.setImage(sbImageNamed(imageName, QStringLiteral("png")).uprightBitmap());
  view.setHidden(false);
  view.setAlpha(0);
  view.setTransform(scaled(popScale));
  // The image view and the flag belong to this cell; each step checks it is still there.
  const auto step = [this](std::function<void()> work) { return ifStillHere(std::move(work)); };
  // The last step puts the view back to its resting state and drops the image. Only here does the
  // flag go false, so until then animateLikeHeart starts no new pop.
  const auto hide = step([&view, &running] {
    view.setHidden(true);
    view.setTransform(QTransform());
    view.setImage({});
    running = false;
  });
  const auto fade = step([&view, hide] {
    View::animate(
        0.2,
        [&view] {
          view.setAlpha(0);
          view.setTransform(scaled(popScale));
        },
        hide);
  });
  const auto settle = step([this, &view, fade, step] {
    View::animate(
        0.22, [&view] { view.setTransform(QTransform()); }, step([this, fade] {
          // The timer is kept in a member so that it outlives this closure. The true passed to
          // fade only fills the completion's parameter, which ifStillHere ignores.
          popHold_ = std::make_unique<SBTimer>();
          popHold_->scheduledTimerWithTimeInterval(1.0, false, [fade] { fade(true); });
        }));
  });
  View::animate(
      0.2,
      [&view] {
        view.setAlpha(1);
        view.setTransform(scaled(1.1));
      },
      settle);
}

// Brings the row in line with the player. The record turns only while a post with music plays, the
// marquee runs only during playback, and starting to play closes an open collaborators overlay so
// it does not cover the video. viewModel_ must be set.
void SBFeedPostTableViewCell::playerStateChanged(bool playing) {
  if (playing && viewModel_->hasMusic()) {
    playMusicIcon();
  } else {
    stopMusicIcon();
  }
  if (playing) {
    marqueeScrollLabel_->startMarqueeAnimation();
    if (collaboratorsView_->alpha() > 0) closeCollaboratorsOverlay(cellOverlayFade);
  } else {
    marqueeScrollLabel_->stopMarqueeAnimation();
  }
  handlePlayerPlayPause();
}

void SBFeedPostTableViewCell::checkShouldAutoPlay() {
  if (viewModel_ && viewModel_->mediaViewModel()->autoPlay()) player_->startToPlay();
}

void SBFeedPostTableViewCell::endDisplaying() {
  player_->endDisplaying();
  marqueeScrollLabel_->stopMarqueeAnimation();
  stopMusicIcon();
}

void SBFeedPostTableViewCell::playMusicIcon() {
  auto& record = musicButton_->layer();
  // Clearing first keeps a single rotation on the layer however often this is called.
  record.removeAllAnimations();
  record.addEndlessRotation(QStringLiteral("rotationAnimation"), 2 * M_PI, 5);
}

void SBFeedPostTableViewCell::stopMusicIcon() { musicButton_->layer().removeAllAnimations(); }

// The answer can arrive after the row has been given another post. The view model that asked is
// therefore kept and compared, and an answer for any other is dropped, as is one with no purchase
// info.
void SBFeedPostTableViewCell::showMusicPressed() {
  if (!viewModel_ || !viewModel_->needsMusicTag()) return;
  viewModel_->showTagMusic([cell = weak_from_this(), asked = viewModel_](const QVariant& tag) {
    const QVariantMap song = tag.toMap();
    const auto self = std::static_pointer_cast<SBFeedPostTableViewCell>(cell.lock());
    if (!self || self->viewModel_ != asked || !song.contains(QStringLiteral("songPurchaseInfo"))) return;
    QVariantMap purchase = song.value(QStringLiteral("songPurchaseInfo")).toMap();
    // The preview flag sits beside the purchase info, not inside it, so it is copied in; when it
    // is missing it becomes false.
    purchase.insert(QStringLiteral("isPreviewTrack"), song.value(QStringLiteral("isPreviewTrack")).toBool());
    self->updateMusicWithDictionary(purchase);
  });
}

// The record turns while the tag is being saved and stops on success or error, but only on a row
// that still shows the tagged post.
void SBFeedPostTableViewCell::updateMusicWithDictionary(const QVariantMap& song) {
  playMusicIcon();
  // The tag is saved even when the row shows another post by the time it is; only the
  // row that still shows the tagged post follows.
  const auto tagged = viewModel_;
  const auto shown = [cell = weak_from_this(), tagged] {
    const auto self = std::static_pointer_cast<SBFeedPostTableViewCell>(cell.lock());
    return self && self->viewModel_ == tagged ? self : nullptr;
  };
  tagged->updateTagMusicWithData(song)
      .deliverOn(SBModelSchedulers::main())
      .subscribe({
          [tagged, shown](const QVariant&) {
            // Must come before bindMusic, which then reads the new music from the view model. It
            // runs for the post even when no row shows it.
            tagged->updateTaggedMusic();
            if (const auto self = shown()) {
              self->bindMusic();
              self->applyAccessibilityOptions();
              self->stopMusicIcon();
            }
          },
          [shown](const platform::foundation::Error&) {
            if (const auto self = shown()) self->stopMusicIcon();
          },
          {},
      });
}

// Shows the share overlay while paused and the campaign bar while playing. Until the player is
// ready neither changes, and the share overlay stays hidden.
void SBFeedPostTableViewCell::handlePlayerPlayPause() {
  if (!player_->readyToDisplay()) {
    mediaOptionsView_->setHidden(true);
    return;
  }
  const bool playing = player_->isPlaying();
  if (!playing) {
    // Unhidden at alpha 0 so that the fade has something to start from.
    mediaOptionsView_->setHidden(false);
    mediaOptionsView_->setAlpha(0);
  }
  View::animate(
      cellOverlayFade,
      [this, playing] {
        mediaOptionsView_->setAlpha(playing ? 0 : 1);
        handleShowAdCampaign(playing);
      },
      ifStillHere([this] {
        // Asked again at the end: if the user paused during the 0.2 seconds, a newer fade is
        // bringing the overlay in and hiding it here would make it vanish.
        if (player_->isPlaying()) mediaOptionsView_->setHidden(true);
      }));
}

// Moves the bar between offset 0, shown, and campaignBarOut. Any call, even one that hides the
// bar, marks the campaign as handled and drops the pending timer, so the delayed highlight does
// not come after it.
void SBFeedPostTableViewCell::handleShowAdCampaign(bool show) {
  if (!viewModel_ || !viewModel_->hasAdCampaign()) return;
  didShowCampaign_ = true;
  campaignCheckTimer_.reset();
  const double bottom = show ? 0 : campaignBarOut;
  if (adCampaignBottom_ == bottom) return;
  // Stored before the animation because layoutMediaOverlays reads it inside the block to work out
  // the bar's new frame.
  adCampaignBottom_ = bottom;
  View::animate(cellOverlayFade, [this, show] {
    adCampaignView_->setAlpha(show ? 1 : 0);
    layoutMediaOverlays();
  });
}

// Starts the delayed appearance of the bar. It needs a campaign whose bar is still out, no timer
// already waiting, no earlier handling, and a hidden share overlay, since that overlay means the
// video is paused.
void SBFeedPostTableViewCell::checkShouldHighlightCampaign() {
  if (!viewModel_ || !viewModel_->hasAdCampaign() || adCampaignBottom_ >= 0 || campaignCheckTimer_ ||
      didShowCampaign_ || !mediaOptionsView_->isHidden()) {
    return;
  }
  campaignCheckTimer_ = std::make_unique<SBTimer>();
  campaignCheckTimer_->scheduledTimerWithTimeInterval(campaignDelay, false, [this] { handleShowAdCampaign(true); });
}

// Cancels a waiting highlight without setting didShowCampaign_, so a later check can start the
// delay anew.
void SBFeedPostTableViewCell::stopCheckShouldHighlightCampaign() {
  if (viewModel_ && viewModel_->hasAdCampaign()) campaignCheckTimer_.reset();
}

void SBFeedPostTableViewCell::adCampaignTapped() { handleShowAdCampaign(false); }

// The event is tracked only after the address has passed both checks and been opened; a refused
// address leaves no trace in the analytics.
void SBFeedPostTableViewCell::didPressAdCampaignButton() {
  if (!viewModel_ || !viewModel_->hasAdCampaign()) return;
  const QUrl address = viewModel_->adCampaignTakeToURL();
  auto& application = platform::ui::Application::shared();
  if (!isWebAddress(address) || !application.canOpenURL(address)) return;
  application.openURL(address);
  trackAdCampaign(QStringLiteral("[SB]AdCampaign Viewed"));
}

// A campaign without an ID is not tracked. The caller makes sure viewModel_ is set.
void SBFeedPostTableViewCell::trackAdCampaign(const QString& event) const {
  if (viewModel_->hasAdCampaign() && !viewModel_->adCampaignID().isEmpty()) {
    QXAAnalytics::trackEvent(event, viewModel_->adCampaignProperties());
  }
}
