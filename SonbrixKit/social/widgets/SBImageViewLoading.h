#pragma once

#include "SonbrixKit/social/widgets/SBFeedImageLoader.h"
#include "platform/foundation/Error.h"
#include "platform/image/Image.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/reactive/Signal.h"

#include <QSizeF>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace platform::ui {
class ActivityIndicatorView;
class ImageView;
class View;
}  // namespace platform::ui

// The remote picture of one image view: a new load stops the one before, so a
// reused cell never shows a late picture of its previous item. With an optimal
// size, pictures come through the resize service at that size. The owner of the
// view keeps this as long as the view. Main thread only.
class SBImageViewLoading {
 public:
  using Completion =
      std::function<void(const platform::image::Image& image, const std::optional<platform::foundation::Error>& error)>;
  struct Options {
    // Shown while loading.
    platform::image::Image placeholder;
    // Shown when the load fails; without one the placeholder stays.
    platform::image::Image failureImage;
    // Spins from the start of a load until its end.
    std::shared_ptr<platform::ui::ActivityIndicatorView> activityIndicator;
    Completion completion;
  };

  explicit SBImageViewLoading(platform::ui::ImageView& view);

  // Stops the spinner of a load still running. No address then clears the picture and
  // touches neither the spinner nor the completion it is given.
  void loadImageAtURL(const QUrl& url, Options options = {});
  // Loads every address `urls` sends, on the main queue, with the library image named
  // by `placeHolderName` as placeholder; a failure of `urls` clears the picture.
  // Replaces the signal bound before.
  void setImageSignal(const platform::reactive::Signal& urls);

  const QString& placeHolderName() const { return placeHolderName_; }
  void setPlaceHolderName(const QString& name) { placeHolderName_ = name; }
  // In pixels; zero asks for pictures as they are.
  QSizeF optimalSize() const { return loader_.optimalSize(); }
  void setOptimalSize(QSizeF pixels) { loader_.setOptimalSize(pixels); }

 private:
  platform::ui::ImageView& view_;
  SBFeedImageLoader loader_;
  std::weak_ptr<platform::ui::ActivityIndicatorView> loadingSpinner_;  // of the load running
  QString placeHolderName_;
  platform::reactive::ScopedDisposable imageSignalBinding_;
};

// Clips `view` to a clear rounded rectangle of radius 4.
void sb_setRoundedCorners(platform::ui::View& view);
