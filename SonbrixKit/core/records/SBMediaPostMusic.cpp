/*
 * Fills a tagged song from two sources: JSON through the property map, and a catalogue entry
 * through fromSong, which reads the variant map key by key without the property map. In the JSON
 * path the three ids pass through idText, which brings text and numbers to one text form.
 */
#include "SonbrixKit/core/records/SBMediaPostMusic.h"

#include "platform/mapping/MappingError.h"

#include <cmath>

using platform::mapping::JsonMap;
using platform::mapping::NullValues;
using platform::mapping::property;
using platform::mapping::ValueTransformer;

namespace {

// The catalogue sends its ids as numbers or text; both are kept as decimal text.
ValueTransformer idText() {
  // The first function reads JSON and the second writes it. Ids are written as text even when they
  // came as numbers: 42 is read as "42" and goes out as "42" in quotes.
  return {
      [](const QJsonValue& json, platform::foundation::Error* error) -> QVariant {
        // Text is taken as it stands, with no check for digits, so leading zeros survive.
        if (json.isString()) return json.toString();
        const double number = json.toDouble();
        if (!json.isDouble() || !std::isfinite(number) || number != std::trunc(number) || std::fabs(number) > 9.0e15) {
          platform::mapping::fail(error, platform::mapping::MappingErrorCode::WrongType,
                                  QStringLiteral("Expected an id as text or a whole number"));
          return {};
        }
        // Formatting the integer keeps all digits: 1440857781 gives "1440857781", while formatting
        // the double with default precision would give "1.44086e+09".
        return QString::number(static_cast<qint64>(number));
      },
      [](const QVariant& value) -> QJsonValue {
        // An invalid variant becomes a JSON null rather than an empty text.
        return value.isValid() ? QJsonValue(value.toString()) : QJsonValue();
      }};
}

}  // namespace

const JsonMap<SBMediaPostMusic>& SBMediaPostMusic::jsonMap() {
  using M = SBMediaPostMusic;
  // Only the ids need idText; times are mapped directly as whole milliseconds, and the addresses
  // go through the url transformer.
  static const JsonMap<M> map(NullValues::Omit,
                              {
                                  property("artistId", &M::artistId).through(idText()),
                                  property("collectionId", &M::collectionId).through(idText()),
                                  property("trackId", &M::trackId).through(idText()),
                                  property("artistName", &M::artistName),
                                  property("collectionName", &M::collectionName),
                                  property("trackName", &M::trackName),
                                  property("collectionCensoredName", &M::collectionCensoredName),
                                  property("trackCensoredName", &M::trackCensoredName),
                                  property("primaryGenreName", &M::primaryGenreName),
                                  property("snsEndpoint", &M::snsEndpoint),
                                  property("artistViewUrl", &M::artistViewUrl).through(ValueTransformer::url()),
                                  property("collectionViewUrl", &M::collectionViewUrl).through(ValueTransformer::url()),
                                  property("trackViewUrl", &M::trackViewUrl).through(ValueTransformer::url()),
                                  property("previewUrl", &M::previewUrl).through(ValueTransformer::url()),
                                  property("artworkUrl60", &M::artworkUrl60).through(ValueTransformer::url()),
                                  property("artworkUrl100", &M::artworkUrl100).through(ValueTransformer::url()),
                                  property("trackTimeMillis", &M::trackTimeMillis),
                                  property("clipStartTimeMillis", &M::clipStartTimeMillis),
                                  property("clipDurationMillis", &M::clipDurationMillis),
                                  property("isPreviewTrack", &M::isPreviewTrack).through(ValueTransformer::boolean()),
                              });
  return map;
}

namespace {
// A missing key gives an empty text and so an empty address. Keys must be Latin-1 literals.
QUrl urlFrom(const QVariantMap& song, const char* key) { return QUrl(song.value(QLatin1String(key)).toString()); }
}  // namespace

// Missing keys never fail here: they leave empty texts, empty addresses, false or 0. The clip's
// start and duration and the push endpoint are not taken from the entry and keep their defaults,
// so a caller that needs them sets them afterwards.
std::shared_ptr<SBMediaPostMusic> SBMediaPostMusic::fromSong(const QVariantMap& song) {
  auto music = std::make_shared<SBMediaPostMusic>();
  music->isPreviewTrack = song.value(QStringLiteral("isPreviewTrack")).toBool();
  music->artistId = song.value(QStringLiteral("artistId")).toString();
  music->collectionId = song.value(QStringLiteral("collectionId")).toString();
  music->trackId = song.value(QStringLiteral("trackId")).toString();
  music->artistName = song.value(QStringLiteral("artistName")).toString();
  music->collectionName = song.value(QStringLiteral("collectionName")).toString();
  music->trackName = song.value(QStringLiteral("trackName")).toString();
  music->collectionCensoredName = song.value(QStringLiteral("collectionCensoredName")).toString();
  music->trackCensoredName = song.value(QStringLiteral("trackCensoredName")).toString();
  music->primaryGenreName = song.value(QStringLiteral("primaryGenreName")).toString();
  music->artistViewUrl = urlFrom(song, "artistViewUrl");
  music->collectionViewUrl = urlFrom(song, "collectionViewUrl");
  music->trackViewUrl = urlFrom(song, "trackViewUrl");
  music->previewUrl = urlFrom(song, "previewUrl");
  music->artworkUrl60 = urlFrom(song, "artworkUrl60");
  music->artworkUrl100 = urlFrom(song, "artworkUrl100");
  // A value that does not convert to a number gives a length of 0.
  music->trackTimeMillis = song.value(QStringLiteral("trackTimeMillis")).toULongLong();
  return music;
}
