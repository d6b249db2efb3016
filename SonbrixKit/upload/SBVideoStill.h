#pragma once

#include <QImage>
#include <QString>

namespace SBVideoStill {
// The picture at time zero of the file's video, upright; null when there is none.
QImage firstFrame(const QString& path);
}  // namespace SBVideoStill
