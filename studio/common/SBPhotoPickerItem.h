#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

namespace platform::ui {
class ViewController;
}

// An item the system photo picker handed over: the library's identifier (empty when
// it gave none) and the file on disk that holds it.
struct SBPhotoPickerItem {
  QString assetIdentifier;
  QUrl fileURL;
};

// The picker calls its completion once, on the main thread, with nothing when cancelled.
using SBPhotoPickerCompletion = std::function<void(const std::vector<SBPhotoPickerItem>& results)>;
// Makes a system photo picker screen for one item of the kind its owner asks for.
using SBPhotoPickerFactory = std::function<std::shared_ptr<platform::ui::ViewController>(SBPhotoPickerCompletion)>;
