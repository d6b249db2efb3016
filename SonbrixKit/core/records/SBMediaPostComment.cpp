/*
 * Maps a comment between JSON and SBMediaPostComment. The author and the mentions are records
 * themselves, so their transformers hand the nested JSON to the maps of QXKUser and
 * SBMediaPostCommentMention, and the date goes through the kit's shared formatter.
 */
#include "SonbrixKit/core/records/SBMediaPostComment.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "platform/mapping/RecordTransformers.h"

using platform::mapping::JsonMap;
using platform::mapping::NullValues;
using platform::mapping::property;
using platform::mapping::recordListTransformer;
using platform::mapping::recordTransformer;
using platform::mapping::ValueTransformer;

const JsonMap<SBMediaPostComment>& SBMediaPostComment::jsonMap() {
  // Properties without a key of their own use their name as the JSON key; the id alone is renamed.
  // The static map is built once, on the first call.
  static const JsonMap<SBMediaPostComment> map(
      NullValues::Write, {
                             property("commentID", &SBMediaPostComment::commentID).key("_id"),
                             property("comment", &SBMediaPostComment::comment),
                             property("createdDate", &SBMediaPostComment::createdDate)
                                 .through(ValueTransformer::date(SBCoreKitConstants::dateFormatter())),
                             property("user", &SBMediaPostComment::user).through(recordTransformer<QXKUser>()),
                             property("mentions", &SBMediaPostComment::mentions)
                                 .through(recordListTransformer<SBMediaPostCommentMention>()),
                         });
  return map;
}
