/*
 * Takes a guide video from the person's library to the delegate as an export session. The camera
 * is released first, then either the storyboard's media picker or the photo picker opens. The
 * media picker answers with a library identifier, for which a session is requested; the photo
 * picker answers with a file, which is copied into the documents folder on a background queue and
 * opened from there. Both ways meet again on the main queue in guideVideoReady or
 * guideVideoFailed. Since the camera is down all this time, a cancel or a failure has to end in
 * reloadCamera.
 */
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/media/Asset.h"
#include "platform/media/ExportSession.h"
#include "platform/photos/AssetExportSession.h"
#include "platform/photos/ImageManager.h"
#include "platform/photos/UniformType.h"
#include "platform/ui/controllers/AlertController.h"
#include "studio/common/QXPHAssetPhotoManager.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/Logging.h"
#include "studio/recording/SBCameraController.h"
#include "studio/recording/SBCameraControllerDelegate.h"
#include "studio/recording/SBCameraView.h"
#include "studio/recording/SBMainCameraView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>

using platform::foundation::DispatchQueue;
using platform::foundation::Localization::localizedString;
using platform::photos::AssetExportSession;
using namespace platform::ui;

namespace {
// Used both to name the new copy and to find the old one, so the two uses must keep sharing it.
const QString copyBaseName = QStringLiteral("SBAssetImportFileToCopy");
// Characters kept of an extension, counted after the unwanted ones have been dropped.
constexpr int maximumExtensionLength = 8;
// Compared with a strict "greater than": a side of exactly 1280 still gets the smaller preset.
constexpr double largestSmallPresetSide = 1280;
// Bytes copied between two reports of the guide video's loading progress.
constexpr qint64 guideVideoCopyPieceBytes = 1 << 20;

// The copy of the last import, if any, is deleted before the next one is made.
// False when the folder cannot be listed or the old copy not deleted.
bool removePreviousCopy(QDir share) {
  // A missing folder counts as a failure, which ends the import before anything is written.
  if (!share.exists()) return false;
  const QStringList entries = share.entryList(QDir::Files | QDir::Hidden | QDir::System);
  // Matched by base name without the extension, because the last import may have left a .mp4 where
  // the next one writes a .mov. One match is enough, as a new copy is made only after this
  // function has succeeded.
  const auto previous =
      std::find_if(entries.begin(), entries.end(), [](const QString& name) { return name.contains(copyBaseName); });
  return previous == entries.end() || share.remove(*previous);
}

// Copies `source` to `destination` in pieces, telling `progress` the fraction done
// after each; a partial copy is removed on failure.
bool copyWithProgress(const QString& source, const QString& destination, const std::function<void(double)>& progress) {
  QFile in(source);
  QFile out(destination);
  if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) return false;
  // At least 1, so the fraction below can never divide by zero.
  const qint64 total = std::max<qint64>(in.size(), 1);
  qint64 copied = 0;
  QByteArray piece;
  // A file of 2.5 MiB goes over in pieces of 1, 1 and 0.5 MiB and reports 0.4, 0.8 and 1.0. An
  // empty file skips the loop and reports nothing.
  while (!(piece = in.read(guideVideoCopyPieceBytes)).isEmpty()) {
    // A short write, as on a full disk, leaves `copied` behind the file's size, so the check after
    // the loop fails.
    if (out.write(piece) != piece.size()) break;
    copied += piece.size();
    progress(double(copied) / double(total));
  }
  // read() returns an empty piece at the end of the file and on an error alike, so the size and
  // the error state tell them apart. The flush brings out a write error that buffering would
  // otherwise hide until the file closes.
  if (copied == in.size() && in.error() == QFile::NoError && out.flush()) return true;
  out.remove();
  return false;
}

// Copies the picked file into the share folder and opens an export session for
// it; null on any failure. Runs off the main thread: it touches files only.
std::shared_ptr<AssetExportSession> copyAndOpen(const QUrl& file, const QString& preset,
                                                const std::function<void(double)>& progress) {
  // toLocalFile() is empty for a URL that is not a local file, so such a pick ends here, as does a
  // folder.
  const QString source = file.toLocalFile();
  if (source.isEmpty() || !QFileInfo(source).isFile()) return nullptr;
  const QDir share(platform::foundation::StandardPaths::documents());
  // Comes before the new copy is written: the new name contains the same base name and would
  // itself be found and deleted.
  if (!removePreviousCopy(share)) return nullptr;
  const QString destination = share.filePath(SBCameraController::guideVideoCopyName(QFileInfo(source).fileName()));
  if (!copyWithProgress(source, destination, progress)) return nullptr;
  platform::foundation::Error error;
  const auto asset = platform::media::Asset::open(destination, &error);
  if (!asset) {
    qCWarning(lcCameraCapture) << "guide video cannot be opened:" << destination;
    return nullptr;
  }
  return platform::photos::ImageManager::makeExportSession(asset, preset);
}
}  // namespace

// The larger side decides, so 1080x1920 and 1920x1080 give the same preset. A default QSizeF, used
// when there is no project, has sides of -1 and falls to the smaller one.
QString SBCameraController::guideVideoPresetForDimension(const QSizeF& dimension) {
  return QString::fromLatin1(std::max(dimension.width(), dimension.height()) > largestSmallPresetSide
                                 ? platform::media::ExportPreset::preset1920x1080
                                 : platform::media::ExportPreset::preset1280x720);
}

// Of the picked name only the part after the last dot survives: "My clip.MP4" becomes
// "SBAssetImportFileToCopy.MP4", with its case kept.
QString SBCameraController::guideVideoCopyName(const QString& fileName) {
  QString extension;
  for (const QChar c : QFileInfo(fileName).suffix()) {
    // isLetterOrNumber() also accepts letters outside ASCII; the limit of 128 drops those.
    if (c.isLetterOrNumber() && c.unicode() < 128) extension.append(c);
  }
  extension.truncate(maximumExtensionLength);
  if (extension.isEmpty()) extension = QStringLiteral("mov");
  return copyBaseName + QLatin1Char('.') + extension;
}

void SBCameraController::didSelectVideoImportButton(Control&) {
  if (isInRecordingMode_) return;
  track(QStringLiteral("CameraControl"), {{QStringLiteral("ButtonType"), QStringLiteral("ImportVideo")}});
  checkHideHeadphoneView();
  checkHideCameraTip();
  mainCameraView_->hideTip();
  // The picker opens from the completion, once the camera is released. The weak pointer turns that
  // step into nothing if the screen has gone by then.
  coverAndRelease([weakSelf = std::weak_ptr<SBCameraController>(self())] {
    if (const auto controller = weakSelf.lock()) controller->handleImportSelection();
  });
}

// Tries the storyboard's picker first and the factory's picker second. The camera is already
// released here, so with neither available it has to be loaded again.
void SBCameraController::handleImportSelection() {
  if (performSegue(showVideoPickerSegue)) return;
  if (!photoPickerFactory_) {
    qCWarning(lcCameraCapture) << "no photo picker to import a guide video with";
    return reloadCamera();
  }
  const std::weak_ptr<SBCameraController> weakSelf = self();
  auto picker = photoPickerFactory_([weakSelf](const std::vector<PickedItem>& results) {
    if (const auto controller = weakSelf.lock()) controller->pickerDidFinishPicking(results);
  });
  // A picker sheet the user sends away then reports to presentationControllerDidDismiss, which
  // reloads the camera.
  picker->setPresentationControllerDelegate(self());
  present(picker, true);
}

// Three outcomes: no result reloads the camera, an item that is no video shows the error, and a
// video is imported behind the progress view. In the first two the next step waits until the
// picker is dismissed.
void SBCameraController::pickerDidFinishPicking(const std::vector<PickedItem>& results) {
  const std::weak_ptr<SBCameraController> weakSelf = self();
  if (results.empty()) {
    return dismissPresented([weakSelf] {
      if (const auto controller = weakSelf.lock()) controller->reloadCamera();
    });
  }
  const PickedItem picked = results.front();
  // An item without a movie would leave the camera released with nothing on its way.
  if (!platform::photos::isVideoFile(picked.fileURL.toLocalFile())) {
    return dismissPresented([weakSelf] {
      if (const auto controller = weakSelf.lock()) controller->guideVideoFailed();
    });
  }
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  const QString preset = guideVideoPresetForDimension(project ? project->dimension() : QSizeF());
  dismissPresented({});
  // The import starts from the completion of the loading view, so its progress has somewhere to
  // show.
  mainCameraView_->showLoadingViewForProgress(true, [weakSelf, picked, preset](bool) {
    if (const auto controller = weakSelf.lock()) controller->importFile(picked.fileURL, picked.assetIdentifier, preset);
  });
}

// The copy runs on the global queue, while progress and result go back to the main queue, where
// views may be touched. Weak pointers let the screen close during a long copy: the result is then
// dropped, and the copied file stays until the next import removes it.
void SBCameraController::importFile(const QUrl& file, const QString& identifier, const QString& preset) {
  const std::weak_ptr<SBCameraController> weakSelf = self();
  DispatchQueue::global().async([weakSelf, file, identifier, preset] {
    auto session = copyAndOpen(file, preset, [weakSelf](double fraction) {
      DispatchQueue::main().async([weakSelf, fraction] {
        if (const auto controller = weakSelf.lock())
          controller->mainCameraView().cameraView().loadingCameraView().setProgress(fraction);
      });
    });
    DispatchQueue::main().async([weakSelf, identifier, session] {
      const auto controller = weakSelf.lock();
      if (!controller) return;
      // A null session stands for any failure in copyAndOpen, from an unreadable source to a file
      // that does not open as an asset.
      if (session) return controller->guideVideoReady(identifier, session);
      controller->guideVideoFailed();
    });
  });
}

// The camera is not reloaded on this path, because the delegate dismisses the screen after taking
// the session. It is told before the progress view is hidden.
void SBCameraController::guideVideoReady(const QString& identifier, std::shared_ptr<AssetExportSession> session) {
  if (const auto delegate = cameraDelegate_.lock())
    delegate->sbCameraControllerDidFinishSelectingGuideVideo(*this, identifier, session);
  mainCameraView_->showLoadingViewForProgress(false, {});
}

// The reload hangs on the loading view's completion and not on the OK button, so the camera comes
// back even while the alert is unanswered.
void SBCameraController::guideVideoFailed() {
  auto alert = AlertController::make(
      localizedString(QStringLiteral("Error")),
      localizedString(QStringLiteral("There was an error importing this item, please try again later")),
      AlertController::Style::Alert);
  alert->addAction(AlertAction::make(localizedString(QStringLiteral("OK")), AlertAction::Style::Default));
  present(alert, true);
  mainCameraView_->showLoadingViewForProgress(false, [weakSelf = std::weak_ptr<SBCameraController>(self())](bool) {
    if (const auto controller = weakSelf.lock()) controller->reloadCamera();
  });
}

void SBCameraController::sbMediaPickerControllerDidCancel(ViewController&) {
  dismissPresented([weakSelf = std::weak_ptr<SBCameraController>(self())] {
    if (const auto controller = weakSelf.lock()) controller->reloadCamera();
  });
}

void SBCameraController::sbMediaPickerControllerDidSelectItems(ViewController&, const QVariantList& items) {
  const std::weak_ptr<SBCameraController> weakSelf = self();
  // Just the first item counts. An empty selection gives an empty identifier, which is passed on
  // like any other.
  const QString identifier = items.isEmpty() ? QString() : items.front().toMap().value(phAssetIdentifierKey).toString();
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  const QString preset = guideVideoPresetForDimension(project ? project->dimension() : QSizeF());
  dismissPresented([weakSelf, identifier, preset] {
    const auto controller = weakSelf.lock();
    if (!controller) return;
    controller->mainCameraView_->showLoadingViewForProgress(true, [weakSelf, identifier, preset](bool) {
      QXPHAssetPhotoManager::avExportSessionForPHAssetIdentifier(
          identifier, preset,
          [weakSelf, identifier](std::shared_ptr<AssetExportSession> session, double progress, std::atomic<bool>*,
                                 bool inProgress) {
            // Calls marked as in progress, or with progress below 1, are passed over: 0.99 does
            // nothing, while 1 with `inProgress` false goes on to the result.
            if (inProgress || progress < 1) return;
            // Hops to the main queue before touching the controller, whichever thread the manager
            // calls back on.
            DispatchQueue::main().async([weakSelf, identifier, session] {
              const auto controller = weakSelf.lock();
              if (!controller) return;
              if (session) return controller->guideVideoReady(identifier, session);
              controller->guideVideoFailed();
            });
          });
    });
  });
}
