/*
 * Fetches the data of single library items by identifier, as player item, export session, media
 * asset, raw bytes or the two halves of a live photo. The operations share one path: `findAsset`
 * looks the item up, `downloadOptions` turns download progress into reports, and the default image
 * manager delivers the result. An `AnswerGate` created for the request is copied into its
 * handlers, so that progress, errors and the result pass one common flag. Live photos add a second
 * stage, in which the video and the picture are read separately and joined before the answer.
 */
#include "studio/common/QXPHAssetPhotoManager.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/photos/AssetResourceManager.h"
#include "platform/photos/ImageManager.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/views/Window.h"

#include <mutex>

using platform::foundation::DispatchQueue;
using platform::foundation::Error;
using namespace platform::photos;

namespace {
// Reports to main before the operation's own final answer; progress below 1 while downloading.
constexpr double scaledProgress = 0.99;

// Carries one request's answers to its callback on the main queue and lets only
// the first final answer (not in progress, progress at least 1) through: a
// download error reported as final is not followed by a second final answer
// when the library's result arrives after it.
class AnswerGate {
 public:
  // `answer` runs on the main queue unless a final answer has run before it.
  void post(bool final, std::function<void()> answer) const {
    // The flag is captured as a shared pointer, so a queued answer still works after the gate that
    // posted it is gone.
    DispatchQueue::main().async([answered = answered_, final, answer = std::move(answer)] {
      // Test and set both run on the main queue, one block at a time, so two final answers cannot
      // both get past. Progress reports queued behind a final answer are dropped as well.
      if (*answered) return;
      if (final) *answered = true;
      answer();
    });
  }
  // Runs `report` at once, on the calling thread, unless a final answer has run.
  void reportHere(const std::function<void()>& report) const {
    if (!*answered_) report();
  }

 private:
  // Copies of the gate share this one flag, which is what ties a request's handlers together. It
  // is atomic because `reportHere` reads it on a reading thread while the main queue may be
  // setting it.
  std::shared_ptr<std::atomic<bool>> answered_ = std::make_shared<std::atomic<bool>>(false);
};

// Both conditions count. A report of 1.0 still in progress does not close the gate, and neither
// does an error at the scaled 0.99: it reaches the callback, and the library's result can still
// follow as the final answer. An error at 1.0 does close it.
bool isFinal(double progress, bool inProgress) { return !inProgress && progress >= 1.0; }

QXPHAssetPhotoManager::Asset findAsset(const QString& identifier) {
  auto found = PhotoLibrary::shared().fetchAssetsWithLocalIdentifiers({identifier});
  // The photo stream is searched only when the library itself does not find the identifier. The
  // search can answer null, hence the pointer test on the next line.
  if (found->count() == 0) found = QXPHAssetPhotoManager::checkPhotoStreamForPHAssetIdentifier(identifier);
  return found ? found->firstObject() : nullptr;
}

// Request options with network access and a progress handler that reports
// through `report` (progress, in progress) the platform's progress times `scale`;
// an error is reported not in progress, at 1.0 or at the scaled 0.99.
ImageRequestOptions downloadOptions(double scale, std::function<void(double progress, bool inProgress)> report) {
  ImageRequestOptions options;
  options.networkAccessAllowed = true;
  options.progressHandler = [scale, report = std::move(report)](double progress, const Error* error, bool*) {
    // An error reports `scale` itself instead of the progress reached. With scale 1.0 that is a
    // final answer for `isFinal`; with 0.99 it is not.
    if (error) {
      report(scale, false);
    } else {
      // At scale 0.99, half of the download is reported as 0.495 and a complete one as 0.99, which
      // leaves 1.0 to the result itself.
      report(progress * scale, true);
    }
  };
  return options;
}

// Gives the size at which a live photo is requested. Without a key window a fixed phone size
// stands in, so the request still has a usable target.
QSizeF mainScreenSize() {
  const platform::ui::Window* window = platform::ui::Application::shared().keyWindow();
  return window ? window->bounds().size() : platform::ui::Window::phoneSize;
}
}  // namespace

std::shared_ptr<const QXPHAssetPhotoManager::AssetList> QXPHAssetPhotoManager::checkPhotoStreamForPHAssetIdentifier(
    const QString& identifier) {
  PhotoLibrary& library = PhotoLibrary::shared();
  const auto albums = library.fetchAssetCollections(
      AssetCollectionType::Album, AssetCollectionSubtype::AlbumMyPhotoStream,
      {.predicate = [](const AssetCollection& album) { return album.estimatedAssetCount > 0; }, .sortDescriptors = {}});
  // Stays null when no album passes the predicate. When one does, the answer is a list, which is
  // empty if the identifier is not in that album, so null and empty mean different things.
  std::shared_ptr<const AssetList> kept;
  for (const Collection& album : albums->objects()) {
    // The whole identifier: a part of one names another item.
    kept = library.fetchAssetsInCollection(
        *album, {.predicate = [identifier](const PhotoAsset& asset) { return asset.localIdentifier == identifier; },
                 .sortDescriptors = {}});
  }
  return kept;
}

int32_t QXPHAssetPhotoManager::avPlayerItemForPHAssetIdentifier(const QString& identifier, PlayerItemReady dataReady) {
  const Asset asset = findAsset(identifier);
  if (!asset) {
    // This answer runs before the function returns 0, so the callback must not count on already
    // having a request identifier.
    if (dataReady) dataReady(nullptr, 1.0, false);
    return 0;
  }
  const AnswerGate gate;
  auto options = downloadOptions(1.0, [gate, dataReady](double progress, bool inProgress) {
    // With scale 1.0 a download error arrives as 1.0 and not in progress. It becomes the final
    // answer with a null item, and whatever the result handler posts later is dropped.
    if (dataReady) gate.post(isFinal(progress, inProgress), [=] { dataReady(nullptr, progress, inProgress); });
  });
  return ImageManager::defaultManager().requestPlayerItem(
      asset, options, [gate, dataReady](std::shared_ptr<PlayerItem> item, const ImageResultInfo&) {
        if (dataReady) gate.post(true, [=] { dataReady(item, 1.0, false); });
      });
}

int32_t QXPHAssetPhotoManager::avExportSessionForPHAssetIdentifier(const QString& identifier, const QString& presetName,
                                                                   ExportSessionReady dataReady) {
  const Asset asset = findAsset(identifier);
  if (!asset) {
    if (dataReady) dataReady(nullptr, 1.0, nullptr, false);
    return 0;
  }
  const AnswerGate gate;
  // Shared by the progress handlers and the queued reports. A queued report holds its own
  // reference, so the raw pointer given to the callback is valid while the callback runs; callers
  // should not keep it beyond the request.
  const auto stop = std::make_shared<std::atomic<bool>>(false);
  // Reports are scaled, so an error arrives here as 0.99 and not in progress and leaves the gate
  // open. The final answer then comes from the result handler, at 1.0.
  auto options = downloadOptions(scaledProgress, [gate, stop, dataReady](double progress, bool inProgress) {
    if (dataReady)
      gate.post(isFinal(progress, inProgress), [=] { dataReady(nullptr, progress, stop.get(), inProgress); });
  });
  options.version = RequestVersion::Original;
  // Copies the caller's stop flag into the library's own at every progress step.
  options.progressHandler = [report = options.progressHandler, stop](double progress, const Error* error, bool* halt) {
    *halt = *stop;
    // The wrapped handler ignores `halt`, so the assignment above is the sole link to the
    // library's flag. The callback runs later on the main queue: a stop set during the report of
    // 0.495 takes effect at the next progress step.
    report(progress, error, halt);
  };
  return ImageManager::defaultManager().requestExportSession(
      asset, options, presetName,
      [gate, dataReady](std::shared_ptr<AssetExportSession> session, const ImageResultInfo&) {
        if (dataReady) gate.post(true, [=] { dataReady(session, 1.0, nullptr, false); });
      });
}

int32_t QXPHAssetPhotoManager::avAssetForPHAssetIdentifier(const QString& identifier, MediaAssetReady dataReady) {
  const Asset asset = findAsset(identifier);
  if (!asset) {
    if (dataReady) dataReady(nullptr, nullptr, 1.0, false);
    return 0;
  }
  const AnswerGate gate;
  auto options = downloadOptions(1.0, [gate, dataReady](double progress, bool inProgress) {
    // Same pattern as for the player item: an error ends the request with neither asset nor audio
    // mix.
    if (dataReady) gate.post(isFinal(progress, inProgress), [=] { dataReady(nullptr, nullptr, progress, inProgress); });
  });
  return ImageManager::defaultManager().requestMediaAsset(
      asset, options,
      [gate, dataReady](std::shared_ptr<const platform::media::Asset> media,
                        std::shared_ptr<const platform::media::AudioMix> audioMix, const ImageResultInfo&) {
        if (dataReady) gate.post(true, [=] { dataReady(media, audioMix, 1.0, false); });
      });
}

int32_t QXPHAssetPhotoManager::rawDataOriginalForPHAssetIdentifier(const QString& identifier,
                                                                   OriginalImageDataReady dataReady) {
  // Checked once at the top, which is why the handlers below call `dataReady` without testing it.
  if (!dataReady) return 0;
  const Asset asset = findAsset(identifier);
  if (!asset) {
    // Posted instead of called directly, so the failure arrives after this function has returned,
    // as the other answers do.
    DispatchQueue::main().async([dataReady] { dataReady({}, QSizeF(0, 0), {}, 0, 1.0, false); });
    return 0;
  }
  // Taken from the library's record of the item, not from the downloaded data, so progress reports
  // can carry the size before any bytes are there.
  const QSizeF pixelSize(asset->pixelWidth, asset->pixelHeight);
  const AnswerGate gate;
  auto options = downloadOptions(scaledProgress, [gate, dataReady, pixelSize](double progress, bool inProgress) {
    gate.post(isFinal(progress, inProgress), [=] { dataReady({}, pixelSize, {}, 0, progress, inProgress); });
  });
  options.version = RequestVersion::Original;
  options.deliveryMode = DeliveryMode::HighQualityFormat;
  return ImageManager::defaultManager().requestImageData(
      asset, options,
      [gate, dataReady, pixelSize](const QByteArray& data, const QString& type,
                                   platform::image::ImageOrientation orientation, const ImageResultInfo& info) {
        // A preliminary result must not reach the gate: it would be posted as final, and the full
        // data arriving after it would be dropped.
        if (info.degraded) return;
        gate.post(true, [=] { dataReady(data, pixelSize, type, static_cast<long>(orientation), 1.0, false); });
      });
}

int32_t QXPHAssetPhotoManager::rawDataForPHAssetIdentifier(const QString& identifier, ImageDataReady dataReady) {
  const Asset asset = findAsset(identifier);
  if (!asset) {
    if (dataReady) dataReady({}, {}, 1.0, false);
    return 0;
  }
  const AnswerGate gate;
  // Not scaled, unlike the original-data operation above: an error here is final at once, with
  // empty data and type, and a later result is ignored.
  auto options = downloadOptions(1.0, [gate, dataReady](double progress, bool inProgress) {
    if (dataReady) gate.post(isFinal(progress, inProgress), [=] { dataReady({}, {}, progress, inProgress); });
  });
  options.deliveryMode = DeliveryMode::HighQualityFormat;
  return ImageManager::defaultManager().requestImageData(
      asset, options,
      [gate, dataReady](const QByteArray& data, const QString& type, platform::image::ImageOrientation,
                        const ImageResultInfo& info) {
        if (info.degraded || !dataReady) return;
        gate.post(true, [=] { dataReady(data, type, 1.0, false); });
      });
}

namespace {
// The two parts of a live photo as they arrive; each buffer is filled on its own
// reading thread and handed over on the main queue once complete.
struct LivePhotoParts {
  QByteArray video;
  QByteArray photo;
  QVariantMap information;  // main queue only
};

// Starts one read for the video and one for the picture, which can finish in either order. Both
// hold the same `LivePhotoParts`, which lives until the last handler lets go of it.
void requestLivePhotoParts(const std::shared_ptr<const LivePhoto>& livePhoto, const AnswerGate& gate,
                           const QXPHAssetPhotoManager::LivePhotoReady& dataReady) {
  const auto parts = std::make_shared<LivePhotoParts>();
  for (const AssetResource& resource : AssetResource::assetResourcesForLivePhoto(*livePhoto)) {
    const bool isVideo = resource.type == AssetResourceType::PairedVideo;
    // A live photo can have further resources; reading them would add nothing to the two keys of
    // the answer.
    if (!isVideo && resource.type != AssetResourceType::Photo) continue;
    // A pointer to member selects the buffer, so one loop body serves both parts and the two reads
    // never write to the same byte array.
    QByteArray LivePhotoParts::*buffer = isVideo ? &LivePhotoParts::video : &LivePhotoParts::photo;
    const QString key =
        isVideo ? QXPHAssetPhotoManager::livePhotoVideoDataKey : QXPHAssetPhotoManager::livePhotoPhotoDataKey;
    const QString otherKey =
        isVideo ? QXPHAssetPhotoManager::livePhotoPhotoDataKey : QXPHAssetPhotoManager::livePhotoVideoDataKey;
    AssetResourceManager::RequestOptions options;
    options.networkAccessAllowed = true;
    // Each read reports its own progress from its own start, so the values of the two parts can
    // interleave and go down as well as up.
    options.progressHandler = [gate, dataReady](double progress) {
      if (dataReady) gate.reportHere([&] { dataReady(std::nullopt, progress, true); });
    };
    AssetResourceManager::defaultManager().requestDataForAssetResource(
        resource, options, [parts, buffer](const QByteArray& chunk) { ((*parts).*buffer).append(chunk); },
        [parts, buffer, key, otherKey, gate, dataReady](const Error* error) {
          const bool failed = error != nullptr;
          // The error decides whether the gate closes. A failed part closes it, and the other
          // part's answer is dropped. A part that succeeds leaves it open, because the other one
          // may still be on its way.
          gate.post(failed, [=] {
            if (failed) {
              if (dataReady) dataReady(std::nullopt, 1.0, false);
              return;
            }
            parts->information.insert(key, (*parts).*buffer);
            // Whichever part comes second gives the answer. If the video finishes first, the map
            // holds just "videoData" and nothing is sent; when the picture adds "photoData", both
            // keys are there and the callback runs. The main queue runs these blocks in turn, so
            // the map needs no lock.
            if (parts->information.contains(otherKey) && dataReady) dataReady(parts->information, 1.0, false);
          });
        });
  }
}
}  // namespace

int32_t QXPHAssetPhotoManager::livePhotoAssetInformation(const QString& identifier, LivePhotoReady dataReady) {
  const Asset asset = findAsset(identifier);
  if (!asset) {
    DispatchQueue::main().async([dataReady] {
      if (dataReady) dataReady(std::nullopt, 1.0, false);
    });
    return 0;
  }
  const AnswerGate gate;
  auto options = downloadOptions(1.0, [gate, dataReady](double progress, bool inProgress) {
    if (dataReady) gate.post(isFinal(progress, inProgress), [=] { dataReady(std::nullopt, progress, inProgress); });
  });
  options.deliveryMode = DeliveryMode::HighQualityFormat;
  return ImageManager::defaultManager().requestLivePhoto(
      asset, mainScreenSize(), ContentMode::AspectFit, options,
      [gate, dataReady](std::shared_ptr<const LivePhoto> livePhoto, const ImageResultInfo& info) {
        // Going on with a preliminary live photo would start the reads of the parts an extra time.
        if (info.degraded) return;
        if (!livePhoto) {
          gate.post(true, [dataReady] {
            if (dataReady) dataReady(std::nullopt, 1.0, false);
          });
          return;
        }
        // The same gate goes along to the second stage. If a download error has already given the
        // final answer, the progress and results of the parts are held back too.
        requestLivePhotoParts(livePhoto, gate, dataReady);
      });
}
