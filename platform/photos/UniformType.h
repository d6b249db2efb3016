#pragma once

#include <QString>

namespace platform::photos {

// The type identifier of a file, told by its extension ("public.jpeg",
// "public.png", "public.mpeg-4", ...); empty for files the library does not hold.
QString uniformTypeForFile(const QString& path);
bool isPictureFile(const QString& path);
bool isVideoFile(const QString& path);

}  // namespace platform::photos
