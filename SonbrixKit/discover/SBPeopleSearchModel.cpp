/*
 * Runs the people search for a text: it asks the service for users by name and hands the request
 * to firstPageResults(), which maps the records of the first page to result models.
 */
#include "SonbrixKit/discover/SBPeopleSearchModel.h"

#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/session/SBRegistry.h"
#include "SonbrixKit/discover/SBPeopleSearchResultModel.h"

platform::reactive::Signal SBPeopleSearchModel::doSearch(const QString& text) {
  // The mapper holds the session by value, so it does not need this model when the answer comes.
  return firstPageResults(registry()->sonbrixManager()->searchUsername(text),
                          [sessionModel = sessionModel()](const QVariant& record) -> std::shared_ptr<SBBaseModel> {
                            // A user without an id has no profile to open.
                            auto user = record.value<std::shared_ptr<QXKUser>>();
                            if (!user || user->userId.isEmpty()) return nullptr;
                            return std::make_shared<SBPeopleSearchResultModel>(std::move(user), sessionModel);
                          },
                          QStringLiteral("[SB]Searched people"), {{QStringLiteral("search term"), text}});
}
