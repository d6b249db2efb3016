/*
 * Reads the new post's id out of its description URL and supplies the base map that the kinds of
 * answer extend with their own entries.
 */
#include "SonbrixKit/core/records/SBResult.h"

#include "platform/mapping/ValueTransformer.h"

#include <QStringList>

using platform::mapping::JsonMap;
using platform::mapping::NullValues;
using platform::mapping::property;
using platform::mapping::ValueTransformer;

// Works on the path alone, so a query string never ends up in the id: "/posts/P8/?x=1" splits into
// "posts" and "P8" and gives "P8". An empty path or "/" gives a null string.
QString SBResult::videoId() const {
  // A description URL may end in "/", which names the same resource.
  const QStringList components = descriptionUrl_.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
  return components.isEmpty() ? QString() : components.last();
}

const JsonMap<SBResult>& SBResult::locationMap() {
  static const JsonMap<SBResult> map(
      NullValues::Omit, {
                            property("pageUrl", &SBResult::pageUrl_).key("page.url").through(ValueTransformer::url()),
                            property("descriptionUrl", &SBResult::descriptionUrl_)
                                .key("description.url")
                                .through(ValueTransformer::url()),
                        });
  return map;
}
