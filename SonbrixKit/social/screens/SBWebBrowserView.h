#pragma once

#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class Toolbar;
class WebView;
}  // namespace platform::ui

// A web view above a toolbar of back, forward and reload items, all disabled until
// a page has loaded. The toolbar is 44 high in portrait (above a phone's bottom
// safe area) and 32 in landscape.
class SBWebBrowserView : public platform::ui::View {
 public:
  explicit SBWebBrowserView(const QRectF& frame);

  platform::ui::WebView& webBrowserView() const { return *webView_; }
  platform::ui::Toolbar& toolbar() const { return *toolbar_; }
  platform::ui::BarButtonItem& backButton() const { return *backButton_; }
  platform::ui::BarButtonItem& nextButton() const { return *nextButton_; }
  platform::ui::BarButtonItem& reloadButton() const { return *reloadButton_; }

  // Appends `item` to the toolbar, between two flexible spaces when asked.
  void addBarButtonItemToToolBar(std::shared_ptr<platform::ui::BarButtonItem> item, bool withFlexibleSpaces);
  std::shared_ptr<platform::ui::BarButtonItem> setToolBarWithBarButtonWithImage(const QImage& image,
                                                                                bool withFlexibleSpaces);
  std::shared_ptr<platform::ui::BarButtonItem> setToolBarWithBarButtonWithSystemItem(
      platform::ui::BarButtonItem::SystemItem item, bool withFlexibleSpaces);

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::WebView> webView_;
  std::shared_ptr<platform::ui::Toolbar> toolbar_;
  std::shared_ptr<platform::ui::BarButtonItem> backButton_;
  std::shared_ptr<platform::ui::BarButtonItem> nextButton_;
  std::shared_ptr<platform::ui::BarButtonItem> reloadButton_;
};
