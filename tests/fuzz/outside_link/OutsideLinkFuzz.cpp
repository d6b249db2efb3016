// What reaches the app from outside: links of its own scheme, universal links of the
// service's web host and remote-notification payloads. Whatever they hold, a post
// id that comes out of them is a valid id.
#include "SonbrixKit/core/session/SBActivityPushModel.h"
#include "SonbrixKit/core/session/SBAppLink.h"
#include "SonbrixKit/core/session/SBLinkIdentifier.h"
#include "tests/fuzz/support/FuzzEnvironment.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

namespace {
void requireValidWhenPresent(const QString& postId) {
  if (!postId.isEmpty() && !SBLinkIdentifier::isValid(postId)) std::abort();
}

// A push's post id is one of the payload's ids as it came: a text unchanged, or a
// number that is exactly that whole, non-negative number (nothing rounded, wrapped
// or signed on the way).
bool readsAs(const QVariant& value, const QString& postId) {
  if (value.typeId() == QMetaType::QString) return value.toString() == postId;
  bool isWhole = false;
  const qulonglong number = postId.toULongLong(&isWhole);
  if (!isWhole || QString::number(number) != postId) return false;
  return value.typeId() == QMetaType::Double ? value.toDouble() == double(number) : value.toString() == postId;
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
  const QVariantMap payload = QJsonDocument::fromJson(input).object().toVariantMap();
  if (const auto push = SBActivityPushModel::fromPayload(payload)) {
    requireValidWhenPresent(push->postId());
    if (!push->postId().isEmpty() && !readsAs(payload.value(QStringLiteral("postId")), push->postId()) &&
        !readsAs(payload.value(QStringLiteral("videoId")), push->postId())) {
      std::abort();
    }
  }
  return 0;
}
