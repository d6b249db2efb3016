/*
 * Maps a channel to and from JSON and builds its icon addresses from the channel id and the
 * configured storage base. The icon addresses are computed on each call and are not part of the
 * JSON.
 */
#include "SonbrixKit/core/lists/SBCategory.h"

#include "SonbrixKit/core/net/SBServiceConfiguration.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/mapping/RecordTransformers.h"

namespace {
// With id 7, "categories/icons/%1.png" becomes "categories/icons/7.png" after the base. The slash
// is added only when the base lacks one, so both spellings give the same address.
QUrl onStorage(const QString& pathFormat, qint64 id) {
  QString base = SBServiceConfiguration::load(platform::foundation::UserDefaults::standard()).storageBaseURL;
  // Without this check an unset base would yield a bare path that looks like a usable address.
  if (base.isEmpty()) return {};
  if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
  return QUrl(base + pathFormat.arg(id));
}
}  // namespace

QUrl SBCategory::iconLargeURL() const { return onStorage(QStringLiteral("categories/icons-large/%1.png"), id); }
QUrl SBCategory::iconSmallURL() const { return onStorage(QStringLiteral("categories/icons/%1.png"), id); }

const platform::mapping::JsonMap<SBCategory>& SBCategory::jsonMap() {
  using platform::mapping::property;
  static const platform::mapping::JsonMap<SBCategory> map(
      platform::mapping::NullValues::Write,
      {
          property("name", &SBCategory::name),
          property("id", &SBCategory::id),
          property("tagline", &SBCategory::tagline).key("tag"),
          property("posts", &SBCategory::posts).through(platform::mapping::recordListTransformer<SBMediaPost>()),
          property("allow", &SBCategory::allow),
          property("numberOfPostsToFeature", &SBCategory::numberOfPostsToFeature),
      });
  return map;
}
