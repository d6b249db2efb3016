#pragma once

#include "SonbrixKit/core/api/SBSonbrixManagerRequest.h"
#include "SonbrixKit/social/models/SBAsyncModel.h"
#include "SonbrixKit/social/models/SBBaseModel.h"

#include <QVariant>

#include <functional>
#include <optional>

class SBActivityModel;
class SBSonbrixManager;

// One of the Activity tab's three lists (Following, Me, Collab): pages of 50 of the
// service's entries, each made into a row model by the list's factory; entries the
// factory makes no row of are left out. Without a registered user the list is empty
// and asks nothing. It reloads whenever the signed-in user changes. Main thread.
class SBActivitiesModel : public SBBaseModel,
                          public SBAsyncModel,
                          public std::enable_shared_from_this<SBActivitiesModel> {
 public:
  // The row of one entry (a QVariant holding the list's record), or null for none.
  using CreateActivity = std::function<std::shared_ptr<SBActivityModel>(
      const QVariant& record, const std::shared_ptr<SBSessionModel>& sessionModel)>;

  static std::shared_ptr<SBActivitiesModel> following(std::shared_ptr<SBSessionModel> sessionModel);
  static std::shared_ptr<SBActivitiesModel> me(std::shared_ptr<SBSessionModel> sessionModel);
  static std::shared_ptr<SBActivitiesModel> collab(std::shared_ptr<SBSessionModel> sessionModel);

  SBActivitiesModel(std::shared_ptr<SBSessionModel> sessionModel,
                    const std::function<SBSonbrixManagerRequest(const SBSonbrixManager&)>& makeRequest,
                    CreateActivity createActivity);

  // One list of row models (QVariant of std::shared_ptr<SBBaseModel>).
  platform::reactive::Signal next() override;
  // The first page again.
  platform::reactive::Signal refresh() override;
  bool hasMore() const override { return after_.has_value(); }
  platform::reactive::Signal shouldRefresh() override;

 private:
  QVariantList rows(const QVariantList& records) const;

  std::optional<qint64> after_;
  SBSonbrixManagerRequest request_;
  CreateActivity createActivity_;
};
