/*
 * Fetches song lists, previews and artwork with GET requests and turns the answers into media
 * objects, bytes or images. The popular list goes straight to startRequest, catalogue queries go
 * through search, and previews and artwork go through download. List answers are parsed, stripped
 * of nulls and filtered to items with a preview, then delivered on a later turn of the main queue;
 * downloads are delivered inside the connection's callback. The caller's handle and the
 * connection's handler share one request object, whose cancelled flag the queued deliveries check.
 */
#include "studio/songs/QXiTunesMusic.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/image/ImageDecoder.h"
#include "platform/media/Asset.h"
#include "platform/net/URLSession.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/songs/Logging.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryFile>

#include <algorithm>
#include <vector>

using platform::foundation::DispatchQueue;
using platform::foundation::Error;

namespace {

// The timeouts are in seconds and end up in URLRequest::timeoutSeconds.
constexpr double popularTimeout = 30;
constexpr double searchTimeout = 60;
constexpr double metadataTimeout = 15;
constexpr double previewTimeout = 60;
constexpr double artworkTimeout = 30;
// Sent as the "limit" of a metadata lookup; findMedia takes its limit from the caller instead.
constexpr unsigned metadataLimit = 5;
// Progress 1 is reserved for the single call that carries the outcome. Reports are capped here, so
// a connection's own 1.0 reaches the completion first as 0.99 and then as the final 1.0.
constexpr double lastReportBeforeEnd = 0.99;
// What each answer may weigh: a hundred store items, a 30-second preview, a 600 × 600 picture.
constexpr qint64 listAnswerBytes = 8 * 1024 * 1024;
constexpr qint64 previewBytes = 32 * 1024 * 1024;
constexpr qint64 artworkBytes = 8 * 1024 * 1024;
// The artwork asked for is 600 × 600; a picture far beyond that is not it.
constexpr int artworkMaximumSide = 1200;
const QString unreadableAnswerText = QStringLiteral("The catalogue's answer could not be read.");
const QString unplayableSongText = QStringLiteral("The song that arrived is not whole.");

using ConnectionCall = std::function<void(const std::shared_ptr<QXiTunesMusicRequest>& request, const QVariant& result,
                                          const std::optional<Error>& error, double progress)>;

// Starts a GET of `url` on a new connection. The connection's handler holds the
// request, and through it the connection, until the final call or a cancel; the
// connection then lives on to the next turn of the main queue, so it is never
// destroyed inside its own callback.
std::shared_ptr<QXiTunesMusicRequest> startRequest(const QUrl& url, double timeout, qint64 maximumBytes,
                                                   ConnectionCall onCall) {
  auto connection = std::make_shared<SBMusicURLConnection>();
  // Made before sending because the handler captures it. The same object goes back to the caller,
  // so a cancel made there is seen by the deliveries still queued.
  auto request = std::make_shared<QXiTunesMusicRequest>(connection);
  platform::net::URLRequest urlRequest(url);
  urlRequest.timeoutSeconds = timeout;
  connection->sendAsynchronousRequest(
      urlRequest,
      [request, onCall = std::move(onCall)](const QVariant& result, const std::optional<Error>& error,
                                            double progress) {
        onCall(request, result, error, progress);
        if (progress >= 1) DispatchQueue::main().async([connection = request->request()] {});
      },
      maximumBytes);
  return request;
}

// Runs `work` on a later turn of the main queue unless the request is cancelled by then.
void postUnlessCancelled(const std::shared_ptr<QXiTunesMusicRequest>& request, std::function<void()> work) {
  DispatchQueue::main().async([request, work = std::move(work)] {
    if (!request->isCancelled()) work();
  });
}

// Also used when a request ends with neither an error nor a result; the general sentence then
// stands in, so the caller of a failed request does not get an empty text.
QString errorText(const std::optional<Error>& error) {
  const QString description = error ? error->description() : QString();
  return description.isEmpty() ? QStringLiteral("The operation could not be completed.") : description;
}

// Whether `data` is the song it was asked for: media that opens and holds every
// sample it lists, not an error page or the head of an answer cut short.
bool isWholeMedia(const QByteArray& data) {
  const QString folder = platform::foundation::StandardPaths::temporary();
  if (folder.isEmpty()) return false;
  QTemporaryFile file(QDir(folder).filePath(QStringLiteral("song-XXXXXX")));
  if (!file.open() || file.write(data) != data.size() || !file.flush()) return false;
  return platform::media::Asset::opensWhole(file.fileName());
}

// `base` with `path` appended to its own path.
QUrl appendingPath(const QUrl& base, const QString& path) {
  QUrl url = base;
  QString basePath = base.path();
  while (basePath.endsWith('/')) basePath.chop(1);
  url.setPath(basePath + path);
  return url;
}

// Walks the tree with two work lists instead of recursion, so deep nesting does not use up the
// call stack. For example {"a": null, "b": [1, null]} becomes {"b": [1]}; a container left empty
// stays in place.
void removeNulls(QVariant& root) {
  std::vector<QVariantList*> arrays;
  std::vector<QVariantMap*> dictionaries;
  // The pointers lead into the variants themselves, so the edits change the caller's tree and not
  // a copy. Values that are neither lists nor maps have no children and are passed over.
  const auto queueChild = [&](QVariant& value) {
    if (value.typeId() == QMetaType::QVariantList) arrays.push_back(static_cast<QVariantList*>(value.data()));
    if (value.typeId() == QMetaType::QVariantMap) dictionaries.push_back(static_cast<QVariantMap*>(value.data()));
  };
  const auto isNull = [](const QVariant& value) { return value.typeId() == QMetaType::Nullptr; };
  queueChild(root);
  while (!arrays.empty() || !dictionaries.empty()) {
    if (!arrays.empty()) {
      QVariantList* array = arrays.back();
      arrays.pop_back();
      // Nulls go before the children are queued: removal moves the remaining elements, which would
      // leave pointers taken earlier pointing at the wrong place. Once its children are queued, a
      // container is not changed again.
      array->removeIf(isNull);
      for (QVariant& element : *array) queueChild(element);
    }
    if (!dictionaries.empty()) {
      QVariantMap* dictionary = dictionaries.back();
      dictionaries.pop_back();
      dictionary->removeIf([&](const QVariantMap::iterator& entry) { return isNull(entry.value()); });
      for (QVariant& value : *dictionary) queueChild(value);
    }
  }
}

}  // namespace

// Created on first use. The class has no data members, so requests are independent of each other
// and starting a new search does not cancel an earlier one.
QXiTunesMusic& QXiTunesMusic::defaultManager() {
  static QXiTunesMusic manager;
  return manager;
}

QVariant QXiTunesMusic::musicJSONObjectWithData(const QByteArray& data, bool excludeNSNull) {
  if (data.isEmpty()) return {};
  // Wrapped in an array, so that a root that is neither an array nor an object parses too.
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson('[' + data + ']', &parseError);
  // The size check rejects what only the added brackets made valid: "1,2" would parse as two
  // elements, and data of blanks alone as none.
  if (parseError.error != QJsonParseError::NoError || document.array().size() != 1) return {};
  QVariant root = document.array().first().toVariant();
  // A null root is refused whether or not nulls are to be removed, so `excludeNSNull` only matters
  // for nulls further down.
  if (root.typeId() == QMetaType::Nullptr) return {};
  if (excludeNSNull) removeNulls(root);
  return root;
}

// Anything but a list gives an empty result, which covers a failed parse and an answer without the
// expected key. Unusable items are skipped one by one and do not spoil the rest; duplicates are
// kept.
QXiTunesMusic::MediaList QXiTunesMusic::mediaWithPreviews(const QVariant& items) {
  MediaList media;
  if (items.typeId() != QMetaType::QVariantList) return media;
  for (const QVariant& item : items.toList()) {
    if (item.typeId() != QMetaType::QVariantMap) continue;
    const QVariant preview = item.toMap().value("previewUrl");
    if (preview.typeId() != QMetaType::QString || preview.toString().isEmpty()) continue;
    // A song is saved with the project and in the settings; text that no file keeps
    // as it is (a NUL, half a surrogate pair) would read back as another song.
    if (!platform::foundation::PropertyList::keepsText(item)) {
      qCWarning(lcSongs) << "A catalogue song whose text cannot be kept as it is was left out";
      continue;
    }
    media << std::make_shared<QXiTunesMusicMedia>(item.toMap());
  }
  return media;
}

// "rock & roll" becomes "rock+%26+roll". A typed "+" is already "%2B" and a typed "%" is "%25"
// when the replacement runs, so a "%20" found there can only come from a blank.
QString QXiTunesMusic::searchTerm(const QString& text) {
  return QString::fromLatin1(QUrl::toPercentEncoding(text)).replace(QStringLiteral("%20"), QStringLiteral("+"));
}

std::shared_ptr<QXiTunesMusicRequest> QXiTunesMusic::loadTrendingMediaWithCompletion(ListCompletion completion) {
  if (!completion) return nullptr;
  const QUrl url = appendingPath(SBVocalyneSettings::sharedSettings().musicPopularSongsURL(),
                                 QLatin1Char('/') + popularSongsFileName);
  return startRequest(url, popularTimeout, listAnswerBytes,
                      [completion](const std::shared_ptr<QXiTunesMusicRequest>& request, const QVariant& result,
                                   const std::optional<Error>& error, double progress) {
                        // Reports on the way are dropped, so this completion is called once at
                        // most.
                        if (progress < 1) return;
                        // A transfer error, unreadable JSON and a list without usable songs all
                        // end as the same empty list without error text; the caller cannot tell
                        // them apart.
                        const MediaList items =
                            error ? MediaList()
                                  : mediaWithPreviews(musicJSONObjectWithData(result.toByteArray(), true));
                        postUnlessCancelled(request, [completion, items] { completion(items, QString(), 1.0); });
                      });
}

std::shared_ptr<QXiTunesMusicRequest> QXiTunesMusic::findMedia(const QString& text, unsigned limit,
                                                               ListCompletion completion) {
  return search(text, QStringLiteral("musicTrack"), limit, searchTimeout, std::move(completion));
}

// Joins the parts that are present with single blanks: "Artist", "" and "Album" give "Artist
// Album", without a double blank for the missing title.
std::shared_ptr<QXiTunesMusicRequest> QXiTunesMusic::findMediaMetadataForArtist(const QString& artist,
                                                                                const QString& track,
                                                                                const QString& collection,
                                                                                ListCompletion completion) {
  QString text = artist;
  if (!track.isEmpty()) text += QLatin1Char(' ') + track;
  if (!collection.isEmpty()) text += QLatin1Char(' ') + collection;
  return search(text, QStringLiteral("song"), metadataLimit, metadataTimeout, std::move(completion));
}

// Shared by both catalogue queries, which differ in entity, limit and timeout. Each callback
// reports progress first; the last one also queues exactly one outcome: an error text, or a list
// that may be empty.
std::shared_ptr<QXiTunesMusicRequest> QXiTunesMusic::search(const QString& text, const QString& entity, unsigned limit,
                                                            double timeout, ListCompletion completion) {
  if (!completion) return nullptr;
  QUrl url = appendingPath(SBVocalyneSettings::sharedSettings().musicCatalogueSearchURL(), QStringLiteral("/search"));
  // Joined, not formatted: the encoded term is full of "%" signs.
  url.setQuery(QStringLiteral("term=") + searchTerm(text) + QStringLiteral("&entity=") + entity +
                   QStringLiteral("&limit=") + QString::number(limit),
               QUrl::StrictMode);
  return startRequest(
      url, timeout, listAnswerBytes,
      [completion](const std::shared_ptr<QXiTunesMusicRequest>& request, const QVariant& result,
                   const std::optional<Error>& error, double progress) {
        // Sent for the last callback too, as 0.99. The outcome is posted afterwards, so a
        // completion that cancels the request during this report does not get the final call.
        completion(std::nullopt, QString(), std::min(progress, lastReportBeforeEnd));
        if (progress < 1) return;
        // A missing result counts as a failure even without an error.
        if (error || !result.isValid()) {
          postUnlessCancelled(request, [completion, text = errorText(error)] { completion(std::nullopt, text, 1.0); });
          return;
        }
        // An answer cut short or garbled is a failure, not an empty catalogue.
        const QVariant parsed = musicJSONObjectWithData(result.toByteArray(), true);
        if (!parsed.isValid()) {
          postUnlessCancelled(request, [completion] { completion(std::nullopt, unreadableAnswerText, 1.0); });
          return;
        }
        // Valid JSON that is not an object, or has no "results", gives an empty list and so reads
        // as a search without matches.
        const MediaList items = mediaWithPreviews(parsed.toMap().value("results"));
        postUnlessCancelled(request, [completion, items] { completion(items, QString(), 1.0); });
      });
}

// No transfer is made. The completion runs before the handle exists, and cancelling that handle
// later only sets its flag.
std::shared_ptr<QXiTunesMusicRequest> QXiTunesMusic::hasMedia(const QXiTunesMusicMedia& media,
                                                              AvailabilityCompletion completion) {
  if (!completion) return nullptr;
  completion(media.identifier(), true, std::nullopt);
  return std::make_shared<QXiTunesMusicRequest>();
}

std::shared_ptr<QXiTunesMusicRequest> QXiTunesMusic::loadMedia(const QXiTunesMusicMedia& media,
                                                               DataCompletion completion) {
  return loadPreviewMedia(media, std::move(completion));
}

// Without a preview address the completion runs inside this call, before null is returned, so a
// caller must be ready for its completion before it has stored a handle.
std::shared_ptr<QXiTunesMusicRequest> QXiTunesMusic::loadPreviewMedia(const QXiTunesMusicMedia& media,
                                                                      DataCompletion completion) {
  if (!completion) return nullptr;
  const QUrl url = media.streamURL();
  if (url.isEmpty()) {
    completion({}, invalidMediaURLText, 1.0);
    return nullptr;
  }
  return download(url, previewTimeout, previewBytes, false, std::move(completion));
}

// Follows the same course as loadPreviewMedia, but has the answer decoded, so the result is a
// QImage and not the raw bytes.
std::shared_ptr<QXiTunesMusicRequest> QXiTunesMusic::loadLargeArtworkWithMedia(const QXiTunesMusicMedia& media,
                                                                               DataCompletion completion) {
  if (!completion) return nullptr;
  const QUrl url = media.artworkURL();
  if (url.isEmpty()) {
    completion({}, invalidArtworkURLText, 1.0);
    return nullptr;
  }
  return download(url, artworkTimeout, artworkBytes, true, std::move(completion));
}

// Unlike the list requests, this calls the completion directly from the connection's callback,
// including the final call. Checking a song or decoding a picture happens there too, between the
// 0.99 report and the outcome.
std::shared_ptr<QXiTunesMusicRequest> QXiTunesMusic::download(const QUrl& url, double timeout, qint64 maximumBytes,
                                                              bool asImage, DataCompletion completion) {
  return startRequest(url, timeout, maximumBytes,
                      [completion, asImage](const std::shared_ptr<QXiTunesMusicRequest>&, const QVariant& result,
                                            const std::optional<Error>& error, double progress) {
                        completion({}, QString(), std::min(progress, lastReportBeforeEnd));
                        if (progress < 1) return;
                        // An invalid result without an error still yields a text, the general one
                        // from errorText.
                        if (error || !result.isValid()) {
                          completion({}, errorText(error), 1.0);
                        } else if (!asImage) {
                          // A transfer can succeed and still bring an error page or half a song;
                          // then the bytes are withheld and the text says so.
                          const bool whole = isWholeMedia(result.toByteArray());
                          completion(whole ? result : QVariant(), whole ? QString() : unplayableSongText, 1.0);
                        } else {
                          // A picture that cannot be decoded gives an invalid result with a null
                          // error text, so callers must check the result and not only the text.
                          const QImage image =
                              platform::image::ImageDecoder::decode(result.toByteArray(), artworkMaximumSide);
                          completion(image.isNull() ? QVariant() : QVariant(image), QString(), 1.0);
                        }
                      });
}
