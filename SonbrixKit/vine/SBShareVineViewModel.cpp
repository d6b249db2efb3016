#include "SonbrixKit/vine/SBShareVineViewModel.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBErrorDomain.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/SBContent.h"
#include "SonbrixKit/core/records/SBVideoContent.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/upload/SBSquareVideoRenderers.h"
#include "SonbrixKit/vine/SBShareVineModel.h"
#include "SonbrixKit/vine/SBVinePost.h"
#include "SonbrixKit/vine/SBVineSession.h"
#include "SonbrixKit/vine/SBVineText.h"

#include <QLocale>

using platform::foundation::Error;
using platform::reactive::Signal;

namespace {

void trackShared(const char* destination) {
  QXAAnalytics::trackEvent(QStringLiteral("SHAREDPROJECT"),
                           QVariantMap{{QStringLiteral("Destination"), QString::fromUtf8(destination)},
                                       {QStringLiteral("ShareType"), QStringLiteral("Video")}});
}

Signal described(const Signal& stage, const char* description) {
  return stage.catchError([description](const Error& error) {
    return Signal::error(SBErrorDomain::errorFromErrorWithLocalizedDescription(error, sbVineText(description)));
  });
}
}  // namespace

SBShareVineViewModel::SBShareVineViewModel(std::shared_ptr<SBShareVineModel> model,
                                           std::shared_ptr<SBViewManager> viewManager)
    : SBShareSonbrixBaseViewModel(model, std::move(viewManager)),
      model_(std::move(model)),
      renderer_(std::make_shared<SBVineVideoRenderer>()),
      channelViewModel_(std::make_shared<SBPostCellViewModel>(channelIdentifier)),
      userViewModel_(std::make_shared<SBPostCellViewModel>(userIdentifier)) {
  const SBSettings& settings = model_->session()->settings();
  shouldShowPostToSonbrixOption = !settings.hideFeatureToSonbrixOption();
  setShouldPostToSonbrix(settings.featureToSonbrix() && shouldShowPostToSonbrixOption);
  if (settings.hideFeatureToSonbrixOption()) setShouldHideCategories(true);
  postButtonTitle = QLocale().toUpper(sbVineText("Share"));
  setTitle(QLocale().toUpper(sbVineText("Vine")));

  channelBinding_ = model_->shareVineChannelSignal().subscribeNext([row = channelViewModel_](const QVariant& value) {
    const auto channel = value.value<SBVineChannel>();
    row->setTitle(channel.isNone() ? sbVineText("Add to channel") : channel.channel);
    row->setImageURL(channel.isNone() ? QUrl() : channel.retinaIconFullUrl);
  });
  if (const auto& user = model_->currentUser()) {
    userViewModel_->setTitle(user->userName);
    userViewModel_->setImageURL(user->userProfileImageURL);
  }
  userViewModel_->setDetailText(sbVineText("Sign Out"));
}

bool SBShareVineViewModel::acceptsCaption(const QString& caption) { return SBVinePost::acceptsCaption(caption); }

Signal SBShareVineViewModel::shareSignal() {
  const std::weak_ptr<SBBaseViewModel> weak = weak_from_this();
  return described(shareToVine(), "There was an issue sharing to the Vine service")
      .ignoreValues()
      .concat(Signal::defer([weak] {
        const auto self = std::static_pointer_cast<SBShareVineViewModel>(weak.lock());
        return self ? described(self->shareToSonbrix(), "There was an issue processing your video") : Signal::empty();
      }));
}

Signal SBShareVineViewModel::shareToVine() {
  const auto video = std::dynamic_pointer_cast<SBVideoContent>(content());
  if (!video) return Signal::error(SBErrorDomain::root().errorWithErrorCode(SBErrorDomain::messageCode));
  const double share = shouldPostToSonbrix() ? 0.5 : 1.0;
  const std::weak_ptr<SBBaseViewModel> weak = weak_from_this();
  const auto progress = [weak](double fraction) {
    if (const auto self = std::static_pointer_cast<SBShareVineViewModel>(weak.lock()))
      self->setProgress(sbVineText("Sharing..."), fraction);
  };
  return SBVinePost::post(model_->vineSession(), renderer_, video->videoUrl, captionString(),
                          model_->shareVineChannel(), share, progress)
      .doNext([](const QVariant&) { trackShared("VINE"); });
}

Signal SBShareVineViewModel::shareToSonbrix() {
  if (!shouldPostToSonbrix()) return Signal::value(QVariant());
  const std::weak_ptr<SBBaseViewModel> weak = weak_from_this();
  return model_
      ->shareAnonymouslyFeaturing(model_->vineSession()->socialNetworkUser(),
                                  [weak](bool uploading, double fraction) {
                                    if (const auto self = std::static_pointer_cast<SBShareVineViewModel>(weak.lock()))
                                      self->setProgress(SBCoreKitConstants::statusToString(uploading ? 1 : 0),
                                                        0.5 + 0.5 * fraction);
                                  })
      .doNext([](const QVariant&) { trackShared("VINESONBRIX"); });
}
