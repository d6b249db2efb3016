#pragma once

#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "platform/ui/views/WebView.h"

#include <memory>

class SBWebBrowserView;
class SBWebContentViewModel;
class SBWebViewController;

// Told when a web page made without a view model is closed by its close button.
class SBWebViewControllerDelegate {
 public:
  virtual ~SBWebViewControllerDelegate() = default;
  virtual void sbWebViewControllerDidPressDone(SBWebViewController&) {}
};

// An in-app web page with back, forward and reload. It loads its address each time
// it appears and stops when it goes; only http and https addresses are loaded.
// Screens reach it through an SBWebContentViewModel, or make it directly and set
// the address, title, delegate and close button themselves. Main thread only.
class SBWebViewController : public SBBaseViewController, private platform::ui::WebViewNavigationDelegate {
 public:
  static std::shared_ptr<SBWebViewController> create(std::shared_ptr<SBWebContentViewModel> viewModel);
  ~SBWebViewController() override;

  const QString& urlString() const { return urlString_; }
  void setUrlString(const QString& url) { urlString_ = url; }
  bool shouldHideCloseButton() const { return shouldHideCloseButton_; }
  void setShouldHideCloseButton(bool hide) { shouldHideCloseButton_ = hide; }
  // Not owned: the page never keeps its delegate alive.
  void setWebDelegate(std::weak_ptr<SBWebViewControllerDelegate> delegate) { webDelegate_ = std::move(delegate); }
  const std::shared_ptr<SBWebContentViewModel>& viewModel() const { return viewModel_; }
  SBWebBrowserView& browserView();

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void didSelectBack();
  void didSelectForward();
  void didSelectReload();
  void didPressDone();

 private:
  void didStartProvisionalNavigation(platform::ui::WebView& webView) override;
  void didFinishNavigation(platform::ui::WebView& webView) override;
  void didFailNavigation(platform::ui::WebView& webView, const platform::foundation::Error& error) override;
  void showCannotOpenLink();

  QString urlString_;
  bool shouldHideCloseButton_ = false;
  std::weak_ptr<SBWebViewControllerDelegate> webDelegate_;
  std::shared_ptr<SBWebContentViewModel> viewModel_;
};
