/*
 * Builds the three login outcomes; a sign-up is a successful sign-in with one more flag, and a
 * null user gives an empty name and ID.
 */
#include "SonbrixKit/account/SBSonbrixLoginResult.h"

#include "SonbrixKit/core/records/QXKUser.h"

SBSonbrixLoginResult SBSonbrixLoginResult::canceled() { return {true, false, false, {}, {}}; }

SBSonbrixLoginResult SBSonbrixLoginResult::signedIn(const QXKUser* user) {
  return {false, true, false, user ? user->username : QString(), user ? user->userId : QString()};
}

SBSonbrixLoginResult SBSonbrixLoginResult::signedUp(const QXKUser* user) {
  SBSonbrixLoginResult result = signedIn(user);
  result.wasNewSignIn = true;
  return result;
}
