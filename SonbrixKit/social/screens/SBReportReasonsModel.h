#pragma once

#include "SonbrixKit/social/models/SBBaseModel.h"
#include "platform/reactive/Signal.h"

#include <QString>

#include <memory>

class SBFeedPostModel;
class SBReportable;

// The reasons the service offers for reporting one item, loaded as one page. The
// item is held strongly for as long as the report screen is open.
class SBReportReasonsModel : public SBBaseModel {
 public:
  static inline const QString userType = QStringLiteral("user");
  static inline const QString commentType = QStringLiteral("comment");
  static inline const QString postType = QStringLiteral("post");

  // `type` is the item's kind as the service names it: one of the types above.
  SBReportReasonsModel(std::shared_ptr<SBReportable> item, const QString& type,
                       std::shared_ptr<SBSessionModel> sessionModel);
  static std::shared_ptr<SBReportReasonsModel> forFeedPost(std::shared_ptr<SBFeedPostModel> post,
                                                           std::shared_ptr<SBSessionModel> sessionModel);

  const std::shared_ptr<SBReportable>& model() const { return model_; }
  const QString& type() const { return type_; }

  // One page whose data are SBReportReasonModel, each bound to the item, in the
  // service's order. Fails when there is no session to ask.
  platform::reactive::Signal next() const;

 private:
  std::shared_ptr<SBReportable> model_;
  QString type_;
};
