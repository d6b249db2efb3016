#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <QVariantMap>

namespace platform::media {

// The container tags of a movie, name to text, as MovieWriterSettings::metadata writes
// them. Empty with `error` filled when the file cannot be read.
QVariantMap movieTags(const QString& path, foundation::Error* error);

}  // namespace platform::media
