#pragma once

#include "platform/image/Image.h"
#include "platform/photos/ImagePickerController.h"

#include <QSizeF>
#include <QUrl>

#include <memory>

// The picture a person picks for their profile on its way to the service: scaled to
// fit 200 x 200 points and written as "SonbrixProfileImage.png" in the Documents
// folder, which the upload then sends. Main thread.
namespace SBProfilePicture {
inline const QString fileName = QStringLiteral("SonbrixProfileImage.png");
inline const QString contentType = QStringLiteral("image/png");
constexpr double side = 200;

// The factor that makes the whole picture fit `target`; small pictures grow too.
double fittingScale(QSizeF picture, QSizeF target);
// `picture` drawn opaque at `fittingScale` of its size, at its own scale factor;
// null (and a log line) when nothing comes out.
platform::image::Image scaledToFit(const platform::image::Image& picture, QSizeF target = {side, side});
// The picker the editors open for `mode`: 0 the photo library, 1 the front camera;
// editing allowed, `delegate` told what the person picks.
std::shared_ptr<platform::photos::ImagePickerController> picker(
    int mode, platform::photos::ImagePickerControllerDelegate* delegate);
// Replaces the profile picture file with `picture`'s PNG, atomically; the file's
// address, or an empty one when there is no Documents folder or nothing was written.
QUrl write(const platform::image::Image& picture);
}  // namespace SBProfilePicture
