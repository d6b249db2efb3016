#pragma once

#include <QString>

#include <memory>

class QXKUser;

// What the API manager needs of the session: who is signed in, and the signed-in
// user's record, which the session keeps and stores. The session implements it.
class SBUserSession {
 public:
  virtual ~SBUserSession() = default;

  virtual bool isLoggedIn() const = 0;
  // The signed-in user's profile id; null when nobody is signed in.
  virtual QString userId() const = 0;
  virtual bool userIsLoggedInUser(const QString& userId) const = 0;
  // Called with the fresh record of the signed-in user when a profile read returns
  // it; may be called on any thread.
  virtual void setUser(std::shared_ptr<QXKUser> user) = 0;
  // The signed-in user's following count one up when `following`, else one down
  // (never below 0), then stored; nothing while nobody is signed in. Called on the
  // main queue.
  virtual void changeFollowing(const QString& profileId, bool following) = 0;
};
