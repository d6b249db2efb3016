/*
 * Passes the account questions and the sign-out straight to the Instagram client and keeps no copy
 * of the answers, so callers must ask again after a sign-in or sign-out to see the new state.
 */
#include "SonbrixKit/instagram/SBShareInstagramModel.h"

#include "SonbrixKit/instagram/SBInstagram.h"

SBShareInstagramModel::SBShareInstagramModel(std::shared_ptr<SBSessionModel> sessionModel,
                                             std::shared_ptr<SBContent> content, std::shared_ptr<SBInstagram> instagram)
    : SBShareSonbrixBaseModel(std::move(sessionModel), std::move(content)), instagram_(std::move(instagram)) {}

std::optional<SBSocialNetworkUser> SBShareInstagramModel::currentUser() const {
  return instagram_->socialNetworkUser();
}

bool SBShareInstagramModel::loggedIn() const { return instagram_->sessionIsOpen(); }

void SBShareInstagramModel::logout() { instagram_->logout(); }
