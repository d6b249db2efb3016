#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform::foundation {

// The whole of a small regular file, read without waiting on anything but the disk:
// a FIFO, a device (a link to one too), a folder or a file longer than `maximumBytes`
// is refused, and `reason` says why. Safe on any thread.
std::optional<QByteArray> readSmallFile(const QString& path, qint64 maximumBytes, QString* reason);

}  // namespace platform::foundation
