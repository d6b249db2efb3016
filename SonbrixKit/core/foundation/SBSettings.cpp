/*
 * Keeps the remembered settings in a map that mirrors the user defaults. readStore() fills the map
 * through a table of one decoder per key, and the getters read only the map, so a change made to
 * the defaults elsewhere shows up only after another read. persist() updates both sides for the
 * setters.
 */
#include "SonbrixKit/core/foundation/SBSettings.h"

#include "platform/foundation/UserDefaults.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

using platform::foundation::UserDefaults;

// Each stored value's reading; whatever is stored is decoded as its users have
// always read it, so a value of an unexpected type never stops the library.
using Decoder = std::function<QVariant(const QVariant& stored)>;

// A text such as "0" is not converted: like any other non-number it gives `otherwise`.
QVariant boolOr(const QVariant& stored, bool otherwise) {
  return UserDefaults::isNumber(stored) ? stored.toBool() : otherwise;
}
QVariant numberOrFalse(const QVariant& stored) { return boolOr(stored, false); }
QVariant integerOrZero(const QVariant& stored) { return UserDefaults::isNumber(stored) ? stored.toLongLong() : 0; }
QVariant listOrNone(const QVariant& stored) { return stored.typeId() == QMetaType::QVariantList ? stored : QVariant(); }
QVariant textOrNone(const QVariant& stored) { return stored.typeId() == QMetaType::QString ? stored : QVariant(); }

const std::vector<std::pair<QString, Decoder>>& decoders() {
  // A key without a row here is not loaded at start, so a new remembered setting needs one. For
  // activityPushShowSonbrixKey a missing value gives false, a number its truth value and anything
  // else true.
  static const std::vector<std::pair<QString, Decoder>> table = {
      {SBSettings::featureToSonbrixKey, [](const QVariant& stored) { return boolOr(stored, true); }},
      {SBSettings::activityPushShowSonbrixKey,
       [](const QVariant& stored) { return stored.isValid() ? boolOr(stored, true) : QVariant(false); }},
      {SBSettings::musicTopSongListKey, listOrNone},
      {SBSettings::songAccessRequestedKey, numberOrFalse},
      {SBSettings::lastPlayedPlayListsKey, listOrNone},
      {SBSettings::didShowStreamOnboardKey, numberOrFalse},
      {SBSettings::didShowStreamPlaylistOnboardKey, numberOrFalse},
      {SBSettings::didShowStreamPlaylistViewOnboardKey, numberOrFalse},
      {SBSettings::didShowStreamPlaylistBarItemOnboardKey, numberOrFalse},
      {SBSettings::didShowStreamListenInfoOnboardKey, numberOrFalse},
      {SBSettings::radioPlayerRepeatModeKey, integerOrZero},
      {SBSettings::lastPlayedPlaylistIDKey, textOrNone},
      {SBSettings::lastPlayedPlaylistIndexKey, integerOrZero},
      {SBSettings::profileDeleteUseEmailKey, numberOrFalse},
  };
  return table;
}

}  // namespace

SBSettings& SBSettings::sharedInstance() {
  static SBSettings settings(platform::foundation::UserDefaults::standard());
  return settings;
}

SBSettings::SBSettings(platform::foundation::UserDefaults& store) : store_(&store) { readStore(); }

void SBSettings::resetSharedInstance() {
  SBSettings& settings = sharedInstance();
  // Reads from whichever store setStore() last chose; setStore() itself leaves the map as it was.
  settings.readStore();
  settings.setPushToken(QString());
  settings.setDeviceIDFV(QString());
}

void SBSettings::readStore() {
  for (const auto& [key, decode] : decoders()) persisted_.insert(key, decode(store_->objectForKey(key)));
}

// The value is cached as given, without its decoder, so a setter must pass the type its getter
// expects.
void SBSettings::persist(const QString& key, const QVariant& value) {
  store_->setObject(value, key);
  persisted_.insert(key, value);
}
