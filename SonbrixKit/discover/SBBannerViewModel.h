#pragma once

#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"
#include "platform/ui/views/AttributedString.h"

#include <QUrl>

class SBBannerModel;

// One banner of the Discover carousel: its white text, its picture (a web address or
// a library picture's name), the round picture of a profile banner, and what a tap
// opens, with its analytics event. Main thread.
class SBBannerViewModel : public SBNavigateableBaseViewModel {
 public:
  SBBannerViewModel(std::shared_ptr<SBBannerModel> model, std::shared_ptr<SBViewManager> viewManager);

  const std::shared_ptr<SBBannerModel>& bannerModel() const { return banner_; }
  // The title in the heavy share font at 22 and the subtitle under it in the medium
  // one, 12 on screens narrower than 321 points, else 16; empty without either.
  const platform::ui::AttributedString& bannerText() const { return bannerText_; }
  const QString& bannerImage() const;
  const QUrl& remoteImageURL() const;
  // Whether a banner without a round picture shows the play badge: all but promoted posts.
  bool overlayImage() const;

  // Pushes what the banner's type opens, titled with the banner's title, and reports it.
  std::optional<platform::reactive::Signal> selectSignal() override;

 private:
  // The screen's view model and the event of this banner's type; none opens nothing.
  std::shared_ptr<SBNavigateableBaseViewModel> target(QString* event, QVariantMap* properties) const;

  std::shared_ptr<SBBannerModel> banner_;
  platform::ui::AttributedString bannerText_;
};
