/*
 * Runs a repost as one chain of signals: permission, download, save, then a published
 * confirmation. Progress and confirmation sit in observable properties that the screen watches,
 * while failures come out through the share command's errors. The done command has two roles, as
 * it dismisses the alert and its execution also ends a running chain. Opening Instagram is a
 * separate command, run with the confirmation as its input.
 */
#include "SonbrixKit/share/SBInstagramActivityViewModel.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBErrorDomain.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/share/SBInstagramText.h"
#include "SonbrixKit/share/SBShareConnect.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"

using platform::reactive::Command;
using platform::reactive::Signal;

namespace {

// The manager is held weakly so that the command does not keep it alive; if it is gone, the
// command still sends its value.
Command closingAlert(const std::weak_ptr<SBViewManager>& weakManager) {
  return Command([weakManager](const QVariant&) {
    if (const auto manager = weakManager.lock()) manager->dismissAlert();
    return Signal::value(QVariant());
  });
}

}  // namespace

// The model parameter is moved into activityModel_, so the thumbnail has to be read through the
// member. That works because activityModel_ is declared before thumbnail_ and is therefore
// initialised first.
SBInstagramActivityViewModel::SBInstagramActivityViewModel(std::shared_ptr<SBInstagramActivityModel> model,
                                                           std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(model, viewManager),
      activityModel_(std::move(model)),
      thumbnail_(activityModel_->mediaPost()->thumbnailUrl) {
  setDoneCommand(closingAlert(viewManager));
}

std::optional<SBInstagramActivityConfirmation> SBInstagramActivityViewModel::activityConfirmation() const {
  // An invalid QVariant is the property's unset state and means that no repost has been saved yet.
  const QVariant value = confirmation_.value();
  if (!value.isValid()) return std::nullopt;
  return value.value<SBInstagramActivityConfirmation>();
}

Signal SBInstagramActivityViewModel::authorized() {
  return SBShareConnect::authorize().flattenMap([](const QVariant& granted) {
    // Permission is reported by completion alone, without a value, so a caller has to continue
    // with then(), not flattenMap().
    if (granted.toBool()) return Signal::empty();
    return Signal::error(SBErrorDomain::root().message(
        sbInstagramText("Photos"),
        sbInstagramText("You need to allow access to your photos for this app, please go to\nSETTINGS "
                        "> PRIVACY > PHOTOS\nto allow access to them")));
  });
}

Signal SBInstagramActivityViewModel::shareConfirmation() const {
  // Drops the unset value, so a subscriber who arrives before the save hears nothing until there
  // is a real confirmation.
  return confirmation_.signal().filter([](const QVariant& value) { return value.isValid(); });
}

void SBInstagramActivityViewModel::saveConfirmation(const QString& localIdentifier) {
  QXAAnalytics::trackEvent(QStringLiteral("FEEDREPOST"),
                           QVariantMap{{QStringLiteral("Destination"), QStringLiteral("INSTAGRAMREPOST")}});
  const SBInstagramActivityConfirmation confirmation{
      localIdentifier, sbInstagramText("Instagram") + QLatin1Char(' ') + sbInstagramText("Video"),
      sbInstagramText(
          "Your repost video has been saved to the camera roll. Please load it from camera roll inside the "
          "Instagram app. The caption has also been added to the clipboard, you can paste it in the caption "
          "section")};
  confirmation_.setValue(QVariant::fromValue(confirmation));
}

// The callbacks hold the view model weakly, so a long download does not keep it alive; progress or
// a confirmation arriving after it has gone is ignored. The media model is held strongly because
// the later steps still need it.
Signal SBInstagramActivityViewModel::repost() {
  const std::weak_ptr<SBBaseViewModel> weak = weak_from_this();
  const auto self = [weak] { return std::static_pointer_cast<SBInstagramActivityViewModel>(weak.lock()); };
  const auto model = activityModel_;
  // Each step starts only when the one before it succeeds, so a refused permission means no
  // download. Ending the chain through the done command cancels a transfer, but a save already
  // handed to the library carries on, and its confirmation is then not published.
  return authorized()
      .then([model, self] {
        return model->downloadMedia([self](double fraction) {
          if (const auto viewModel = self()) viewModel->progress_.setValue(fraction);
        });
      })
      .flattenMap([model](const QVariant& fileURL) { return model->saveMediaToPhotos(fileURL.toUrl()); })
      .doNext([self](const QVariant& localIdentifier) {
        if (const auto viewModel = self()) viewModel->saveConfirmation(localIdentifier.toString());
      })
      .takeUntil(doneCommand().executionSignals());
}

// Made on demand because weak_from_this() is still empty in the constructor. The command is stored
// in the view model, so capturing a strong pointer to it would form a cycle and neither would be
// freed.
Command SBInstagramActivityViewModel::shareInstagramCommand() {
  if (!shareInstagramCommand_) {
    const std::weak_ptr<SBBaseViewModel> weak = weak_from_this();
    shareInstagramCommand_ = Command([weak](const QVariant&) {
      const auto viewModel = std::static_pointer_cast<SBInstagramActivityViewModel>(weak.lock());
      return viewModel ? viewModel->repost() : Signal::empty();
    });
  }
  return *shareInstagramCommand_;
}

Command SBInstagramActivityViewModel::openInstagramCommand() {
  if (!openInstagramCommand_) {
    const std::weak_ptr<SBViewManager> weakManager = viewManager();
    const auto model = activityModel_;
    // The alert is dismissed before Instagram opens. That may release the view model, which is why
    // the media model is captured directly. An input that is not a confirmation converts to one
    // with an empty identifier, and that opens Instagram's camera.
    openInstagramCommand_ = Command([weakManager, model](const QVariant& input) {
      if (const auto manager = weakManager.lock()) manager->dismissAlert();
      return model->open(input.value<SBInstagramActivityConfirmation>().phAssetID);
    });
  }
  return *openInstagramCommand_;
}
