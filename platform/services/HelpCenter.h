#pragma once

#include "platform/services/ServiceLog.h"

#include <functional>

namespace platform::services {

// The customer-messaging help centre: configured once with the app's credentials
// (kept in memory, never written out), then asked to show its articles. Requests
// are recorded in "helpcenter.jsonl"; the articles are shown by the presenter the
// application installs (none: the request is only recorded).
class HelpCenter {
 public:
  using Presenter = std::function<void(const QVariantMap& options)>;

  static HelpCenter& shared();

  void configure(const QString& apiKey, const QString& appIdentifier);
  bool isConfigured() const { return !apiKey_.isEmpty(); }
  void registerUnidentifiedUser();
  void showHelpCenter(const QVariantMap& options = {});
  void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }
  ServiceLog& log() { return log_; }

 private:
  QString apiKey_;
  Presenter presenter_;
  ServiceLog log_{QStringLiteral("helpcenter.jsonl")};
};

}  // namespace platform::services