// The render for a destination and the hand-off of the post to the service, the
// 1080p or 720p choice, the share connector's outcomes and the share funnel.
#include "studio/shareoptions/SBAppPostOptionsShareController.h"

#include "SonbrixKit/core/records/SBUploadContent.h"
#include "SonbrixKit/core/records/SBVideoContent.h"
#include "SonbrixKit/share/SBSharedResult.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/share/SBAppPostOptionsShareControllerDelegate.h"
#include "studio/share/SBAppShareConnect.h"
#include "studio/shareoptions/Logging.h"
#include "studio/shareoptions/SBAppPostOptionsShareView.h"
#include "studio/shareoptions/SBShareDestinations.h"
#include "studio/shareoptions/SBShareOptionProgressPanel.h"
#include "studio/shareoptions/SBShareOptionsText.h"

#include <QSaveFile>

#include <algorithm>

using platform::foundation::Error;
using platform::foundation::Localization::localizedString;
using namespace platform::ui;
using namespace SBShareOptionsText;
using namespace SBShareDestinations;

namespace {

// Renders the project for a destination, uploads the post or hands the local files on, and reports
// how each share ended. A render starts once the progress panel is up, and its reports drive the
// panel until progress reaches 1, the point where cancel, error and success are told apart.
// Success goes to the delegate as an upload when the grid works with posts, or straight to the
// caller's completion otherwise. The rendered URLs and the post link are kept, so a later choice
// can skip finished work. The render type, the cancel flag and the upload flag are shared by these
// callbacks, so each must be set before the step that reads it.
const QString fullHDFailure = QStringLiteral("1080p render failure");
const QString songPurchaseInfoKey = QStringLiteral("songPurchaseInfo");
const QString isPreviewTrackKey = QStringLiteral("isPreviewTrack");

// The song entry of the app data: the song's purchase record with its preview flag.
std::optional<QVariantMap> musicEntry(const QVariantMap& song) {
  const QVariant purchase = song.value(songPurchaseInfoKey);
  // A song without a purchase map gives no entry at all, so the callers leave the app data as it
  // was.
  if (purchase.typeId() != QMetaType::QVariantMap) return std::nullopt;
  QVariantMap entry = purchase.toMap();
  // The flag is taken from the song and replaces one in the purchase record. A song without the
  // flag counts as false.
  entry.insert(isPreviewTrackKey, song.value(isPreviewTrackKey).toBool());
  return entry;
}

bool writeJPEG(const QImage& image, const QUrl& file) {
  // QSaveFile writes to a temporary file and puts it in place on commit, so a failed encode does
  // not leave half a picture under the real name.
  QSaveFile out(file.toLocalFile());
  return out.open(QIODevice::WriteOnly) && image.save(&out, "JPEG", 90) && out.commit();
}
}  // namespace

double SBAppPostOptionsShareController::displayedRenderProgress(int renderType, double x) {
  if (renderType != FullHDRender) return x;
  // The second stage of a 1080p render takes over where the first one ended, at 0.5. A report of
  // 0.1 still shows 0.5, 0.4 shows 0.8, and from 0.5 on the bar is full. A one-stage render shows
  // its progress unchanged.
  return std::min(std::max(2 * x, 0.5), 1.0);
}

// The 1080p stage fills the first half of the bar: a report of 0.6 shows 0.3, and the finished
// stage shows 0.5.
double SBAppPostOptionsShareController::displayedFirstStageProgress(double x) { return x * 0.5; }

// ---------------------------------------------------------------------------------
// The funnel.

void SBAppPostOptionsShareController::trackShareFunnel(const QString& destination, const QString& success,
                                                       const QString& error) const {
  tracker_.trackShareFunnelWithDestination(destination, success, error);
}

void SBAppPostOptionsShareController::trackShareCount() const { SBShareFunnelTracker::trackShareCount(); }

void SBAppPostOptionsShareController::trackTapRenderForDestination(int64_t shareType) const {
  const QString name = menuDisplayString(shareType);
  // A share type without a menu name sends no event, rather than one with an empty option.
  if (name.isEmpty()) return;
  SBAppAnalytics::sharedInstance().track(QStringLiteral("ShareRenderOption"), {{QStringLiteral("MenuOption"), name}});
}

void SBAppPostOptionsShareController::trackTapCancelRenderForDestination(int64_t shareType) const {
  const QString name = menuDisplayString(shareType);
  if (name.isEmpty()) return;
  SBAppAnalytics::sharedInstance().track(QStringLiteral("ShareRenderCancel"), {{QStringLiteral("MenuOption"), name}});
}

// ---------------------------------------------------------------------------------
// The app data of a post.

// The push token is the device's own address for notifications: it never rides on a
// post, where every viewer of the post could read it.
QVariantMap SBAppPostOptionsShareController::getDictionaryForUpload() const {
  QVariantMap data = renderedMetaData_;
  const auto& settings = SBVocalyneSettings::sharedSettings();
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  const QString musicKey = QStringLiteral("sonbrixmusic");
  // The order of these three steps sets which song wins, since each insert replaces the one
  // before. The recorded song comes first, a tagged song overrides it, and the project's own song
  // overrides both, but is looked at only when music does not play on record.
  if (settings.musicPlayOnRecord()) {
    if (const auto entry = musicEntry(settings.musicAttributes())) data.insert(musicKey, *entry);
  }
  if (const auto entry = musicEntry(musicTaggedDictionary_)) data.insert(musicKey, *entry);
  if (project && !settings.musicPlayOnRecord()) {
    if (const auto entry = musicEntry(project->sonbrixmusic().value(QStringLiteral("metadata")).toMap())) {
      data.insert(musicKey, *entry);
    }
  }
  if (project) {
    const QVariantMap collaboration = project->collaborationMeta();
    const QString original = QStringLiteral("originalPostId");
    const QString initial = QStringLiteral("initialPostId");
    if (collaboration.contains(original)) {
      // The first post of a chain is carried on. With an originalPostId of A and no initialPostId,
      // the post gets A as its initial id; once an initialPostId is there, it is kept and A is not
      // used for it.
      data.insert(initial, collaboration.value(collaboration.contains(initial) ? initial : original));
    }
  }
  return data;
}

void SBAppPostOptionsShareController::fillVideoContent(const QVariantMap& loudness) {
  if (!videoContent_) return;
  SBVideoContent& content = *videoContent_;
  content.videoUrl = renderedDocumentVideoURL_;
  content.videoContentType = QStringLiteral("video/mp4");
  content.thumbnailUrl = renderedDocumentThumbURL_;
  content.thumbnailContentType = QStringLiteral("image/jpeg");
  // The app data starts from renderedMetaData_, so the content has to be filled after the render
  // has stored its metadata and URLs.
  content.appData = getDictionaryForUpload();
  content.replayGain = loudness;
  content.setCategoryID(8);
  content.hideSonbrixChannels = true;
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  // Without a working project the ratio is sent as 0.
  content.aspectRatio = project ? project->aspectRatio() : 0;
  content.appdataContent = SBUploadContent::from(renderedDocumentAudioURL_, QStringLiteral("application/octet-stream"));
}

// ---------------------------------------------------------------------------------
// The render.

void SBAppPostOptionsShareController::hideProgress(Completion then) {
  mainShareView_->showShareProgressView(false, [then = std::move(then)](bool) {
    if (then) then();
  });
}

void SBAppPostOptionsShareController::renderVideoForDestination(int64_t destination, Completion completion) {
  // Cleared for every new render. A flag left over from an earlier cancel would end this one as
  // cancelled at its last report.
  didPressCancel_ = false;
  if (const auto delegate = shareDelegate()) delegate->sbAppPostOptionsShareControllerDidBeginRendering(*this);
  trackTapRenderForDestination(destination);
  SBShareOptionProgressPanel& progress = mainShareView().shareProgressView();
  progress.titleLabel().setText(localized("Rendering..."));
  progress.progressLabel().setAccessibilityLabel(localized("Rendering"));
  progress.setProgress(0);
  const auto self = weakSelf();
  // The render waits until the panel has finished appearing, and is dropped if the grid has gone
  // by then.
  mainShareView_->showShareProgressView(true, [self, destination, completion = std::move(completion)](bool) {
    if (const auto grid = self.lock()) grid->startShareVideoRender(destination, completion);
  });
}

void SBAppPostOptionsShareController::startShareVideoRender(int64_t destination, Completion completion) {
  SBShareOptionProgressPanel& progress = mainShareView_->shareProgressView();
  platform::foundation::NotificationCenter::defaultCenter().post(accessibilityLayoutChangedNotification,
                                                                 &progress.progressLabel());
  const QUrl video = shareFolderFile(shareVideoFileName);
  const QUrl audioData = shareFolderFile(shareAudioDataFileName);
  const auto view = vocalyneVideoView_.lock();
  if (!view) {
    qCWarning(lcShareOptions) << "no composition view to render from";
    return renderDidFail(menuDisplayString(Sonbrix), QStringLiteral("No project to render"));
  }
  // The destinations stay locked while the render runs. Success, cancel and failure each unlock
  // them again, so a new way out of the render has to do the same.
  optionCollectionView().setUserInteractionEnabled(false);
  const auto self = weakSelf();
  // The post goes to the delegate of the moment the render began.
  const auto delegate = shareDelegate_;
  // One handler serves both paths: the single render at 720p and the second stage after a 1080p
  // render.
  auto shareVideoReport = [self, destination, completion, delegate](
                              const QImage& poster, const std::optional<QVariantMap>& metadata,
                              const std::optional<QVariantMap>& loudness, const std::optional<Error>& error,
                              double progress) {
    if (const auto grid = self.lock()) {
      grid->shareVideoRenderDidReport(destination, completion, delegate, poster, metadata, loudness, error, progress);
    }
  };
  if (renderType_ != FullHDRender) return view->renderVideoToURL(video, std::nullopt, audioData, shareVideoReport);

  // Forgotten before the new render starts, so a cancelled or failed first stage leaves no old URL
  // for handleRenderActionOption to take as finished.
  renderedDocument1080VideoURL_.clear();
  const QUrl fullHD = shareFolderFile(fullHDFileName);
  view->render1080pVideoAtURL(fullHD, [self, destination, fullHD, video, audioData, shareVideoReport](
                                          const std::optional<Error>& error, double x) {
    const auto grid = self.lock();
    if (!grid) return;
    grid->mainShareView_->shareProgressView().setProgress(displayedFirstStageProgress(x));
    // Progress of 1 marks the end of the stage, whether it worked or not. Cancel is tested before
    // the error, so a render stopped by the user does not bring up the failure alert.
    if (x < 1) return;
    if (grid->didPressCancel_) return grid->endRenderAfterCancel(destination);
    if (error) {
      qCWarning(lcShareOptions) << "the 1080p render failed:" << error->description();
      grid->trackShareFunnel(menuDisplayString(destination == YouTube ? YouTube : CameraRoll), no, fullHDFailure);
      // The funnel entry was just written with its own destination and reason, so renderDidFail
      // gets an empty name and adds no second one.
      return grid->renderDidFail({}, {});
    }
    // Stored before the second stage begins, so the 1080p file stays known even if that stage
    // fails.
    grid->renderedDocument1080VideoURL_ = fullHD;
    const auto view = grid->vocalyneVideoView_.lock();
    if (!view) return grid->renderDidFail({}, {});
    // The second stage is given the finished 1080p file and writes the share video and the audio
    // data that the post needs.
    view->renderVideoToURL(video, fullHD, audioData, shareVideoReport);
  });
}

void SBAppPostOptionsShareController::shareVideoRenderDidReport(
    int64_t destination, const Completion& completion,
    const std::weak_ptr<SBAppPostOptionsShareControllerDelegate>& uploader, const QImage& poster,
    const std::optional<QVariantMap>& metadata, const std::optional<QVariantMap>& loudness,
    const std::optional<Error>& error, double x) {
  const double shown = displayedRenderProgress(renderType_, x);
  SBShareOptionProgressPanel& progress = mainShareView_->shareProgressView();
  progress.setProgress(shown);
  // The spoken value follows the bar, not the raw report: in a 1080p render a report of 0.375 is
  // shown as 0.75 and read as 75%.
  progress.progressLabel().setAccessibilityLabel(QStringLiteral("%1%").arg(int(shown * 100)));
  if (x < 1) return;
  // Nothing below runs for a cancelled render, so the stored URLs and metadata still belong to the
  // last one that finished.
  if (didPressCancel_) return endRenderAfterCancel(destination);
  // A render without a poster counts as failed even when it reports no error, since the post needs
  // a thumbnail.
  if (error || poster.isNull()) {
    const QString reason = error ? error->description() : QStringLiteral("The render made no picture");
    qCWarning(lcShareOptions) << "the share render failed:" << reason;
    // In the mode without an upload there is no post to count, so the empty name keeps the failure
    // out of the funnel.
    return renderDidFail(handleNonSignedInShare_ ? QString() : menuDisplayString(Sonbrix), reason);
  }
  const QUrl thumb = shareFolderFile(shareThumbFileName);
  if (!writeJPEG(poster, thumb)) qCWarning(lcShareOptions) << "could not write the share thumbnail" << thumb;
  renderedDocumentVideoURL_ = shareFolderFile(shareVideoFileName);
  renderedDocumentThumbURL_ = thumb;
  renderedDocumentAudioURL_ = shareFolderFile(shareAudioDataFileName);
  renderedMetaData_ = metadata.value_or(QVariantMap());
  optionCollectionView().setUserInteractionEnabled(true);
  if (!handleNonSignedInShare_) {
    // The delegate is the one held since the render began. If it has gone, the panel closes and
    // the completion does not run.
    if (const auto delegate = uploader.lock())
      return handOffUpload(delegate, loudness.value_or(QVariantMap()), completion);
    return hideProgress({});
  }
  const auto self = weakSelf();
  // The panel is hidden and reset before the completion runs, so whatever the completion shows
  // next does not start under it.
  hideProgress([self, completion] {
    const auto grid = self.lock();
    if (!grid) return;
    grid->mainShareView_->shareProgressView().setProgress(0);
    grid->mainShareView_->shareProgressView().titleLabel().setText({});
    completion();
  });
}

void SBAppPostOptionsShareController::renderDidFail(const QString& destination, const QString& reason) {
  // An empty destination means there is nothing to track, or that the caller has tracked it
  // already.
  if (!destination.isEmpty()) trackShareFunnel(destination, no, reason);
  if (const auto delegate = shareDelegate()) delegate->sbAppPostOptionsShareControllerDidHaveErrorRendering(*this);
  optionCollectionView().setUserInteractionEnabled(true);
  const auto self = weakSelf();
  // The alert waits for the panel to disappear, so the two are not on screen together.
  hideProgress([self] {
    const auto grid = self.lock();
    if (!grid) return;
    grid->showAlertControllerOKWithTitle(localized("Share"), localized("Could not render video, please try again"));
  });
}

void SBAppPostOptionsShareController::endRenderAfterCancel(int64_t destination) {
  // A cancel ends quietly, with no alert and no failure in the funnel. The layout notification
  // names no element, as the panel that had the focus is gone.
  hideProgress([] {
    platform::foundation::NotificationCenter::defaultCenter().post(accessibilityLayoutChangedNotification, nullptr);
  });
  trackTapCancelRenderForDestination(destination);
  optionCollectionView().setUserInteractionEnabled(true);
}

void SBAppPostOptionsShareController::handOffUpload(
    const std::shared_ptr<SBAppPostOptionsShareControllerDelegate>& delegate, const QVariantMap& loudness,
    Completion completion) {
  fillVideoContent(loudness);
  // Raised before the delegate is called, so that a report or a cancel arriving early already
  // finds the upload marked as running.
  uploadingSonbrixPost_ = true;
  const auto self = weakSelf();
  delegate->sbAppPostOptionsShareControllerHandleUploadWithCompletion(
      *this, [self, completion](const QString& status, const std::shared_ptr<SBSharedResult>& result, double x) {
        if (const auto grid = self.lock()) grid->uploadDidReport(status, result, x, completion);
      });
}

void SBAppPostOptionsShareController::uploadDidReport(const QString& status,
                                                      const std::shared_ptr<SBSharedResult>& result, double x,
                                                      const Completion& completion) {
  SBShareOptionProgressPanel& progress = mainShareView_->shareProgressView();
  progress.setProgress(x);
  progress.titleLabel().setText(status);
  // As with the render, progress of 1 ends the upload. Until then only the bar and its title
  // change.
  if (x < 1) return;
  uploadingSonbrixPost_ = false;
  // A failed upload is the delegate's to report; the grid only gives its destinations back.
  if (!result || result->wasCanceled) return hideProgress({});
  if (const auto project = SBVocalyneAsset::workingVocalyneAsset()) project->setSonbrixURL(result->pageUrl);
  // From here on handleRenderActionOption finds a post and neither renders nor uploads it again.
  renderedUploadLinkURL_ = result->pageUrl;
  renderedPostID_ = result->postId;
  trackShareFunnel(menuDisplayString(Sonbrix), yes);
  const auto self = weakSelf();
  hideProgress([self, completion] {
    const auto grid = self.lock();
    if (!grid) return;
    grid->mainShareView_->shareProgressView().setProgress(0);
    grid->mainShareView_->shareProgressView().titleLabel().setText({});
    if (completion) completion();
  });
}

void SBAppPostOptionsShareController::didPressCancelRender() {
  // Further presses are ignored until the next render clears the flag.
  if (didPressCancel_) return;
  didPressCancel_ = true;
  mainShareView().shareProgressView().titleLabel().setText(localized("Canceling..."));
  if (const auto view = vocalyneVideoView_.lock()) view->cancelRenderVideo();
  if (const auto delegate = shareDelegate()) delegate->sbAppPostOptionsShareControllerDidCancelRendering(*this);
  // During a render the panel stays up with its new title until the last report arrives, and
  // endRenderAfterCancel then closes it. During an upload that last render report has already
  // come, so the panel is closed here.
  if (!uploadingSonbrixPost_) return;
  uploadingSonbrixPost_ = false;
  hideProgress({});
}

void SBAppPostOptionsShareController::didPressCancelAudioRender() { audioOffer_->didPressCancelAudioRender(); }

// ---------------------------------------------------------------------------------
// 1080p or 720p.

void SBAppPostOptionsShareController::presentRenderOptionsFromFrame(const QRectF& frame) {
  auto sheet = AlertController::make({}, localized("MP4 File"), AlertController::Style::ActionSheet);
  const auto self = weakSelf();
  const auto choose = [self](int type) {
    return [self, type](AlertAction&) {
      const auto grid = self.lock();
      if (!grid) return;
      // The choice is stored in the grid because the progress display and the later steps read it
      // there. Cancel has no handler and leaves the earlier choice in place.
      grid->renderType_ = type;
      grid->handleRenderActionOption();
    };
  };
  sheet->addAction(AlertAction::make(localized("1080p Video"), AlertAction::Style::Default, choose(FullHDRender)));
  sheet->addAction(AlertAction::make(localized("720p Video"), AlertAction::Style::Default, choose(OneStageRender)));
  sheet->addAction(AlertAction::make(localized("Cancel"), AlertAction::Style::Cancel));
  if (isTablet()) {
    sheet->setModalPresentationStyle(ModalPresentationStyle::Popover);
    // A popover needs an anchor. The frame is given in the collection's coordinates and has to be
    // converted to those of the share view it is attached to.
    sheet->popoverAnchor() = {mainShareView_, optionCollectionView().convertRect(frame, mainShareView_.get())};
  }
  present(sheet, true);
}

void SBAppPostOptionsShareController::handleRenderActionOption() {
  const auto self = weakSelf();
  // The destination is read when this runs, after any render, and not when the quality was chosen.
  const auto handOn = [self] {
    const auto grid = self.lock();
    if (!grid) return;
    if (grid->currentSharingType_ != YouTube) return grid->handleSaveToCameraRoll();
    grid->handleYouTubeShare();
  };
  // What counts as finished depends on the mode. With an upload it is the post's link, whatever
  // the quality. Without one it is the local file of the chosen quality, so picking 1080p after a
  // 720p render finds nothing and renders again.
  const QUrl existing = !handleNonSignedInShare_      ? renderedUploadLinkURL_
                        : renderType_ == FullHDRender ? renderedDocument1080VideoURL_
                                                      : renderedDocumentVideoURL_;
  if (existing.isEmpty()) return renderVideoForDestination(CameraRoll, handOn);
  // Reached only when a post exists, because in the other mode an empty 1080p URL has already led
  // to a full render above.
  if (renderType_ == FullHDRender && renderedDocument1080VideoURL_.isEmpty()) return render1080pOnly();
  handOn();
}

// The post exists but its 1080p file does not: only that file is rendered.
void SBAppPostOptionsShareController::render1080pOnly() {
  renderedDocument1080VideoURL_.clear();
  optionCollectionView().setUserInteractionEnabled(false);
  SBShareOptionProgressPanel& progress = mainShareView_->shareProgressView();
  progress.titleLabel().setText(localized("Rendering..."));
  progress.setProgress(0);
  didPressCancel_ = false;
  const auto self = weakSelf();
  mainShareView_->showShareProgressView(true, [self](bool) {
    const auto grid = self.lock();
    const auto view = grid ? grid->vocalyneVideoView_.lock() : nullptr;
    if (!view) return;
    const QUrl fullHD = shareFolderFile(fullHDFileName);
    view->render1080pVideoAtURL(fullHD, [self, fullHD](const std::optional<Error>& error, double x) {
      const auto grid = self.lock();
      if (!grid) return;
      // There is no second stage here, so the bar shows the plain progress: 0.5 is half the bar,
      // where the two-stage render would show 0.25.
      grid->mainShareView_->shareProgressView().setProgress(x);
      if (x < 1) return;
      grid->optionCollectionView().setUserInteractionEnabled(true);
      if (grid->didPressCancel_) return grid->endRenderAfterCancel(grid->currentSharingType_);
      if (error) {
        grid->trackShareFunnel(menuDisplayString(grid->currentSharingType_ == YouTube ? YouTube : CameraRoll), no,
                               fullHDFailure);
        return grid->renderDidFail({}, {});
      }
      grid->renderedDocument1080VideoURL_ = fullHD;
      // YouTube is given the new file directly, while the camera roll path is called without a
      // URL, so the file has to be stored first.
      if (grid->currentSharingType_ == YouTube) return grid->handleYouTubeShareWithURL(fullHD);
      grid->handleSaveToCameraRoll();
    });
  });
}

// ---------------------------------------------------------------------------------
// The share connector's outcomes.

void SBAppPostOptionsShareController::didFinishSharingWithSBShareConnect(SBAppShareConnect&, int64_t shareType) {
  // These three are done once their page is open, so they are tracked at once and no sheet is
  // dismissed.
  if (shareType == Twitter || shareType == Facebook || shareType == Messenger) {
    mainShareView().showShareCheckMarkView(localized("Page opened"));
    trackShareFunnel(menuDisplayString(shareType), yes);
    return trackShareCount();
  }
  // Instagram and the camera roll are left out of the funnel and the count here, though their
  // sheet is still dismissed below. A type outside the known names is tracked as UNKNOWN.
  const bool reported = shareType != Instagram && shareType != CameraRoll;
  if (reported) {
    const QString name = shareType == YouTube || shareType == Email || shareType == SMS ? menuDisplayString(shareType)
                                                                                        : QStringLiteral("UNKNOWN");
    trackShareFunnel(name, yes);
    trackShareCount();
  }
  if (!sheetOverGrid()) return;
  const auto self = weakSelf();
  // The check mark and the outcome belong to the grid, so they wait until the sheet that covers it
  // has gone.
  dismiss(true, [self, shareType] {
    const auto grid = self.lock();
    if (!grid) return;
    // Only an upload reaches a service; a mail or a message is handed to the desktop's program.
    if (shareType == Email) {
      grid->mainShareView_->showShareCheckMarkView(localized("Mail opened"));
      return grid->showDirectVideoOutcome(localized("Your video is in a new mail"));
    }
    if (shareType == SMS) {
      grid->mainShareView_->showShareCheckMarkView(localized("Message opened"));
      return grid->showDirectVideoOutcome(localized("Your video is in a new message"));
    }
    grid->mainShareView_->showShareCheckMarkView(localized(shareType == YouTube ? "Shared" : "Saved"));
    // YouTube brings out the audio offer without an outcome text, unlike mail and messages. The
    // other types end with the check mark.
    if (shareType == YouTube) grid->computeLayoutForShareViewDirectVideo();
  });
}

void SBAppPostOptionsShareController::didCancelSharingWithSBShareConnect(SBAppShareConnect&, int64_t shareType) {
  // A cancel is not tracked. It only takes the sheet away, and only if one is over the grid.
  if (shareType == Twitter || !sheetOverGrid()) return;
  dismiss(true);
}

void SBAppPostOptionsShareController::didFailSharingWithSBShareConnect(SBAppShareConnect&, int64_t shareType,
                                                                       const Error& error) {
  if (shareType != Twitter && sheetOverGrid()) dismiss(true);
  // For these two the sheet is closed, but no failure is tracked or shown from here.
  if (shareType == Instagram || shareType == CameraRoll) return;
  const QString name = shareType == Twitter || shareType == Facebook || shareType == Messenger ||
                               shareType == YouTube || shareType == Email || shareType == SMS
                           ? menuDisplayString(shareType)
                           : QStringLiteral("UNKNOWN");
  trackShareFunnel(name, no, error.description());
  showAlertControllerOKWithTitle(localized("Share"), error.description());
}
