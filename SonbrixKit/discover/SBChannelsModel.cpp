/*
 * Turns the first answer of the channels request into channel models that share this model's
 * session. The page is walked backwards, and an answer that holds no page gives an empty list.
 */
#include "SonbrixKit/discover/SBChannelsModel.h"

#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/lists/SBCategory.h"
#include "SonbrixKit/core/records/SBPagination.h"
#include "SonbrixKit/core/session/SBRegistry.h"
#include "SonbrixKit/discover/SBChannelModel.h"

platform::reactive::Signal SBChannelsModel::next() const {
  return registry()->sonbrixManager()->channelsGet().take(1).map(
      [sessionModel = sessionModel()](const QVariant& value) {
        // Works from the captured session model alone, so the answer can arrive after this object
        // is gone. For categories A, B, C the list is C, B, A; a record that is no category is
        // skipped.
        QList<std::shared_ptr<SBChannelModel>> channels;
        if (const auto page = value.value<std::shared_ptr<SBPagination>>()) {
          for (auto record = page->data.crbegin(); record != page->data.crend(); ++record) {
            if (const auto category = record->value<std::shared_ptr<SBCategory>>())
              channels << std::make_shared<SBChannelModel>(*category, sessionModel);
          }
        }
        return QVariant::fromValue(channels);
      });
}
