#pragma once

#include "SonbrixKit/core/session/SBFlowDismissing.h"
#include "SonbrixKit/core/session/SBModelFactoryBase.h"
#include "SonbrixKit/core/session/SBSessionResult.h"
#include "platform/foundation/Error.h"
#include "platform/reactive/Signal.h"
#include "platform/reactive/Subject.h"

#include <QList>
#include <QVariant>

#include <functional>
#include <memory>

class SBRegistry;

// The context every model of the library is made with: the registry, the model
// factory, the view managers of one flow, and how the flow ended. Used on the main
// thread; its signals deliver on the thread that finishes the flow.
class SBSessionModel : public std::enable_shared_from_this<SBSessionModel> {
 public:
  using ModelFactoryMaker = std::function<std::shared_ptr<SBModelFactoryBase>(SBSessionModel& sessionModel)>;

  // Installed once by the application; without one a session model has no factory.
  static void setModelFactoryMaker(ModelFactoryMaker maker);

  static std::shared_ptr<SBSessionModel> create(std::shared_ptr<SBRegistry> registry);

  const std::shared_ptr<SBRegistry>& registry() const { return registry_; }
  const std::shared_ptr<SBModelFactoryBase>& modelFactory() const { return modelFactory_; }
  const QList<std::shared_ptr<SBFlowDismissing>>& viewManagers() const { return viewManagers_; }
  void setViewManagers(QList<std::shared_ptr<SBFlowDismissing>> viewManagers);
  void addViewManager(std::shared_ptr<SBFlowDismissing> viewManager);

  // Each wraps its argument in a new SBSessionResult and finishes with it.
  void finishSessionWithResult(const QVariant& result);
  void finishSessionWithError(const platform::foundation::Error& error);
  // Finishes with the session's cancellation error.
  void cancelSession();
  void didFinishWithResult(const std::shared_ptr<SBSessionResult>& result);
  void userEndedSession() {}

  // Every later result (std::shared_ptr<SBSessionResult>); never completes.
  platform::reactive::Signal analyticsResult() const;
  // The first later result, then completion; on completion every view manager of
  // the flow is asked to dismiss all, in order, once, and the list is emptied.
  platform::reactive::Signal result();

 private:
  explicit SBSessionModel(std::shared_ptr<SBRegistry> registry);
  void dismissViewManagers();

  std::shared_ptr<SBRegistry> registry_;
  std::shared_ptr<SBModelFactoryBase> modelFactory_;
  QList<std::shared_ptr<SBFlowDismissing>> viewManagers_;
  platform::reactive::Subject results_;
};
