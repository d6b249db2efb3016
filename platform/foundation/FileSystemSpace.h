#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace platform::foundation {

// Free space on the volumes that hold the application's files.
namespace FileSystemSpace {

// Bytes the user may still write on the volume that holds `path`; none when the
// system does not say.
std::optional<qint64> availableBytes(const QString& path);

// Tests pose a figure (or none) in place of the system's answer; an empty
// function restores the system's answer.
using Source = std::function<std::optional<qint64>(const QString& path)>;
void setSourceForTesting(Source source);

}  // namespace FileSystemSpace

}  // namespace platform::foundation