/*
 * Searches songs by text, either among all of them or just those open to collaboration, and wraps
 * each post found in a result model. The posts can then be read back from the current results.
 */
#include "SonbrixKit/discover/SBMusicSearchModel.h"

#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/session/SBRegistry.h"
#include "SonbrixKit/discover/SBMusicSearchResultModel.h"

// Keeps the order of the results and skips those of another type.
QList<std::shared_ptr<SBMediaPost>> SBMusicSearchModel::searchResultPosts() const {
  QList<std::shared_ptr<SBMediaPost>> posts;
  for (const auto& result : currentResults()) {
    if (const auto music = std::dynamic_pointer_cast<SBMusicSearchResultModel>(result)) posts << music->mediaPost();
  }
  return posts;
}

platform::reactive::Signal SBMusicSearchModel::doSearch(const QString& text) {
  const auto& manager = registry()->sonbrixManager();
  // The flag picks the request and is also tracked with the term. A record that holds no post maps
  // to null.
  return firstPageResults(
      collabSearchOnly_ ? manager->searchCollabSong(text) : manager->searchSong(text),
      [sessionModel = sessionModel()](const QVariant& record) -> std::shared_ptr<SBBaseModel> {
        auto post = record.value<std::shared_ptr<SBMediaPost>>();
        return post ? std::make_shared<SBMusicSearchResultModel>(std::move(post), sessionModel) : nullptr;
      },
      QStringLiteral("[SB]Searched music"),
      {{QStringLiteral("search term"), text}, {QStringLiteral("collabMusicSearch"), collabSearchOnly_}});
}
