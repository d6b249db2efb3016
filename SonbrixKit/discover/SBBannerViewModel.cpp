/*
 * Builds the styled text of a banner once, at construction, and decides what a tap opens.
 * selectSignal() does its work on subscription: it asks target() for a view model and the
 * analytics details, sets the title, pushes the screen and then tracks the event. When target()
 * returns null, nothing is pushed and nothing is tracked.
 */
#include "SonbrixKit/discover/SBBannerViewModel.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/discover/SBAppsModel.h"
#include "SonbrixKit/discover/SBAppsViewModel.h"
#include "SonbrixKit/discover/SBBannerModel.h"
#include "SonbrixKit/discover/SBChannelsModel.h"
#include "SonbrixKit/discover/SBChannelsViewModel.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/social/models/SBFeedModel.h"
#include "SonbrixKit/social/models/SBModelFactory.h"
#include "SonbrixKit/social/models/SBPromotedModel.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/DeviceScreen.h"

#include <QFileInfo>

using platform::reactive::Signal;

namespace {
// Just above 320, so that a screen 320 points wide counts as narrow.
constexpr double narrowScreenSide = 321;

platform::ui::AttributedString bannerTextOf(const QString& title, const QString& subtitle) {
  platform::ui::AttributedString text;
  if (!title.isEmpty()) text.append(title, heavySonbrixShareFontWithSize(22), Qt::white);
  if (!subtitle.isEmpty()) {
    const QSizeF screen = platform::ui::DeviceScreen::main().bounds;
    // The shorter side is compared, so turning the device does not change the size: 320 by 568 and
    // 568 by 320 both give 12.
    const double size = std::min(screen.width(), screen.height()) < narrowScreenSide ? 12 : 16;
    // The line break is added only under a title; a subtitle alone starts on the first line.
    text.append(title.isEmpty() ? subtitle : QStringLiteral("\n") + subtitle, mediumSonbrixShareFontWithSize(size),
                Qt::white);
  }
  return text;
}

// Returns null when the model is null or is not a feed, which the caller treats as nothing to
// open.
std::shared_ptr<SBNavigateableBaseViewModel> feedOver(const std::shared_ptr<SBBaseModel>& model,
                                                      const std::shared_ptr<SBViewManager>& viewManager) {
  auto feed = std::dynamic_pointer_cast<SBFeedModel>(model);
  return feed ? std::make_shared<SBFeedViewModel>(std::move(feed), viewManager) : nullptr;
}

// Uses the last part of the path, without any query: a path ending in promo/spring.png gives
// "spring.png". An empty image, or a path ending in a slash, gives the fixed name instead.
QString campaignTitleOf(const QString& image) {
  const QString name = QFileInfo(QUrl(image).path()).fileName();
  return name.isEmpty() ? QStringLiteral("CampaignImageEmpty") : name;
}
}  // namespace

// The model is copied to the base and moved only into banner_. The text is built from banner_, so
// banner_ must stay declared before bannerText_.
SBBannerViewModel::SBBannerViewModel(std::shared_ptr<SBBannerModel> model, std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(model, std::move(viewManager)),
      banner_(std::move(model)),
      bannerText_(bannerTextOf(banner_->title(), banner_->subtitle())) {
  setTitle(banner_->title());
}

const QString& SBBannerViewModel::bannerImage() const { return banner_->image(); }
const QUrl& SBBannerViewModel::remoteImageURL() const { return banner_->remoteImageURL(); }
bool SBBannerViewModel::overlayImage() const { return banner_->type() != QLatin1String("promotedPosts"); }

std::optional<Signal> SBBannerViewModel::selectSignal() {
  const std::weak_ptr<SBBaseViewModel> weakSelf = weak_from_this();
  // The weak reference keeps a stored signal from holding the banner alive; if the banner or its
  // view manager is gone, a tap just completes.
  return Signal::defer([weakSelf] {
    const auto self = std::static_pointer_cast<SBBannerViewModel>(weakSelf.lock());
    if (!self || !self->viewManager()) return Signal::empty();
    // Defaults that target() may change for the banner's type, so they are set before that call
    // and sent after it.
    QString event = QStringLiteral("[SB]Banner Viewed");
    QVariantMap properties{{QStringLiteral("BannerType"), self->banner_->type()}};
    const auto opened = self->target(&event, &properties);
    if (!opened) return Signal::empty();
    // Replaces the title the new view model gave itself, and is done before the push so that the
    // screen opens with it.
    opened->setTitle(self->title());
    self->viewManager()->pushViewModel(opened);
    QXAAnalytics::trackEvent(event, properties);
    return Signal::empty();
  });
}

// Both pointers must be valid, as some branches write through them. They may be written even when
// the result is null, so use them only with a non-null result.
std::shared_ptr<SBNavigateableBaseViewModel> SBBannerViewModel::target(QString* event, QVariantMap* properties) const {
  const auto factory = banner_->modelFactory();
  // Checked before the type, so without a factory the "apps" and "profile" banners open nothing
  // either, though they do not use it.
  if (!factory) return nullptr;
  const QString& type = banner_->type();
  if (type == QLatin1String("collabs")) return feedOver(factory->feedModelCollaboration(), viewManager());
  if (type == QLatin1String("featuredPosts")) return feedOver(factory->featuredPosts(), viewManager());
  // The properties are replaced as a whole here, so a campaign event carries its title but no
  // "BannerType".
  if (type == QLatin1String("promotedPosts")) {
    *event = QStringLiteral("[SB]Campaign Viewed");
    *properties = {{QStringLiteral("campaignTitle"), campaignTitleOf(banner_->image())}};
    return feedOver(factory->promotedPosts(), viewManager());
  }
  if (type == QLatin1String("channels")) {
    auto channels = std::dynamic_pointer_cast<SBChannelsModel>(factory->channels());
    return channels ? std::make_shared<SBChannelsViewModel>(std::move(channels), viewManager()) : nullptr;
  }
  if (type == QLatin1String("apps")) {
    return std::make_shared<SBAppsViewModel>(std::make_shared<SBAppsModel>(banner_->sessionModel()), viewManager());
  }
  if (type == QLatin1String("profile")) {
    const auto user = banner_->content().value<std::shared_ptr<QXKUser>>();
    // Content that holds no user reads back as a null pointer, so such a profile banner opens
    // nothing.
    if (!user) return nullptr;
    auto userModel = SBUserModel::fromUser(*user, banner_->sessionModel());
    // Added beside "BannerType", and read before the next line moves the user model away.
    properties->insert(QStringLiteral("userID"), userModel->profileId());
    return std::make_shared<SBUserViewModel>(std::move(userModel), viewManager());
  }
  return nullptr;
}
