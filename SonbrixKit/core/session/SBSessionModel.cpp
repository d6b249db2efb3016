/*
 * Reduces each way a flow can end, a value, an error or a cancellation, to one SBSessionResult
 * sent through a single subject. Subscribe to result() before the flow finishes: its completion
 * also dismisses the flow's view managers, while analyticsResult() watches the same subject
 * without that effect. The factory maker is shared by all models.
 */
#include "SonbrixKit/core/session/SBSessionModel.h"

#include "SonbrixKit/core/foundation/SBSessionError.h"

#include <mutex>

using platform::reactive::Signal;

namespace {

std::mutex makerMutex;
SBSessionModel::ModelFactoryMaker& installedMaker() {
  static SBSessionModel::ModelFactoryMaker maker;
  return maker;
}

}  // namespace

void SBSessionModel::setModelFactoryMaker(ModelFactoryMaker maker) {
  std::lock_guard lock(makerMutex);
  installedMaker() = std::move(maker);
}

std::shared_ptr<SBSessionModel> SBSessionModel::create(std::shared_ptr<SBRegistry> registry) {
  std::shared_ptr<SBSessionModel> model(new SBSessionModel(std::move(registry)));
  // The maker runs on a copy after the lock is released, so one that itself creates a session
  // model does not deadlock on makerMutex.
  ModelFactoryMaker maker;
  {
    std::lock_guard lock(makerMutex);
    maker = installedMaker();
  }
  if (maker) model->modelFactory_ = maker(*model);
  return model;
}

SBSessionModel::SBSessionModel(std::shared_ptr<SBRegistry> registry) : registry_(std::move(registry)) {}

void SBSessionModel::setViewManagers(QList<std::shared_ptr<SBFlowDismissing>> viewManagers) {
  viewManagers_ = std::move(viewManagers);
}

void SBSessionModel::addViewManager(std::shared_ptr<SBFlowDismissing> viewManager) {
  viewManagers_.append(std::move(viewManager));
}

void SBSessionModel::finishSessionWithResult(const QVariant& result) {
  didFinishWithResult(std::make_shared<SBSessionResult>(result));
}

void SBSessionModel::finishSessionWithError(const platform::foundation::Error& error) {
  finishSessionWithResult(QVariant::fromValue(error));
}

void SBSessionModel::cancelSession() { finishSessionWithError(SBSessionError::userCanceledAction()); }

void SBSessionModel::didFinishWithResult(const std::shared_ptr<SBSessionResult>& result) {
  results_.sendNext(QVariant::fromValue(result));
}

Signal SBSessionModel::analyticsResult() const { return results_.signal(); }

Signal SBSessionModel::result() {
  // Held weakly so a kept signal does not keep the model alive.
  std::weak_ptr<SBSessionModel> weakModel = weak_from_this();
  return results_.signal().take(1).doCompleted([weakModel] {
    if (const auto model = weakModel.lock()) model->dismissViewManagers();
  });
}

void SBSessionModel::dismissViewManagers() {
  // Emptied before the loop, so a dismissal that leads back here, or a second result()
  // subscription completing, finds nothing left to dismiss.
  const QList<std::shared_ptr<SBFlowDismissing>> viewManagers = std::exchange(viewManagers_, {});
  for (const auto& viewManager : viewManagers) {
    if (viewManager) viewManager->dismissAll();
  }
}
