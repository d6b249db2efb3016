/*
 * Describes how a category is read from and written to JSON, with a map built once on first use
 * and shared afterwards.
 */
#include "SonbrixKit/core/SBCategory.h"

#include "SonbrixKit/core/SBMediaPost.h"
#include "platform/mapping/RecordTransformers.h"

const platform::mapping::JsonMap<SBCategory>& SBCategory::jsonMap() {
  using platform::mapping::property;
  // The tagline travels under the key "tag", unlike its member's name, and the posts are converted
  // as a list of SBMediaPost records.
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
