#pragma once

#include "SonbrixKit/core/session/SBModelFactoryBase.h"

#include <memory>

class SBModelFactory;
class SBRegistry;
class SBSession;
class SBSessionModel;

// The base of every model of the social screens: the session context it was made
// in. A model holds its context strongly; main thread only.
class SBBaseModel {
 public:
  // Takes the registry and model factory from `sessionModel` and the session from the
  // registry. Without a session model every field stays empty.
  explicit SBBaseModel(std::shared_ptr<SBSessionModel> sessionModel);
  virtual ~SBBaseModel();

  // A model with no session context, for rows that need none.
  static std::shared_ptr<SBBaseModel> EMPTY();

  const std::shared_ptr<SBSession>& session() const { return session_; }
  const std::shared_ptr<SBRegistry>& registry() const { return registry_; }
  const std::shared_ptr<SBSessionModel>& sessionModel() const { return sessionModel_; }
  // The session model's factory; null without one. (A template so that this header
  // needs only the factory's name.)
  template <typename Factory = SBModelFactory>
  std::shared_ptr<Factory> modelFactory() const {
    return std::dynamic_pointer_cast<Factory>(modelFactory_);
  }

 private:
  std::shared_ptr<SBSession> session_;
  std::shared_ptr<SBRegistry> registry_;
  std::shared_ptr<SBSessionModel> sessionModel_;
  std::shared_ptr<SBModelFactoryBase> modelFactory_;
};
