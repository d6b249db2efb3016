// What each destination does once its file or the post's link is ready: saves to
// the photo library and opens the app, links handed to apps and share pages, mail,
// messages and the share sheet; and the video file made for the social apps.
#include "studio/shareoptions/SBAppPostOptionsShareController.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/controllers/ActivityViewController.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/DesktopSharing.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/project/SBSavedVideoName.h"
#include "studio/share/SBAppShareConnect.h"
#include "studio/shareoptions/Logging.h"
#include "studio/shareoptions/SBAppPostOptionsShareView.h"
#include "studio/shareoptions/SBAppPostShareAudioFileView.h"
#include "studio/shareoptions/SBShareDestinations.h"
#include "studio/shareoptions/SBShareExports.h"
#include "studio/shareoptions/SBShareLinks.h"
#include "studio/shareoptions/SBShareOptionProgressPanel.h"
#include "studio/shareoptions/SBShareOptionsText.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

using platform::foundation::Error;
using platform::foundation::Localization::localizedString;
using namespace platform::ui;
using namespace SBShareOptionsText;
using namespace SBShareDestinations;

namespace {

// Link mails use this subject as it is; mails with the video attached add an exclamation mark,
// giving "Vocalyne App!".
const QString mailSubject = QStringLiteral("Vocalyne App");
// The name the receiver sees on a mail or message attachment, whatever the render is called in the
// share folder.
const QString attachmentName = QStringLiteral("VocalyneVideo.mp4");
// Clipboard format for the Reels video. The hand-off writes it and the delayed clearing looks for
// it, so both have to use this one constant.
const QString reelsVideoFormat = QStringLiteral("com.facebook.sharedSticker.backgroundVideo");
// How long the Reels hand-off leaves the video on the clipboard.
constexpr double reelsClipboardSeconds = 480;

Application& application() { return Application::shared(); }

// A link as the value of a URL's query or path: every character a URL does not allow
// there is escaped, so the link's own "&", "?" and "#" stay part of the text.
QString escapedLink(const QUrl& link) { return QString::fromLatin1(QUrl::toPercentEncoding(link.toString())); }
}  // namespace

// ---------------------------------------------------------------------------------
// The saving overlay: the cancel button hidden and touches ignored until the save ends.

void SBAppPostOptionsShareController::beginSavingOverlay(Completion shown) {
  SBShareOptionProgressPanel& progress = mainShareView().shareProgressView();
  progress.cancelButton().setHidden(true);
  // Paired with the end in endSavingOverlay. A path that starts here has to reach that method on
  // failure too, or the screen goes on ignoring touches.
  application().beginIgnoringInteractionEvents();
  progress.titleLabel().setText(localized("Saving Video..."));
  // The caller's work waits in `shown`, so a long render or save starts with the overlay already
  // up.
  mainShareView_->showShareProgressView(true, [shown = std::move(shown)](bool) { shown(); });
}

// Closes the overlay for success and failure alike. `hidden` may be empty; it runs after
// hideProgress reports back and only while the grid still lives, which is why callers present
// their alerts and notices from it.
void SBAppPostOptionsShareController::endSavingOverlay(Completion hidden) {
  SBShareOptionProgressPanel& progress = mainShareView_->shareProgressView();
  progress.stopAnimating();
  // Ends the ignoring only when it is in force, so a call that no begin preceded does not end it
  // once too often.
  if (application().isIgnoringInteractionEvents()) application().endIgnoringInteractionEvents();
  const auto self = weakSelf();
  hideProgress([self, hidden = std::move(hidden)] {
    const auto grid = self.lock();
    if (!grid) return;
    // The cancel button comes back once the overlay is out of sight, ready for the next render
    // that can be cancelled.
    grid->mainShareView_->shareProgressView().cancelButton().setHidden(false);
    if (hidden) hidden();
  });
}

// Renders the social-network file from the share video once per grid; `then` gets it.
void SBAppPostOptionsShareController::renderSocialFile(const QString& fileName, const QString& failureDestination,
                                                       std::function<void(QUrl)> then) {
  // The first file made serves every later call, whatever `fileName` asks for. After an Instagram
  // render, a Reels share gets SBVocalyneVideoIGUpload.mp4 and SBVocalyneVideoReelsUpload.mp4 is
  // not made.
  if (!renderedDirectUploadLinkURL_.isEmpty()) return then(renderedDirectUploadLinkURL_);
  const auto view = vocalyneVideoView_.lock();
  const QUrl target = shareFolderFile(fileName);
  const auto self = weakSelf();
  // The one way out for a failed render: it reports the reason to the funnel, takes the overlay
  // down and then shows the alert. `then` is not run, so callers need no error branch of their
  // own.
  const auto failed = [self, failureDestination](const QString& reason) {
    const auto grid = self.lock();
    if (!grid) return;
    grid->trackShareFunnel(failureDestination, no, reason);
    grid->endSavingOverlay([self] {
      if (const auto grid = self.lock()) {
        grid->showAlertControllerOKWithTitle(localized("Share"), localized("Could not render video, please try again"));
      }
    });
  };
  // The project's view is held weakly and may be gone. Leaving through `failed` also takes down
  // the overlay the caller put up.
  if (!view) return failed(QStringLiteral("No project to render"));
  view->renderIGVideoAtURL(target, renderedDocumentVideoURL_,
                           [self, target, then, failed](const QImage&, const std::optional<Error>& error, double x) {
                             // Called repeatedly during the render. With reports of 0.3, 0.8 and
                             // 1, the first two just move the bar and the third finishes. The
                             // error is looked at only in a report that has reached 1, so the
                             // renderer has to deliver a failure with that value.
                             const auto grid = self.lock();
                             if (!grid) return;
                             grid->mainShareView_->shareProgressView().setProgress(x);
                             if (x < 1) return;
                             if (error) return failed(error->description());
                             // Kept only after a render without error, so a failed one is tried
                             // again at the next choice.
                             grid->renderedDirectUploadLinkURL_ = target;
                             then(target);
                           });
}

// Saves `video` to the photo library and tells `then` how it went. The overlay is still up and
// touches still ignored when `then` runs: the caller has to call endSavingOverlay, whether the
// save worked or not.
void SBAppPostOptionsShareController::saveToLibrary(const QUrl& video,
                                                    std::function<void(bool saved, QString identifier)> then) {
  SBShareOptionProgressPanel& progress = mainShareView_->shareProgressView();
  progress.startAnimating();
  progress.titleLabel().setText(localized("Saving Video..."));
  progress.cancelButton().setHidden(true);
  // The caller has often begun this already, in beginSavingOverlay or renderChosenVideoFile. The
  // check keeps a single begin for the single end in endSavingOverlay.
  if (!application().isIgnoringInteractionEvents()) application().beginIgnoringInteractionEvents();
  const auto self = weakSelf();
  SBAppShareConnect::sharedSocialManager().sharePhotosLibrarySaveVideoWithType(
      CameraRoll, video,
      [self, then](bool saved, const QString& identifier, const QUrl&) {
        // A save without an identifier counts as failed, because callers build on it: Instagram's
        // link carries it, and others show the folder taken from it. `then` is dropped if the grid
        // has gone.
        if (self.lock()) then(saved && !identifier.isEmpty(), identifier);
      },
      std::static_pointer_cast<SBAppShareConnectDelegate>(self.lock()), SBSavedVideoName::forWorkingProject());
}

// A message with a single OK button. Callers put the opening of the other app in `ok`, so the
// person has read what to do there before the screen changes; `ok` may be empty.
void SBAppPostOptionsShareController::presentNotice(const QString& title, const QString& message, Completion ok) {
  auto alert = AlertController::make(title, message, AlertController::Style::Alert);
  alert->addAction(AlertAction::make(localized("OK"), AlertAction::Style::Cancel, [ok = std::move(ok)](AlertAction&) {
    if (ok) ok();
  }));
  present(alert, true);
}

// ---------------------------------------------------------------------------------
// A destination without its app: its web page.

void SBAppPostOptionsShareController::handOffToWebPage(const QUrl& file, const QString& note) {
  // Empty for a destination without an upload page. `exported` then stays empty too, and the
  // hand-off ends in the alert below.
  const auto upload = SBShareLinks::webUpload(currentSharingType_);
  // The copy in the exports folder is named after the project and the page: a project name "Song"
  // and a page name "X" give "Song (X)".
  const QUrl exported =
      upload ? SBShareExports::exportCopy(
                   file, QStringLiteral("%1 (%2)").arg(SBSavedVideoName::forWorkingProject(), upload->name))
             : QUrl();
  // Read now rather than in the callbacks below, so the report keeps this destination even if the
  // current one changes while the overlay fades.
  const QString reported = menuDisplayString(currentSharingType_);
  const auto self = weakSelf();
  endSavingOverlay([self, upload, exported, reported, note] {
    const auto grid = self.lock();
    if (!grid) return;
    // Covers both a failed copy and a destination without a page. Past this point `upload` is
    // known to hold a value, which the code below relies on when it reads the page and its name.
    if (exported.isEmpty()) {
      grid->trackShareFunnel(reported, no, QStringLiteral("The video was not copied to the exports folder"));
      return grid->showAlertControllerOKWithTitle(localized("Share"),
                                                  localized("Your video could not be saved, please try again"));
    }
    // The share counts from the moment the copy exists, before the page is opened, so it is
    // counted even where no browser comes up.
    grid->trackShareFunnel(reported, yes);
    grid->trackShareCount();
    application().openURL(upload->page, [self, upload, exported, note](bool opened) {
      const auto grid = self.lock();
      if (!grid) return;
      const QString folder = SBShareExports::shownFolder();
      // Without a browser nothing opened: the page's address is given instead.
      QString message = opened ? localized("Saved in %1 as \"%2\". Upload it on the %3 page that opened.")
                                     .arg(folder, exported.fileName(), upload->name)
                               : localized("Saved in %1 as \"%2\". No web page could be opened: upload it at %3")
                                     .arg(folder, exported.fileName(), upload->page.toString());
      // The note follows the message as one more sentence, such as Instagram's remark that the
      // caption is on the clipboard.
      if (!note.isEmpty()) message += QLatin1Char(' ') + note;
      auto notice = AlertController::make(upload->name, message, AlertController::Style::Alert);
      notice->addAction(
          AlertAction::make(localized("Show in Folder"), AlertAction::Style::Default, [self, exported](AlertAction&) {
            // Showing the folder does not need the grid; only the fallback alert does. That alert
            // gives the file's full path in the system's own notation, so the person can still
            // find it by hand.
            if (application().revealFile(exported)) return;
            if (const auto grid = self.lock())
              grid->showAlertControllerOKWithTitle(localized("Show in Folder"),
                                                   localized("No file manager could be opened. Your video is at %1")
                                                       .arg(QDir::toNativeSeparators(exported.toLocalFile())));
          }));
      notice->addAction(AlertAction::make(localized("OK"), AlertAction::Style::Cancel));
      grid->present(notice, true);
      grid->showDirectVideoOutcome(localized("Saved to %1").arg(folder));
    });
  });
}

// ---------------------------------------------------------------------------------
// Save and open the app.

void SBAppPostOptionsShareController::copyCaptionToClipboard() const {
  // Replaces whatever the clipboard held, so the Instagram hand-offs call it only when there is a
  // caption to paste.
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(captionPostString_);
}

// Runs as a chain: overlay, social file, library save, notice, and the app once OK is pressed. A
// machine without the app leaves the chain after the render and goes to the web page. The grid may
// close between any two steps, so every callback locks it again.
void SBAppPostOptionsShareController::handleInstagramShare() {
  const auto self = weakSelf();
  beginSavingOverlay([self] {
    const auto grid = self.lock();
    if (!grid) return;
    grid->renderSocialFile(socialFileName, menuDisplayString(Instagram), [self](const QUrl& file) {
      const auto grid = self.lock();
      if (!grid) return;
      if (!grid->hasAppFor(Instagram)) {
        // The caption goes along for a signed-in user who wrote one. Otherwise the clipboard is
        // left alone and the note stays empty.
        const bool withCaption = !grid->handleNonSignedInShare_ && !grid->captionPostString_.isEmpty();
        if (withCaption) grid->copyCaptionToClipboard();
        // No endSavingOverlay is needed on this branch: handOffToWebPage takes the overlay down
        // itself.
        return grid->handOffToWebPage(
            file, withCaption ? localized("The caption is on the clipboard, ready to paste.") : QString());
      }
      grid->saveToLibrary(file, [self](bool saved, const QString& identifier) {
        const auto grid = self.lock();
        if (!grid) return;
        // The outcome is decided here but shown after the overlay has gone, since both the alert
        // and the notice are presented over the grid.
        grid->endSavingOverlay([self, saved, identifier] {
          const auto grid = self.lock();
          if (!grid) return;
          if (!saved) {
            return grid->showAlertControllerOKWithTitle(localized("Share"),
                                                        localized("Your video could not be saved, please try again"));
          }
          // The notice says the caption is on the clipboard: it is put there first.
          const bool withCaption = !grid->handleNonSignedInShare_ && !grid->captionPostString_.isEmpty();
          if (withCaption) grid->copyCaptionToClipboard();
          const QString message =
              withCaption
                  ? localized(
                        "Your video has been saved to the camera roll. Please load it from camera roll inside "
                        "the Instagram app. The caption has also been added to the clipboard, you can paste "
                        "it in the caption section")
                  : localized("Your video has been saved to the camera roll. Please load it inside the Instagram app");
          // The identifier is a file path, and the escaping makes it a single query value:
          // "/home/a b.mp4" becomes "%2Fhome%2Fa%20b.mp4". Unescaped, a "&" or "#" in a file name
          // would cut the path short.
          const QString escaped = QString::fromLatin1(QUrl::toPercentEncoding(identifier));
          grid->presentNotice(localized("Instagram"), message, [self, escaped] {
            const auto grid = self.lock();
            if (!grid) return;
            openURL(QStringLiteral("instagram://library?AssetPath=%1").arg(escaped));
            // Counted when the person presses OK, not when the save ends, and without waiting to
            // learn whether the app opened.
            grid->trackShareFunnel(menuDisplayString(Instagram), yes);
            grid->trackShareCount();
          });
        });
      });
    });
  });
}

// Unlike the other app hand-offs, nothing is saved to the photo library: the video itself travels
// on the clipboard and the link just brings the app to the front.
void SBAppPostOptionsShareController::handleFacebookReelsShare() {
  const auto self = weakSelf();
  beginSavingOverlay([self] {
    const auto grid = self.lock();
    if (!grid) return;
    grid->renderSocialFile(reelsFileName, menuDisplayString(FacebookReels), [self](const QUrl& file) {
      const auto grid = self.lock();
      if (!grid) return;
      // Returns before the endSavingOverlay at the end, because handOffToWebPage closes the
      // overlay itself.
      if (!grid->hasAppFor(FacebookReels)) return grid->handOffToWebPage(file);
      const QString reels = QStringLiteral("facebook-reels://share");
      // A second check after hasAppFor: the app can be present and still not take the Reels link,
      // and then the person is asked to update it.
      if (grid->canOpen(reels)) {
        QFile video(file.toLocalFile());
        auto data = std::make_unique<QMimeData>();
        data->setData(reelsVideoFormat, video.open(QIODevice::ReadOnly) ? video.readAll() : QByteArray());
        data->setData(QStringLiteral("com.facebook.sharedSticker.appID"), SBShareLinks::facebookAppID().toUtf8());
        if (QClipboard* clipboard = QGuiApplication::clipboard()) {
          // The clipboard takes ownership of the data, hence the release. Without a clipboard the
          // unique_ptr still holds it and frees it.
          clipboard->setMimeData(data.release());
          clearReelsVideoFromClipboardLater();
        }
        openURL(reels);
        grid->trackShareFunnel(menuDisplayString(FacebookReels), yes);
      } else {
        SBAppAnalytics::sharedInstance().track(QStringLiteral("FacbookReelsFailOpen"), {});
        auto alert = AlertController::make(
            localized("Error"), localized("Could not open Facebook, please update to the latest Facebook application"),
            AlertController::Style::Alert);
        alert->addAction(AlertAction::make(localized("OK"), AlertAction::Style::Cancel));
        grid->present(alert, true);
      }
      // Shared by both branches above, the opened app and the alert, so neither leaves the touches
      // ignored. Nothing has to run afterwards.
      grid->endSavingOverlay({});
    });
  });
}

// The whole video stays on the clipboard only as long as the hand-off needs it.
void SBAppPostOptionsShareController::clearReelsVideoFromClipboardLater() {
  // Runs 8 minutes after the hand-off. The callback captures nothing of the grid, so the clipboard
  // is cleared even if the grid has been closed by then.
  platform::foundation::Timer::scheduled(reelsClipboardSeconds, false, [] {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* held = clipboard ? clipboard->mimeData() : nullptr;
    // Clears only while a Reels video is still held: whatever the person has copied in the
    // meantime carries other formats and stays.
    if (held && held->hasFormat(reelsVideoFormat)) clipboard->clear();
  });
}

// Takes a finished file and makes none. With the app, the video goes to the photo library and a
// notice explains how to load it; without it, the same file goes to the upload page.
void SBAppPostOptionsShareController::handleYouTubeShareWithURL(const QUrl& video) {
  if (!hasAppFor(YouTube)) return handOffToWebPage(video);
  const auto self = weakSelf();
  saveToLibrary(video, [self](bool saved, const QString&) {
    const auto grid = self.lock();
    if (!grid) return;
    grid->endSavingOverlay([self, saved] {
      const auto grid = self.lock();
      if (!grid) return;
      if (!saved) {
        return grid->showAlertControllerOKWithTitle(localized("Share"),
                                                    localized("Your video could not be saved, please try again"));
      }
      grid->presentNotice(
          localized("YouTube"),
          localized("Your video has been saved to the camera roll. Please load it inside the YouTube app"), [self] {
            const auto grid = self.lock();
            if (!grid) return;
            // The app is opened only if it answers its link. The share is counted either way,
            // since the video is already in the library and can be loaded by hand.
            if (grid->canOpen(QStringLiteral("youtube://"))) openURL(QStringLiteral("youtube://"));
            grid->trackShareFunnel(menuDisplayString(YouTube), yes);
            grid->trackShareCount();
          });
    });
  });
}

void SBAppPostOptionsShareController::handleYouTubeShare() {
  const auto self = weakSelf();
  renderChosenVideoFile([self](const QUrl& file) {
    if (const auto grid = self.lock()) grid->handleYouTubeShareWithURL(file);
  });
}

// Leaves the overlay up and touches ignored when it calls `then`; the receiver's save and
// endSavingOverlay finish the job. `then` also runs after a failed render, with the share video as
// the file, so it cannot take the call as proof of an HD file.
void SBAppPostOptionsShareController::renderChosenVideoFile(std::function<void(QUrl)> then) {
  SBShareOptionProgressPanel& progress = mainShareView().shareProgressView();
  progress.titleLabel().setText(localized("Saving Video..."));
  application().beginIgnoringInteractionEvents();
  const QUrl target = shareFolderFile(cameraRollFileName);
  const auto self = weakSelf();
  // Serves as the renderer's progress callback and is also called directly with 1 when there is
  // nothing to render. In a one-stage render, success hands on SBVocalyneVideoHD.mp4 and an error
  // hands on the share video; in a 1080p render the 1080p file is used whatever `error` says.
  auto rendered = [self, target, then](const std::optional<Error>& error, double x) {
    const auto grid = self.lock();
    if (!grid) return;
    grid->mainShareView_->shareProgressView().setProgress(x);
    if (x < 1) return;
    // A failed HD render hands on the share video already made instead.
    const QUrl file = grid->renderType_ == FullHDRender ? grid->renderedDocument1080VideoURL_
                      : error                           ? grid->renderedDocumentVideoURL_
                                                        : target;
    // The fallback to the share video is only logged; the person gets no message about the lower
    // quality.
    if (error) qCWarning(lcShareOptions) << "the HD render failed, using the share video:" << error->description();
    then(file);
  };
  // The 1080p file is there and the overlay still up from its render.
  if (renderType_ == FullHDRender) return rendered(std::nullopt, 1);
  mainShareView_->showShareProgressView(true, [self, target, rendered](bool) {
    const auto grid = self.lock();
    const auto view = grid ? grid->vocalyneVideoView_.lock() : nullptr;
    // Also reached when the grid itself has gone, since `view` is null then too. `rendered` finds
    // the grid missing and returns without calling `then`; with the grid alive, the error makes it
    // hand on the share video.
    if (!view)
      return rendered(Error::make(QStringLiteral("SBShareOptions"), 1, QStringLiteral("No project to render")), 1);
    view->renderHDVideoAtURLFromRenderVideoURL(target, grid->renderedDocumentVideoURL_, rendered);
  });
}

// Saving is the whole purpose here, so no app is opened and no notice asks for an OK: a badge and
// the folder's name report the result.
void SBAppPostOptionsShareController::handleSaveToCameraRoll() {
  const auto self = weakSelf();
  renderChosenVideoFile([self](const QUrl& file) {
    const auto grid = self.lock();
    if (!grid) return;
    grid->saveToLibrary(file, [self](bool saved, const QString& identifier) {
      const auto grid = self.lock();
      if (!grid) return;
      // Counted before the overlay fades, so closing the grid during the fade does not lose a save
      // that has already happened.
      if (saved) {
        grid->trackShareFunnel(menuDisplayString(CameraRoll), yes);
        grid->trackShareCount();
      }
      grid->endSavingOverlay([self, saved, identifier] {
        const auto grid = self.lock();
        if (!grid) return;
        if (!saved) {
          return grid->showAlertControllerOKWithTitle(localized("Share"),
                                                      localized("Your video could not be saved, please try again"));
        }
        // The identifier is the saved file's path and path() drops the file name:
        // "/home/a/Videos/Song.mp4" is shown as "/home/a/Videos".
        grid->mainShareView_->audioShareView().showSavedTo(QFileInfo(identifier).path());
        grid->mainShareView_->showShareCheckMarkView(localized("Saved"));
        // Moves the grid to its share-again layout, so another destination can be chosen after the
        // save.
        grid->computeLayoutForShareViewDirectVideo();
      });
    });
  });
}

// ---------------------------------------------------------------------------------
// Links.

void SBAppPostOptionsShareController::handleWhatsAppShare() {
  // Expects the post's link to be there already, as nothing here checks or makes it. The app takes
  // the link as its message text; without the app a web share page gets the same link.
  if (hasAppFor(WhatsApp)) {
    // The link's own query has to arrive as text: an ending of "?id=4&s=2" is sent as
    // "%3Fid%3D4%26s%3D2". Unescaped, the "&" would end the text value early.
    openURL(QStringLiteral("whatsapp://send?text=%1").arg(escapedLink(renderedUploadLinkURL_)));
  } else {
    application().openURL(SBShareLinks::webLinkSharePage(WhatsApp, renderedUploadLinkURL_));
  }
  // Counted as soon as the link is handed over, without waiting to hear whether anything opened.
  // Messenger, below, does wait.
  trackShareFunnel(menuDisplayString(WhatsApp), yes);
  trackShareCount();
}

void SBAppPostOptionsShareController::handleLineShare() {
  if (hasAppFor(Line)) {
    // Here the link is part of the path instead of a query value, so its slashes have to be
    // escaped as well, which escapedLink does.
    openURL(QStringLiteral("line://msg/text/%1").arg(escapedLink(renderedUploadLinkURL_)));
  } else {
    application().openURL(SBShareLinks::webLinkSharePage(Line, renderedUploadLinkURL_));
  }
  trackShareFunnel(menuDisplayString(Line), yes);
  trackShareCount();
}

// The networks' own share pages stand in for their apps' dialogs; the connector tells
// how the share went.
void SBAppPostOptionsShareController::handleFacebookShare() {
  // Outside link mode the video file itself is shared, through the render and handOnDirectFile. In
  // link mode nothing is tracked here, because the outcome arrives later in the grid's share
  // connector methods.
  if (!linkMode_) return handleDirectVideoToSocialShare();
  SBAppShareConnect::sharedSocialManager().shareFacebookMessageIOSWithViewController(
      {{QStringLiteral("linkToShare"), renderedUploadLinkURL_}},
      std::static_pointer_cast<SBAppShareConnectDelegate>(weakSelf().lock()));
}

// Messenger sends the link through its own share, by its app or its send page.
void SBAppPostOptionsShareController::handleFacebookMessengerShare() {
  if (!linkMode_) return handleDirectVideoToSocialShare();
  const QUrl page = hasAppFor(Messenger)
                        ? QUrl(QStringLiteral("fb-messenger://share?link=%1").arg(escapedLink(renderedUploadLinkURL_)))
                        : SBShareLinks::webLinkSharePage(Messenger, renderedUploadLinkURL_);
  const auto self = weakSelf();
  // This share does not go through the connector, so the result of opening the page is the only
  // outcome there is. A page that did not open leaves no badge and no count.
  application().openURL(page, [self](bool opened) {
    const auto grid = self.lock();
    if (!grid || !opened) return;
    grid->mainShareView_->showShareCheckMarkView(localized("Page opened"));
    grid->trackShareFunnel(menuDisplayString(Messenger), yes);
    grid->trackShareCount();
  });
}

void SBAppPostOptionsShareController::handleTwitterShare() {
  if (!linkMode_) return handleDirectVideoToSocialShare();
  // The post carries the hashtag as its text beside the link. The outcome comes back through the
  // grid as the connector's delegate.
  SBAppShareConnect::sharedSocialManager().shareTwitterMessageIOSWithViewController(
      {{QStringLiteral("linkToShare"), renderedUploadLinkURL_},
       {QStringLiteral("imageTitle"), QStringLiteral("#vocalyne")}},
      std::static_pointer_cast<SBAppShareConnectDelegate>(weakSelf().lock()));
}

// ---------------------------------------------------------------------------------
// Mail, messages and the share sheet.

void SBAppPostOptionsShareController::handleEmailShare() {
  // Without an account nothing was uploaded, so there is no link to write into the mail. The file
  // is rendered instead and comes back through the Email case of handOnDirectFile.
  if (handleNonSignedInShare_) return handleDirectVideoToSocialShare();
  SBAppShareConnect::sharedSocialManager().shareEmailWithViewController(
      std::static_pointer_cast<ViewController>(shared_from_this()),
      {{QStringLiteral("Subject"), mailSubject}, {QStringLiteral("Body"), renderedUploadLinkURL_.toString()}},
      std::static_pointer_cast<SBAppShareConnectDelegate>(weakSelf().lock()));
}

// Runs `proceed` at once for a file within the limit and asks first for a larger one. The limit is
// 25 x 1024 x 1024 = 26214400 bytes, so a 10 MiB video goes straight on and a 30 MiB one brings up
// the question. Cancel drops `proceed`, which ends the share; the overlay has to be gone before
// this is called.
void SBAppPostOptionsShareController::confirmLargeAttachment(const QUrl& video, Completion proceed) {
  if (!isLargeSizeVideoForMailAttachmentAtPath(video.toLocalFile())) return proceed();
  auto alert =
      AlertController::make(localized("Large Attachment"),
                            localized("This attachment is very large, it may not be sent depending on your email "
                                      "account, would you like to continue still?"),
                            AlertController::Style::Alert);
  alert->addAction(AlertAction::make(localized("Cancel"), AlertAction::Style::Cancel));
  alert->addAction(AlertAction::make(localized("OK"), AlertAction::Style::Default,
                                     [proceed = std::move(proceed)](AlertAction&) { proceed(); }));
  present(alert, true);
}

void SBAppPostOptionsShareController::handleEmailShareWithFileURL(const QUrl& video) {
  const auto self = weakSelf();
  confirmLargeAttachment(video, [self, video] {
    if (const auto grid = self.lock()) grid->handleAttachVideoAndEmailForVideoURL(video);
  });
}

void SBAppPostOptionsShareController::handleAttachVideoAndEmailForVideoURL(const QUrl& video) {
  QFile file(video.toLocalFile());
  // Checked before the mail is composed, so that an unreadable video ends in an alert instead of a
  // mail with an empty attachment.
  if (!file.open(QIODevice::ReadOnly)) {
    return showAlertControllerOKWithTitle(localized("Share"),
                                          localized("Your video could not be saved, please try again"));
  }
  // The attachment is passed as bytes, not as a path, so the whole video is held in memory here.
  // Its type and name have to be given separately for that reason.
  SBAppShareConnect::sharedSocialManager().shareEmailWithViewController(
      std::static_pointer_cast<ViewController>(shared_from_this()),
      {{QStringLiteral("Subject"), QStringLiteral("%1!").arg(mailSubject)},
       {QStringLiteral("Attachment"), file.readAll()},
       {QStringLiteral("AttachmentMimeType"), QStringLiteral("video/mp4")},
       {QStringLiteral("AttachmentFileName"), attachmentName}},
      std::static_pointer_cast<SBAppShareConnectDelegate>(weakSelf().lock()));
}

// The way for a machine that cannot compose mail: the same size question, then the general share
// sheet. It reads the stored social file, which renderSocialFile sets before it hands the file on.
void SBAppPostOptionsShareController::handleMoreEmailShare() {
  const auto self = weakSelf();
  confirmLargeAttachment(renderedDirectUploadLinkURL_, [self] {
    if (const auto grid = self.lock()) grid->handleMoreShare();
  });
}

void SBAppPostOptionsShareController::handleSMSShare() {
  // As with mail, no account means no link: the file is rendered and returns through the SMS case
  // of handOnDirectFile.
  if (handleNonSignedInShare_) return handleDirectVideoToSocialShare();
  SBAppShareConnect::sharedSocialManager().shareSMSMessageWithViewController(
      std::static_pointer_cast<ViewController>(shared_from_this()),
      {{QStringLiteral("linkToShare"), renderedUploadLinkURL_}},
      std::static_pointer_cast<SBAppShareConnectDelegate>(weakSelf().lock()));
}

void SBAppPostOptionsShareController::handleSMSShareWithFileURL(const QUrl& video) {
  const bool shown = SBAppShareConnect::sharedSocialManager().shareSMSMessageWithViewController(
      std::static_pointer_cast<ViewController>(shared_from_this()),
      {{QStringLiteral("videoURL"), video}, {QStringLiteral("attachmentTitle"), attachmentName}},
      std::static_pointer_cast<SBAppShareConnectDelegate>(weakSelf().lock()));
  // A false result means the message screen did not come up. No delegate call is relied on for
  // that, so the person is told here.
  if (!shown)
    showAlertControllerOKWithTitle(localized("Share"), localized("Your video could not be saved, please try again"));
}

void SBAppPostOptionsShareController::presentShareSheet(const QVariant& item,
                                                        std::function<void(const QString&, bool)> completed) {
  auto sheet = std::make_shared<ActivityViewController>(std::vector<ActivityItem>{{item, nullptr}});
  // On a tablet the sheet is a popover and needs a place to point at; the whole grid view serves
  // as its anchor. This has to be set before the sheet is presented.
  if (isTablet()) {
    sheet->setModalPresentationStyle(ModalPresentationStyle::Popover);
    sheet->popoverAnchor() = {mainShareView_, mainShareView_->bounds()};
  }
  present(sheet, true);
  sheet->setCompletionWithItemsHandler(std::move(completed));
}

// Shares the post's link for a signed-in user and the rendered file without an account. One of the
// two has to be ready before this is called.
void SBAppPostOptionsShareController::handleMoreShare() {
  // A file the sheet saves keeps the name it is handed: the project's, not the render's.
  const QUrl item = handleNonSignedInShare_ ? SBSavedVideoName::namedForSaving(renderedDirectUploadLinkURL_,
                                                                               SBSavedVideoName::forWorkingProject())
                                            : renderedUploadLinkURL_;
  const auto self = weakSelf();
  presentShareSheet(item, [self](const QString& activityType, bool completed) {
    const auto grid = self.lock();
    // A dismissed sheet, or one that names no activity, counts as no share: nothing is tracked and
    // no outcome is shown.
    if (!grid || !completed || activityType.isEmpty()) return;
    // Reported under the activity the person picked in the sheet, not under the grid's own menu
    // name for the destination.
    grid->trackShareFunnel(activityType, yes);
    grid->showSheetOutcome(activityType);
  });
}

// Turns the sheet's activity into the words the person sees. Saving, mail and other hand-offs just
// need a message; copying needs more work and is handled last.
void SBAppPostOptionsShareController::showSheetOutcome(const QString& activityType) {
  if (activityType == ActivityType::saveToFiles) {
    return showDirectVideoOutcome(localized("Saved to %1").arg(SBShareExports::shownFolder()));
  }
  if (activityType == ActivityType::mail) return showDirectVideoOutcome(localized("Your mail program has opened"));
  if (activityType != ActivityType::copyToPasteboard)
    return showDirectVideoOutcome(localized("Your video was handed on"));
  // A signed-in user copied the post's link, which does not depend on a rendered file, so the
  // clipboard stays as the sheet left it.
  if (!handleNonSignedInShare_) return;
  // The sheet copied the render, which the next render replaces: the clipboard gets a
  // copy the person keeps, named after the project.
  const QUrl kept = SBShareExports::exportCopy(renderedDirectUploadLinkURL_, SBSavedVideoName::forWorkingProject());
  // An empty result means the copy could not be made. The method then stops with an alert, before
  // the clipboard is touched or "Copied" is shown.
  if (kept.isEmpty()) {
    return showAlertControllerOKWithTitle(localized("Share"),
                                          localized("Your video could not be saved, please try again"));
  }
  // Replaces what the sheet put on the clipboard with the exported file, so a later paste still
  // finds it after the next render.
  DesktopSharing::perform(ActivityType::copyToPasteboard, {kept}, {});
  mainShareView_->showShareCheckMarkView(localized("Copied"));
  showDirectVideoOutcome(localized("Saved to %1 and copied").arg(SBShareExports::shownFolder()));
}

// ---------------------------------------------------------------------------------
// The video file for the apps that take a file.

void SBAppPostOptionsShareController::handleDirectVideoToSocialShare() {
  const auto self = weakSelf();
  beginSavingOverlay([self] {
    const auto grid = self.lock();
    if (!grid) return;
    // All destinations that come this way share one social file, so a second choice skips the
    // render. The current destination only gives the name a failure is reported under.
    grid->renderSocialFile(socialFileName, menuDisplayString(grid->currentSharingType_), [self](const QUrl& file) {
      const auto grid = self.lock();
      if (!grid) return;
      grid->handOnDirectFile(file);
    });
  });
}

// Decides what happens to the finished file for the current destination. The overlay is still up
// on entry, so each branch has to end it, directly or through saveForApp or handOffToWebPage. A
// new destination needs its own case here, or it falls to the default and nothing is handed on.
void SBAppPostOptionsShareController::handOnDirectFile(const QUrl& file) {
  // Comes before the switch because the cases below for apps end by opening the app itself, which
  // is pointless on a machine without it.
  if (SBShareLinks::webUpload(currentSharingType_) && !hasAppFor(currentSharingType_)) return handOffToWebPage(file);
  const auto self = weakSelf();
  switch (currentSharingType_) {
    case Facebook:
      return saveForApp(
          file, localized("Facebook"),
          localized("Your video has been saved to the camera roll. Please load it inside the Facebook app"),
          QStringLiteral("fb://"), menuDisplayString(Facebook));
    case Messenger:
      return saveForApp(
          file, localized("Facebook Messenger"),
          localized("Your video has been saved to the camera roll. Please load it inside the Facebook Messenger app"),
          QStringLiteral("fb-messenger://share"), menuDisplayString(Messenger));
    case Twitter: {
      // "%23" is an escaped "#". A bare "#" would start the link's fragment and the hashtag would
      // not be part of the message. If this link cannot be opened, the app's plain link is used
      // instead.
      const QString post = QStringLiteral("twitter://post?message=%23vocalyne");
      return saveForApp(
          file, localized("Twitter"),
          localized("Your video has been saved to the camera roll. You will need to load it from camera roll "
                    "inside Twitter to tweet it"),
          canOpen(post) ? post : QStringLiteral("twitter://app"), menuDisplayString(Twitter));
    }
    case Tumblr:
      return saveForApp(file, localized("Tumblr"),
                        localized("Your video has been saved to the camera roll. Please load it inside the Tumblr app"),
                        QStringLiteral("tumblr://"), QStringLiteral("TUMBLR"));
    case TikTok:
      return saveForApp(
          file, localized("TikTok"),
          localized("Your video has been saved to the camera roll. Please load it inside the TikTok musical.ly app"),
          QStringLiteral("musically://"), menuDisplayString(TikTok));
    case Email:
      // The overlay goes first, because the size question and the mail screen are both presented
      // over the grid and need touches again.
      return endSavingOverlay([self, file] {
        const auto grid = self.lock();
        if (!grid) return;
        // With a mail composer the video is attached directly; without one the share sheet takes
        // the file. Both ask first about a large attachment.
        if (SBAppShareConnect::canSendMail()) return grid->handleEmailShareWithFileURL(file);
        grid->handleMoreEmailShare();
      });
    case SMS:
      return endSavingOverlay([self, file] {
        if (const auto grid = self.lock()) grid->handleSMSShareWithFileURL(file);
      });
    default:
      // Nothing to hand on for this destination, but the overlay still has to go and touches have
      // to work again.
      return endSavingOverlay({});
  }
}

// The shared ending for apps that can only pick the video from the photo library: save, take the
// overlay down, show where the file went, then open the app after the notice. `link` opens the app
// and `reported` is the name the funnel gets.
void SBAppPostOptionsShareController::saveForApp(const QUrl& video, const QString& title, const QString& message,
                                                 const QString& link, const QString& reported) {
  const auto self = weakSelf();
  saveToLibrary(video, [self, title, message, link, reported](bool saved, const QString& identifier) {
    const auto grid = self.lock();
    if (!grid) return;
    grid->endSavingOverlay([self, saved, identifier, title, message, link, reported] {
      const auto grid = self.lock();
      if (!grid) return;
      if (!saved) {
        return grid->showAlertControllerOKWithTitle(localized("Share"),
                                                    localized("Your video could not be saved, please try again"));
      }
      // Shown before the notice is answered, since the file is already saved whether or not the
      // person goes on to the app.
      grid->showDirectVideoOutcome(localized("Saved to %1").arg(QFileInfo(identifier).path()));
      grid->presentNotice(title, message, [self, link, reported] {
        const auto grid = self.lock();
        if (!grid) return;
        openURL(link);
        // Tracked when OK is pressed. A failed save returned earlier with its alert and reaches
        // neither the app nor the count.
        grid->trackShareFunnel(reported, yes);
        grid->trackShareCount();
      });
    });
  });
}
