#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The implicit-grant sign-in's address and its answer. Instagram answers on the
// registered redirect address: the token in the address's fragment, or the
// query's "error=access_denied" when the user refused.
class SBInstagramModel {
 public:
  SBInstagramModel(QString clientId, QUrl redirectURI, QUrl authorizePage);

  // The authorize page with the client id, the redirect address and the scopes (joined by "+").
  QUrl accessTokenUrlWithScope(const QStringList& scopes) const;

  // For each page the web view is about to load: true when it is the redirect
  // (matched by scheme, host and path), which is then not loaded; its token or the
  // cancel error is kept.
  bool didExtractAccessTokenOrError(const QUrl& request);

  const QString& clientAccessToken() const { return clientAccessToken_; }
  const std::optional<platform::foundation::Error>& error() const { return error_; }

 private:
  QString clientId_;
  QUrl redirectURI_;
  QUrl authorizePage_;
  QString clientAccessToken_;
  std::optional<platform::foundation::Error> error_;
};
