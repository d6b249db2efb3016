#pragma once

#include "SonbrixKit/core/net/SBProvider.h"

#include <memory>
#include <mutex>

// Runs Vine API records with Vine's client headers and, while someone is signed
// in, the session key. The headers are written when a request starts, so each
// carries the key current then.
class SBVineProvider : public SBProvider {
 public:
  static inline const QString clientName = QStringLiteral("sonbrix/1.0");
  static inline const QString userAgent = QStringLiteral("iphone/245 (iPhone; iOS 9.2; Scale/2.00)");

  using SBProvider::SBProvider;

  platform::reactive::Signal request(std::shared_ptr<const SBEndpoint> endpoint) const override;

  QString accessToken() const;
  void setAccessToken(const QString& token);

 private:
  // Shared with the requests under way, which may outlive the provider.
  struct Token {
    std::mutex mutex;
    QString value;
  };
  std::shared_ptr<Token> token_ = std::make_shared<Token>();
};
