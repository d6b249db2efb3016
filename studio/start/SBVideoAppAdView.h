#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "studio/common/SBMoviePlayerView.h"

#include <memory>

namespace platform::foundation {
class Timer;
}

// The card that promotes one of the maker's other apps: its name, a one-line pitch,
// a looping muted movie, Install and close. The start menu shows and hides it and
// answers its buttons. Main thread only.
class SBVideoAppAdView : public platform::ui::View, public SBMoviePlayerView::Delegate {
 public:
  enum AdType { Blendora = 0, Lentrix = 1, Subtilo = 2 };
  static constexpr double cardHeight = 520;
  static constexpr double smallScreenCardHeight = 480;

  SBVideoAppAdView();
  ~SBVideoAppAdView() override;

  platform::ui::View& adViewContainer() const { return *adViewContainer_; }
  platform::ui::View& videoContainerView() const { return *videoContainerView_; }
  platform::ui::Label& appLabel() const { return *appLabel_; }
  platform::ui::Label& appInfoLabel() const { return *appInfoLabel_; }
  platform::ui::Button& downloadButton() const { return *downloadButton_; }
  platform::ui::Button& closeButton() const { return *closeButton_; }
  // The movie player; null before the first set-up and after clean-up.
  SBMoviePlayerView* playerView() const { return playerView_.get(); }
  int adTypeToDisplay() const { return adTypeToDisplay_; }
  double videoContainerHeight() const { return videoContainerHeight_; }

  // Shows the app of that type; a card that already plays a movie lets it go and
  // loads the new type's movie.
  void setupPlayerView(int adType);
  // Stops and releases the movie, whether it plays or not.
  void cleanupPlayerView();
  // Lets clicks reach the card again `seconds` from now; a card gone before then
  // takes its timer with it.
  void enableClicksAfter(double seconds);

  void playerReady() override;
  void playerDidReachEnd() override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::View> adViewHeaderContainer_;
  std::shared_ptr<platform::ui::Label> appLabel_;
  std::shared_ptr<platform::ui::View> videoContainerView_;
  std::shared_ptr<platform::ui::View> adViewContainer_;
  std::shared_ptr<platform::ui::Label> appInfoLabel_;
  std::shared_ptr<platform::ui::Button> downloadButton_;
  std::shared_ptr<platform::ui::Button> closeButton_;
  std::shared_ptr<SBMoviePlayerView> playerView_;
  double cardHeight_ = cardHeight;
  double videoContainerHeight_ = 0;
  int adTypeToDisplay_ = Blendora;
  std::shared_ptr<platform::foundation::Timer> clickEnabler_;
};
