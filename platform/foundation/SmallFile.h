#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform::foundation {

// The whole of a small regular file, read without waiting on anything but the disk:
// a FIFO, a device (a link to one too), a folder or a file longer than `maximumBytes`
// is refused, and `reason` (when given) says why. A link is followed, as one a person
// points at (a certificate file in the system's folder often is one); what is read is
// judged by the opened file itself, so a name swapped meanwhile gains nothing. Safe on
// any thread.
std::optional<QByteArray> readSmallFile(const QString& path, qint64 maximumBytes, QString* reason = nullptr);

}  // namespace platform::foundation
