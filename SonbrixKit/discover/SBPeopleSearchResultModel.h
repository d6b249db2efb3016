/*
 * Pairs a found user with the session, from which the row's view model builds its user model.
 */
#pragma once

#include "SonbrixKit/social/models/SBBaseModel.h"

class QXKUser;

// One user of a people search.
class SBPeopleSearchResultModel : public SBBaseModel {
 public:
  // The user must not be null, as the row's view model dereferences it.
  SBPeopleSearchResultModel(std::shared_ptr<QXKUser> user, std::shared_ptr<SBSessionModel> sessionModel)
      : SBBaseModel(std::move(sessionModel)), user_(std::move(user)) {}

  const std::shared_ptr<QXKUser>& user() const { return user_; }

 private:
  std::shared_ptr<QXKUser> user_;
};
