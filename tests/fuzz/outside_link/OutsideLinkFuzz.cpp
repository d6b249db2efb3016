// What reaches the app from outside: links of its own scheme, universal links of the
// service's web host and remote-notification payloads. Whatever they hold, a post
// id that comes out of them is a valid id.
#include "SonbrixKit/core/SBActivityPushModel.h"
#include "SonbrixKit/core/SBAppLink.h"
#include "SonbrixKit/core/SBLinkIdentifier.h"
#include "tests/fuzz/support/FuzzEnvironment.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

namespace {
void requireValidWhenPresent(const QString& postId) {
  if (!postId.isEmpty() && !SBLinkIdentifier::isValid(postId)) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzEnvironment::shared();
  const QByteArray input = fuzzsupport::bytes(data, size);
  const QUrl url(QString::fromUtf8(input));

  const SBAppLink link = SBAppLink::fromURL(QStringLiteral("vocalynesb"), url);
  if (link.canOpenURL()) requireValidWhenPresent(link.mediaPostId());
  if (const auto postId = SBAppLink::universalLinkPostId(url, {QStringLiteral("www.sonbrix.example")})) {
    if (!SBLinkIdentifier::isValid(*postId)) std::abort();
  }
  if (const auto push = SBActivityPushModel::fromPayload(QJsonDocument::fromJson(input).object().toVariantMap())) {
    requireValidWhenPresent(push->postId());
  }
  return 0;
}
