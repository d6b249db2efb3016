#pragma once

#include "SonbrixKit/core/session/SBSessionDelegate.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/lists/CollectionView.h"

#include <QColor>
#include <QStringList>

#include <memory>

class SBSonbrixDialog;
namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

// Told when the strip opens the feed; then handed to the entry dialog as its host delegate.
class SBSonbrixFeedButtonDelegate : public SBSessionDelegate {
 public:
  virtual void feedPresented() {}
};

// A teaser a host places in a view of its own: a bordered strip with the service's
// star and logo, "Featured Posts", a row of square pictures and "View More". A tap
// opens the service's feed over the host. It fills the host's container and follows
// its size; below 140 points high the "View More" band shrinks away. The pictures are
// fixed placeholders on the service's static image host. Main thread.
class SBSonbrixFeedButton : public platform::ui::ViewController,
                            public platform::ui::CollectionViewDataSource,
                            public platform::ui::CollectionViewDelegate {
 public:
  static constexpr double fullHeight = 140;
  static constexpr double bottomHeightFull = 30;
  static constexpr double bottomHeightShrunk = 5;

  // Adds a new strip as a child of `parent`, filling `container`.
  static std::shared_ptr<SBSonbrixFeedButton> addFeedButton(platform::ui::ViewController& parent,
                                                            const std::shared_ptr<platform::ui::View>& container,
                                                            std::weak_ptr<SBSonbrixFeedButtonDelegate> delegate = {});

  // Take effect the next time the strip is shown.
  QColor themeColor() const { return themeColor_; }
  void setThemeColor(const QColor& color) { themeColor_ = color; }
  // 1: light content (white texts and icons); anything else: dark content.
  unsigned themeTintColor() const { return themeTintColor_; }
  void setThemeTintColor(unsigned tint) { themeTintColor_ = tint; }
  double themeAlpha() const { return themeAlpha_; }
  void setThemeAlpha(double alpha) { themeAlpha_ = alpha; }
  // The dialog a tap opens the feed with; the shared one unless set.
  void setDialog(const SBSonbrixDialog* dialog) { dialog_ = dialog; }

  const QStringList& images() const { return images_; }
  bool showing() const { return showing_; }
  platform::ui::CollectionView& featuredPosts() const { return *featuredPosts_; }
  platform::ui::Label& viewMoreLabel() const { return *viewMoreLabel_; }
  platform::ui::Label& featurePostLabel() const { return *featurePostLabel_; }
  platform::ui::View& bottomSeperator() const { return *bottomSeperator_; }
  platform::ui::ImageView& starIconView() const { return *starIconView_; }
  platform::ui::ImageView& logoView() const { return *logoView_; }
  double bottomHeight() const { return bottomHeight_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewTapped();

  int numberOfItems(platform::ui::CollectionView&, int section) override;
  std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& collectionView,
                                                                const platform::ui::IndexPath& indexPath) override;

 private:
  class StripView;
  SBSonbrixFeedButton() = default;
  void layoutStrip();

  QColor themeColor_ = Qt::white;
  unsigned themeTintColor_ = 0;
  double themeAlpha_ = 1.0;
  std::weak_ptr<SBSonbrixFeedButtonDelegate> delegate_;
  std::weak_ptr<platform::ui::View> buttonContainedInView_;
  const SBSonbrixDialog* dialog_ = nullptr;
  QStringList images_;
  bool showing_ = false;
  double bottomHeight_ = bottomHeightFull;

  std::shared_ptr<platform::ui::View> borderView_;
  std::shared_ptr<platform::ui::View> topContainer_;
  std::shared_ptr<platform::ui::View> bottomContainer_;
  std::shared_ptr<platform::ui::View> featuredPostContainerView_;
  std::shared_ptr<platform::ui::View> bottomSeperator_;
  std::shared_ptr<platform::ui::ImageView> starIconView_;
  std::shared_ptr<platform::ui::ImageView> logoView_;
  std::shared_ptr<platform::ui::Label> featurePostLabel_;
  std::shared_ptr<platform::ui::Label> viewMoreLabel_;
  std::shared_ptr<platform::ui::CollectionView> featuredPosts_;
};
