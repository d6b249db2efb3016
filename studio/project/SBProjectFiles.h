#pragma once

#include "platform/image/Image.h"

#include <QString>
#include <QUrl>

// Media files of a project folder. Records keep file names only; a stored name is
// turned into a location only when it is a plain file name, so a record can never
// point outside its folder.
namespace SBProjectFiles {

// The file `name` in `folder`; empty when either is empty or the name is not a plain file name.
QUrl fileURL(const QUrl& folder, const QString& name);
// A location in `folder` named by a new unique identifier with `extension`.
QUrl newFileURL(const QUrl& folder, const QString& extension);
// The name a record stores for a location: its last path component.
QString storedName(const QUrl& location);
// Deletes the file when there is one; a missing file is no error.
void removeFile(const QUrl& location);

platform::image::Image readImage(const QUrl& location);
// Writes `image` as PNG, atomically, under a new unique name in `folder`, and has the
// file `previousName` deleted once the new name is saved; answers the new name. When
// the image cannot be written, the previous poster stays and its name is answered.
QString replacePoster(const QUrl& folder, const QString& previousName, const platform::image::Image& image);

}  // namespace SBProjectFiles
