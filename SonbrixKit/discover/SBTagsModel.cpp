/*
 * Fetches the trending hashtags and converts the page into a list of tag models, in the order the
 * service gave.
 */
#include "SonbrixKit/discover/SBTagsModel.h"

#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/lists/SBHashtag.h"
#include "SonbrixKit/core/records/SBPagination.h"
#include "SonbrixKit/core/session/SBRegistry.h"
#include "SonbrixKit/discover/SBTagModel.h"

platform::reactive::Signal SBTagsModel::next() const {
  // Only the first value is used, so the signal gives at most one list.
  return registry()->sonbrixManager()->trendingHashtags().take(1).map(
      [sessionModel = sessionModel()](const QVariant& value) {
        QList<std::shared_ptr<SBTagModel>> tags;
        // A value that is not a page gives an empty list, and records that are not hashtags are
        // skipped.
        if (const auto page = value.value<std::shared_ptr<SBPagination>>()) {
          for (const QVariant& record : page->data) {
            if (const auto hashTag = record.value<std::shared_ptr<SBHashtag>>())
              tags << std::make_shared<SBTagModel>(*hashTag, sessionModel);
          }
        }
        return QVariant::fromValue(tags);
      });
}
