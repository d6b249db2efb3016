// What the outside networks send: Vine's answers mapped to its records (the
// signed-in user, also as stored and read back, the channel list and a post's
// answer), Instagram's user and pagination, and the addresses Instagram's sign-in
// redirects to. Hostile input must end in a value or a clean error; a stored user
// must read back as it was written; only the registered redirect is intercepted.
#include "SonbrixKit/core/net/SBDataMapper.h"
#include "SonbrixKit/core/net/SBJSONSerialization.h"
#include "SonbrixKit/instagram/SBInstagramModel.h"
#include "SonbrixKit/instagram/SBInstagramRecords.h"
#include "SonbrixKit/vine/SBVineRecords.h"
#include "tests/fuzz/support/FuzzEnvironment.h"

#include <cstdlib>

namespace {

template <typename R>
std::shared_ptr<R> mapOne(const QVariant& body) {
  bool finished = false;
  QVariant value;
  SBDataMapper::signalModel<R>(body).subscribe({[&](const QVariant& next) { value = next; },
                                                [&](const platform::foundation::Error&) { finished = true; },
                                                [&] { finished = true; }});
  if (!finished) std::abort();
  return value.value<std::shared_ptr<R>>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzEnvironment::shared();
  const QByteArray bytes = fuzzsupport::bytes(data, size);
  const QUrl address(QString::fromUtf8(bytes));
  SBInstagramModel signIn(QStringLiteral("client"), QUrl(QStringLiteral("https://vocalyne.test/instagram/done")),
                          QUrl(QStringLiteral("https://www.instagram.test/oauth/authorize/")));
  if (signIn.didExtractAccessTokenOrError(address) &&
      (address.host() != QStringLiteral("vocalyne.test") || address.path() != QStringLiteral("/instagram/done"))) {
    std::abort();
  }
  SBInstagramUser::unarchive(bytes);
  SBVineUser::unarchive(bytes);
  SBVineSessionCrendential::unarchive(bytes);
  std::optional<platform::foundation::Error> parseError;
  const QVariant body = SBJSONSerialization::parsedJSON(bytes, parseError);
  if (parseError) return 0;

  if (const auto user = mapOne<SBVineUser>(body)) {
    user->isSignedIn();
    const auto stored = SBVineUser::unarchive(user->archivedData());
    if (!stored || stored->key != user->key || stored->userId != user->userId) std::abort();
  }
  if (const auto channels = mapOne<SBVineChannels>(body)) {
    for (const auto& channel : channels->channels) {
      if (channel) channel->isNone();
    }
  }
  mapOne<SBVineUpload>(body);
  if (const auto user = mapOne<SBInstagramUser>(body)) {
    const auto stored = SBInstagramUser::unarchive(user->archivedData());
    if (!stored || stored->id != user->id) std::abort();
  }
  mapOne<SBInstagramPagination>(body);
  return 0;
}
