#pragma once

#include "platform/foundation/Error.h"
#include "studio/songs/QXiTunesMusicMedia.h"
#include "studio/songs/QXiTunesMusicRequest.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

// The client of the two outside song sources: the store's search service and the
// popular-songs file, both at addresses of the settings. Used on the main thread;
// completions run there. A call with progress below 1 is a report without result
// or error text; the one call with progress 1 carries the result or the error text
// (a null string when there is none). Every operation returns the request's handle,
// or null when the completion is empty or the call failed at once.
class QXiTunesMusic {
 public:
  using MediaList = QList<std::shared_ptr<QXiTunesMusicMedia>>;
  // (items, error text, progress); items only on a final call without error.
  using ListCompletion =
      std::function<void(const std::optional<MediaList>& items, const QString& errorText, double progress)>;
  // (result, error text, progress); the result is a QByteArray, or a QImage for
  // artwork (invalid when there is none).
  using DataCompletion = std::function<void(const QVariant& result, const QString& errorText, double progress)>;
  using AvailabilityCompletion = std::function<void(const QString& identifier, bool available,
                                                    const std::optional<platform::foundation::Error>& error)>;

  static inline const QString popularSongsFileName = QStringLiteral("featurediMusic.json");
  static inline const QString invalidMediaURLText = QStringLiteral("invalid media URL");
  static inline const QString invalidArtworkURLText = QStringLiteral("invalid artwork URL");

  static QXiTunesMusic& defaultManager();

  // The popular list; its one final call has a list, empty on any failure.
  std::shared_ptr<QXiTunesMusicRequest> loadTrendingMediaWithCompletion(ListCompletion completion);
  std::shared_ptr<QXiTunesMusicRequest> findMedia(const QString& text, unsigned limit, ListCompletion completion);
  // Store items matching the artist with the title and album when given.
  std::shared_ptr<QXiTunesMusicRequest> findMediaMetadataForArtist(const QString& artist, const QString& track,
                                                                   const QString& collection,
                                                                   ListCompletion completion);
  // Answers (identifier, true, none) before it returns; the handle holds no connection.
  std::shared_ptr<QXiTunesMusicRequest> hasMedia(const QXiTunesMusicMedia& media, AvailabilityCompletion completion);
  std::shared_ptr<QXiTunesMusicRequest> loadMedia(const QXiTunesMusicMedia& media, DataCompletion completion);
  std::shared_ptr<QXiTunesMusicRequest> loadPreviewMedia(const QXiTunesMusicMedia& media, DataCompletion completion);
  std::shared_ptr<QXiTunesMusicRequest> loadLargeArtworkWithMedia(const QXiTunesMusicMedia& media,
                                                                  DataCompletion completion);

  // The JSON of `data` with every null removed at any depth (when asked); an invalid
  // value for no data, a parse failure or a null root.
  static QVariant musicJSONObjectWithData(const QByteArray& data, bool excludeNSNull);
  // The items of a JSON array that have a non-empty "previewUrl", in order.
  static MediaList mediaWithPreviews(const QVariant& items);
  // `text` as the value of the "term" query item: blanks become "+", and every
  // other character that is not unreserved is percent-encoded.
  static QString searchTerm(const QString& text);

 private:
  QXiTunesMusic() = default;
  std::shared_ptr<QXiTunesMusicRequest> search(const QString& text, const QString& entity, unsigned limit,
                                               double timeout, ListCompletion completion);
  std::shared_ptr<QXiTunesMusicRequest> download(const QUrl& url, double timeout, qint64 maximumBytes, bool asImage,
                                                 DataCompletion completion);
};
