/*
 * Takes a picked photo on its way to a PNG on disk: one function sets up the picker, one scales
 * the picture to a size in points, and one replaces the single shared file. They keep no state.
 * Failure travels as a null image, which write turns into an empty address, so the result of a
 * failed scaling can be passed straight on.
 */
#include "SonbrixKit/people/SBProfilePicture.h"

#include "SonbrixKit/core/foundation/SBLogger.h"
#include "SonbrixKit/share/SBShareConnect.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QSaveFile>

#include <cmath>

namespace SBProfilePicture {

// The longer side is fitted first, and the other decides only if it would still stick out. A 400 x
// 300 picture in 200 x 200 gets 0.5, as 150 fits; in 200 x 100 that 150 is too tall, so the factor
// is 100 / 300.
double fittingScale(QSizeF picture, QSizeF target) {
  if (picture.isEmpty()) return 0;
  if (picture.width() >= picture.height()) {
    const double factor = target.width() / picture.width();
    return picture.height() * factor > target.height() ? target.height() / picture.height() : factor;
  }
  const double factor = target.height() / picture.height();
  return picture.width() * factor > target.width() ? target.width() / picture.width() : factor;
}

platform::image::Image scaledToFit(const platform::image::Image& picture, QSizeF target) {
  const QImage upright = picture.uprightBitmap();
  const QSizeF points = picture.size();
  const double factor = fittingScale(points, target);
  // Points become pixels through the picture's own scale: 400 x 300 points at scale 2, fitted to
  // 200 x 200, give 400 x 300 pixels.
  const QSize pixels(int(std::round(points.width() * factor * picture.scale())),
                     int(std::round(points.height() * factor * picture.scale())));
  // An empty picture has factor 0 and ends here, as does one so thin that its short side rounds to
  // 0 pixels.
  if (upright.isNull() || pixels.isEmpty()) {
    SBLog("ERROR", QStringLiteral("could not scale image"));
    return {};
  }
  QImage scaled(pixels, QImage::Format_RGB32);
  // The format has no alpha, so transparent parts of the picture come out black.
  scaled.fill(Qt::black);
  QPainter painter(&scaled);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRectF(QPointF(0, 0), QSizeF(pixels)), upright);
  painter.end();
  return platform::image::Image(scaled, picture.scale());
}

std::shared_ptr<platform::photos::ImagePickerController> picker(
    int mode, platform::photos::ImagePickerControllerDelegate* delegate) {
  using platform::photos::ImagePickerController;
  auto picker = std::make_shared<ImagePickerController>();
  picker->setSourceType(mode == 1 ? ImagePickerController::SourceType::Camera
                                  : ImagePickerController::SourceType::PhotoLibrary);
  if (mode == 1) picker->setCameraDevice(ImagePickerController::CameraDevice::Front);
  picker->setAllowsEditing(true);
  picker->setDelegate(delegate);
  return picker;
}

QUrl write(const platform::image::Image& picture) {
  const QUrl documents = SBShareConnect::URLForDocumentDirectoryForShare();
  if (documents.isEmpty() || picture.isNull()) return {};
  QDir().mkpath(documents.toLocalFile());
  const QString path = QDir(documents.toLocalFile()).filePath(fileName);
  QSaveFile file(path);
  // QSaveFile puts the new file in place only on commit, so a failed encoding leaves the earlier
  // picture as it was.
  if (!file.open(QIODevice::WriteOnly) || !picture.bitmap().save(&file, "PNG") || !file.commit()) return {};
  return QUrl::fromLocalFile(path);
}

}  // namespace SBProfilePicture
