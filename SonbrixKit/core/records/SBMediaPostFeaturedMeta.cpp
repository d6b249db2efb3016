/*
 * Builds the featured data of a post, either from a social network account or from JSON. Both ways
 * store the network through setSocialNetwork and read it through the accessor, which folds the two
 * Vine versions into one.
 */
#include "SonbrixKit/core/records/SBMediaPostFeaturedMeta.h"

using platform::mapping::JsonMap;
using platform::mapping::NullValues;
using platform::mapping::property;
using platform::mapping::ValueTransformer;

std::shared_ptr<SBMediaPostFeaturedMeta> SBMediaPostFeaturedMeta::from(const SBSocialNetworkUser& user) {
  auto meta = std::make_shared<SBMediaPostFeaturedMeta>();
  // The raw network code is stored; the folding happens on reading, so vine (1) reads back as
  // vineV2 (2).
  meta->setSocialNetwork(user.socialNetwork);
  meta->username = user.userName;
  meta->userProfileUrl = user.userProfileURL;
  meta->userProfileImageUrl = user.userProfileImageURL;
  meta->limitFeature = user.limitFeature;
  return meta;
}

const JsonMap<SBMediaPostFeaturedMeta>& SBMediaPostFeaturedMeta::jsonMap() {
  // The service itself is the fallback pair of the value map, beside the three listed networks.
  // Since writing uses the accessor, "Vine" is read as 1 but goes out as "Vinev2".
  static const JsonMap<SBMediaPostFeaturedMeta> map(
      NullValues::Omit,
      {
          property("socialNetwork", &SBMediaPostFeaturedMeta::socialNetwork, &SBMediaPostFeaturedMeta::setSocialNetwork)
              .through(ValueTransformer::valueMap({{"Vine", vine}, {"Vinev2", vineV2}, {"Instagram", instagram}},
                                                  sonbrix, QStringLiteral("Sonbrix"))),
          property("username", &SBMediaPostFeaturedMeta::username).key("userName"),
          property("userProfileUrl", &SBMediaPostFeaturedMeta::userProfileUrl).through(ValueTransformer::url()),
          property("userProfileImageUrl", &SBMediaPostFeaturedMeta::userProfileImageUrl)
              .key("userProfileImage")
              .through(ValueTransformer::url()),
          property("limitFeature", &SBMediaPostFeaturedMeta::limitFeature).through(ValueTransformer::boolean()),
      });
  return map;
}
