/*
 * Runs the hashtag search for a given text and supplies the function that turns each record into a
 * result model; the shared paging and analytics step is left to firstPageResults.
 */
#include "SonbrixKit/discover/SBTagSearchModel.h"

#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/lists/SBTagSearchResult.h"
#include "SonbrixKit/core/session/SBRegistry.h"
#include "SonbrixKit/discover/SBTagSearchResultModel.h"

platform::reactive::Signal SBTagSearchModel::doSearch(const QString& text) {
  return firstPageResults(registry()->sonbrixManager()->searchHashTags(text),
                          [sessionModel = sessionModel()](const QVariant& record) -> std::shared_ptr<SBBaseModel> {
                            const auto tag = record.value<std::shared_ptr<SBTagSearchResult>>();
                            // A record of another type gives null instead of a model.
                            return tag ? std::make_shared<SBTagSearchResultModel>(*tag, sessionModel) : nullptr;
                          },
                          QStringLiteral("[SB]Searched hashtag"), {{QStringLiteral("search term"), text}});
}
