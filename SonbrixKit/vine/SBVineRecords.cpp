/*
 * Maps Vine's JSON answers to records and turns the stored records back into JSON. Each record has
 * one table that pairs its fields with JSON keys, and a dotted key such as "data.key" reaches into
 * a nested object. Reading an answer, archiving and unarchiving all use that table, so changing a
 * key affects both what is understood from Vine and what can be read back from an earlier run.
 */
#include "SonbrixKit/vine/SBVineRecords.h"

#include "platform/mapping/RecordTransformers.h"
#include "platform/mapping/ValueTransformer.h"

#include <QJsonDocument>

using platform::mapping::JsonMap;
using platform::mapping::NullValues;
using platform::mapping::property;
using platform::mapping::ValueTransformer;

namespace {

// Writes compact JSON in the same layout the record is read from, so an archived user again has
// its name and session key under "data".
template <typename R>
QByteArray archive(const R& record) {
  return QJsonDocument(R::jsonMap().toJson(record)).toJson(QJsonDocument::Compact);
}

template <typename R>
std::shared_ptr<R> unarchived(const QByteArray& data) {
  const QJsonDocument document = QJsonDocument::fromJson(data);
  // Malformed or empty data gives a null document and a top-level array is no object; both return
  // null rather than a record with default values.
  if (!document.isObject()) return nullptr;
  return R::jsonMap().fromJson(document.object(), nullptr);
}

}  // namespace

// The table is built on the first call and shared afterwards; C++ makes that initialisation happen
// once even with several threads. "code", "success" and "error" sit at the top level and the
// account under "data", so isSignedIn() combines a value from each level.
const JsonMap<SBVineUser>& SBVineUser::jsonMap() {
  static const JsonMap<SBVineUser> map(NullValues::Omit,
                                       {
                                           property("code", &SBVineUser::code),
                                           property("username", &SBVineUser::username).key("data.username"),
                                           property("edition", &SBVineUser::edition).key("data.edition"),
                                           property("userId", &SBVineUser::userId).key("data.userId"),
                                           property("key", &SBVineUser::key).key("data.key"),
                                           property("avatarUrl", &SBVineUser::avatarUrl).key("data.avatarUrl"),
                                           property("success", &SBVineUser::success),
                                           property("error", &SBVineUser::error),
                                       });
  return map;
}

QByteArray SBVineUser::archivedData() const { return archive(*this); }
std::shared_ptr<SBVineUser> SBVineUser::unarchive(const QByteArray& data) { return unarchived<SBVineUser>(data); }

// The keys are flat because this record is the app's own and not an answer from Vine. The record
// holds no password or session key; the latter is stored with the user.
const JsonMap<SBVineSessionCrendential>& SBVineSessionCrendential::jsonMap() {
  static const JsonMap<SBVineSessionCrendential> map(NullValues::Omit,
                                                     {
                                                         property("lastLogin", &SBVineSessionCrendential::lastLogin),
                                                         property("username", &SBVineSessionCrendential::username),
                                                     });
  return map;
}

QByteArray SBVineSessionCrendential::archivedData() const { return archive(*this); }
std::shared_ptr<SBVineSessionCrendential> SBVineSessionCrendential::unarchive(const QByteArray& data) {
  return unarchived<SBVineSessionCrendential>(data);
}

// The three icon addresses are JSON text turned into QUrl by the transformer, while the colour
// stays text. A channelId of 0 counts as no channel, see isNone().
const JsonMap<SBVineChannel>& SBVineChannel::jsonMap() {
  static const JsonMap<SBVineChannel> map(
      NullValues::Omit,
      {
          property("channelId", &SBVineChannel::channelId),
          property("exploreIconFullUrl", &SBVineChannel::exploreIconFullUrl).through(ValueTransformer::url()),
          property("backgroundColor", &SBVineChannel::backgroundColor),
          property("channel", &SBVineChannel::channel),
          property("iconFullUrl", &SBVineChannel::iconFullUrl).through(ValueTransformer::url()),
          property("retinaIconFullUrl", &SBVineChannel::retinaIconFullUrl).through(ValueTransformer::url()),
      });
  return map;
}

// The list lies at "data.records", not under a key named "channels", and each element is read
// through SBVineChannel's own table.
const JsonMap<SBVineChannels>& SBVineChannels::jsonMap() {
  static const JsonMap<SBVineChannels> map(NullValues::Omit,
                                           {
                                               property("code", &SBVineChannels::code),
                                               property("channels", &SBVineChannels::channels)
                                                   .key("data.records")
                                                   .through(platform::mapping::recordListTransformer<SBVineChannel>()),
                                           });
  return map;
}

// The post's details come from "data", while the outcome is read from the top level, as with
// SBVineUser. There is no archive for this record, so its table serves answers only.
const JsonMap<SBVineUpload>& SBVineUpload::jsonMap() {
  static const JsonMap<SBVineUpload> map(NullValues::Omit,
                                         {
                                             property("code", &SBVineUpload::code),
                                             property("postId", &SBVineUpload::postId).key("data.postId"),
                                             property("videoUrl", &SBVineUpload::videoUrl).key("data.videoUrl"),
                                             property("created", &SBVineUpload::created).key("data.created"),
                                             property("success", &SBVineUpload::success),
                                             property("error", &SBVineUpload::error),
                                         });
  return map;
}
