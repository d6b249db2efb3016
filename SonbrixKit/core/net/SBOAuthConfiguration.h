#pragma once

#include <QString>

#include <mutex>

// The client's OAuth 1.0a identity: the client token (consumer key), the consumer
// secret that turns signing on, and the signed-in user's access token. The token
// changes at sign-in and sign-out while requests read it, so it is locked.
class SBOAuthConfiguration {
 public:
  SBOAuthConfiguration(QString consumerKey, QString consumerSecret)
      : consumerKey_(std::move(consumerKey)), consumerSecret_(std::move(consumerSecret)) {}

  const QString& consumerKey() const { return consumerKey_; }
  // Empty when requests are not signed.
  const QString& consumerSecret() const { return consumerSecret_; }
  QString token() const {
    std::lock_guard lock(mutex_);
    return token_;
  }
  void setToken(const QString& token) {
    std::lock_guard lock(mutex_);
    token_ = token;
  }

 private:
  const QString consumerKey_;
  const QString consumerSecret_;
  mutable std::mutex mutex_;
  QString token_;
};
