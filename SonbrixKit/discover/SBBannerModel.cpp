/*
 * Turns a banner record into the texts, picture and content of one discover banner. The
 * constructor looks the type up in a fixed table, takes the texts from the table or the record,
 * and then lets the user of a profile banner and the device's image address replace parts of that.
 * The order matters, as later steps overwrite earlier ones.
 */
#include "SonbrixKit/discover/SBBannerModel.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBLogger.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/lists/SBBanner.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/social/models/SBModelServices.h"
#include "platform/ui/views/DeviceScreen.h"

#include <algorithm>

namespace {
struct TypeLook {
  const char* type;
  const char* title;     // localised; none takes the record's
  const char* subtitle;  // localised; none takes the record's or the user's
  const char* image;
};

// A row's title decides the source of both texts: with one, the record's title and subtitle are
// ignored, so "collabs" has an empty subtitle whatever the record says.
constexpr TypeLook looks[] = {
    {"featuredPosts", "Featured Posts", "Editors choice", "VocalyneFeatured.png"},
    {"collabs", "Featured Collaborators", nullptr, "CollabFeatured.png"},
    {"channels", "Channels", nullptr, "SonbrixChannels.png"},
    {"profile", "Featured Profile", nullptr, "FeaturedArtist.png"},
    {"apps", "Discover Apps on Sonbrix", nullptr, "AppsOnSonbrix.png"},
    {"promotedPosts", nullptr, nullptr, nullptr},
};

QString bannerText(const char* text) {
  return text ? SBCoreKitConstants::localizedString(QString::fromLatin1(text)) : QString();
}

const TypeLook* lookOf(const QString& type) {
  const auto found = std::find_if(std::begin(looks), std::end(looks),
                                  [&type](const TypeLook& look) { return type == QLatin1String(look.type); });
  return found == std::end(looks) ? nullptr : found;
}

// The host is checked too, since an address can have a web scheme and still name no server.
bool isWebAddress(const QUrl& url) {
  return url.isValid() && !url.host().isEmpty() &&
         (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}
}  // namespace

SBBannerModel::SBBannerModel(std::shared_ptr<SBSessionModel> sessionModel, const SBBanner& banner)
    : SBBaseModel(std::move(sessionModel)) {
  const TypeLook* look = lookOf(banner.type);
  // An unknown type stops here: texts and picture stay empty, and the record's feature count has
  // no effect.
  if (!look) {
    SBLog("WARN", QStringLiteral("Unknown banner type %1").arg(banner.type));
    type_ = unknownType;
    return;
  }
  type_ = banner.type;
  // A null image gives an empty string, so a "promotedPosts" banner has a picture only if the
  // device address below supplies one.
  image_ = QString::fromLatin1(look->image);
  if (look->title) {
    title_ = bannerText(look->title);
    subtitle_ = bannerText(look->subtitle);
  } else {
    title_ = banner.title;
    subtitle_ = banner.subtitle;
  }
  if (type_ == QLatin1String("featuredPosts")) raiseFeaturedPosts(banner.featureCount.value_or(0));
  // Comes after the general texts so that the username replaces the subtitle; without a user, the
  // content stays invalid.
  if (type_ == QLatin1String("profile") && banner.user) {
    subtitle_ = banner.user->username;
    content_ = QVariant::fromValue(banner.user);
    remoteImageURL_ = banner.user->profileImageUrl;
  }
  const QUrl deviceImage = platform::ui::DeviceScreen::main().padIdiom ? banner.ipadImageUrl : banner.iphoneImageUrl;
  if (isWebAddress(deviceImage)) image_ = deviceImage.toString();
}

// Raises the shared setting and never lowers it. With 3 stored, a count of 25 is cut to 10 and
// stored; with 10 stored, a count of 4 changes nothing.
void SBBannerModel::raiseFeaturedPosts(qint64 featureCount) const {
  SBSettings& settings = SBModelServices::settings(*this);
  const qint64 wanted = std::min(featureCount, maximumFeatureCount);
  if (wanted > settings.numberOfPostsToFeature()) settings.setNumberOfPostsToFeature(wanted);
}
