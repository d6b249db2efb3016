#pragma once

#include <QString>

class QXKUser;

// How a login in the login container ended: closed, signed in to an existing
// account, or signed up and the new profile saved.
struct SBSonbrixLoginResult {
  bool loginCanceled = false;
  bool loginSuccess = false;
  bool wasNewSignIn = false;
  QString userProfileName;
  QString userProfileID;

  static SBSonbrixLoginResult canceled();
  static SBSonbrixLoginResult signedIn(const QXKUser* user);
  static SBSonbrixLoginResult signedUp(const QXKUser* user);
};
