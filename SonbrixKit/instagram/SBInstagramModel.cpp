/*
 * Builds the authorize address and reads the answer out of the redirect. accessTokenUrlWithScope
 * comes first; addresses the web view is about to load then go through
 * didExtractAccessTokenOrError, which fills either the token or the error.
 */
#include "SonbrixKit/instagram/SBInstagramModel.h"

#include "SonbrixKit/core/foundation/SBSessionError.h"

#include <QUrlQuery>

SBInstagramModel::SBInstagramModel(QString clientId, QUrl redirectURI, QUrl authorizePage)
    : clientId_(std::move(clientId)), redirectURI_(std::move(redirectURI)), authorizePage_(std::move(authorizePage)) {}

QUrl SBInstagramModel::accessTokenUrlWithScope(const QStringList& scopes) const {
  QUrl url = authorizePage_;
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("client_id"), QString::fromLatin1(QUrl::toPercentEncoding(clientId_)));
  query.addQueryItem(QStringLiteral("redirect_uri"),
                     QString::fromLatin1(QUrl::toPercentEncoding(redirectURI_.toString(QUrl::FullyEncoded))));
  query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("token"));
  // The "+" stays unencoded, so "likes" and "relationships" are sent as "likes+relationships".
  if (!scopes.isEmpty()) query.addQueryItem(QStringLiteral("scope"), scopes.join(QLatin1Char('+')));
  url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
  return url;
}

bool SBInstagramModel::didExtractAccessTokenOrError(const QUrl& request) {
  // Query and fragment are left out of the match because they carry the answer and differ from the
  // registered address.
  const bool isRedirect = request.scheme().compare(redirectURI_.scheme(), Qt::CaseInsensitive) == 0 &&
                          request.host().compare(redirectURI_.host(), Qt::CaseInsensitive) == 0 &&
                          request.path() == redirectURI_.path();
  if (!isRedirect) return false;
  // The fragment has the form of a query, so "access_token=abc" yields "abc".
  const QUrlQuery fragment(request.fragment(QUrl::FullyEncoded));
  const QString token = fragment.queryItemValue(QStringLiteral("access_token"), QUrl::FullyDecoded);
  if (!token.isEmpty()) {
    clientAccessToken_ = token;
  } else if (QUrlQuery(request).queryItemValue(QStringLiteral("error")) == QStringLiteral("access_denied")) {
    error_ = SBSessionError::userCanceledAction();
  } else {
    // A redirect with neither a token nor a refusal still ends the sign-in, as an access-token
    // error.
    error_ = SBSessionError::accessTokenError();
  }
  return true;
}
