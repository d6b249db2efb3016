/*
 * Declares the browser screen and the delegate it notifies. A caller makes the screen with create,
 * sets the address and the dismiss flag, then shows it; the setters store values that the view
 * lifecycle methods read later. The web view and toolbar buttons do not exist until viewDidLoad
 * has run, so what gives access to them depends on that order.
 */
#pragma once

#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/views/WebView.h"
#include "studio/common/SBViewController.h"

#include <memory>

// Declared ahead because the delegate's method takes the controller by reference before the class
// is defined.
class SBWebBrowserController;

// Receives the done notification sent by didPressDone. The method has an empty body, so an
// implementer may leave it out.
class SBWebBrowserControllerDelegate {
 public:
  virtual ~SBWebBrowserControllerDelegate() = default;
  virtual void sbWebBrowserControllerDidPressDone(SBWebBrowserController&) {}
};

// One web page inside the app: the page fills the screen, the toolbar goes back,
// forward, reloads and opens the page in the desktop's browser; presented on its
// own it has an "OK" that closes it.
class SBWebBrowserController : public SBViewController, public platform::ui::WebViewNavigationDelegate {
 public:
  static inline const QString storyboardIdentifier = QStringLiteral("SBWebBrowserControllerID");
  // The screen as the main storyboard makes it: no address, no dismiss button.
  static std::shared_ptr<SBWebBrowserController> create();

  const QString& urlString() const { return urlString_; }
  // Stores the address without loading it; the load happens the next time the screen appears.
  // Setting it while the page is visible changes nothing on screen until then.
  void setUrlString(const QString& urlString) { urlString_ = urlString; }
  bool showDismissButton() const { return showDismissButton_; }
  // Has to be set before the view loads, because viewDidLoad is where the flag is read.
  void setShowDismissButton(bool show) { showDismissButton_ = show; }
  SBWebBrowserControllerDelegate* webDelegate() const { return webDelegate_; }
  void setWebDelegate(SBWebBrowserControllerDelegate* delegate) { webDelegate_ = delegate; }
  // Null until viewDidLoad has created the web view.
  platform::ui::WebView* webBrowserView() const { return webBrowserView_.get(); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void didSelectForward();
  void didSelectBack();
  void didSelectReload();
  void didPressDone();
  void didPressDoneButton();

  void didStartProvisionalNavigation(platform::ui::WebView& webView) override;
  void didFinishNavigation(platform::ui::WebView& webView) override;
  void didFailNavigation(platform::ui::WebView& webView, const platform::foundation::Error& error) override;
  void didFailProvisionalNavigation(platform::ui::WebView& webView, const platform::foundation::Error& error) override;

  void addBarButtonItemToToolBar(std::shared_ptr<platform::ui::BarButtonItem> item, bool flexibleSpaces);
  std::shared_ptr<platform::ui::BarButtonItem> setToolBarWithBarButtonWithImage(const QImage& image,
                                                                                bool flexibleSpaces);
  std::shared_ptr<platform::ui::BarButtonItem> setToolBarWithBarButtonWithSystemView(
      platform::ui::BarButtonItem::SystemItem systemItem, bool flexibleSpaces);

  // These three accessors dereference pointers that viewDidLoad fills, so calling them earlier is
  // undefined behaviour.
  platform::ui::BarButtonItem& backButton() const { return *backButton_; }
  platform::ui::BarButtonItem& nextButton() const { return *nextButton_; }
  platform::ui::BarButtonItem& reloadButton() const { return *reloadButton_; }

 private:
  // Private, so that instances come from create and are held by a shared pointer.
  SBWebBrowserController();
  void showLoadFailure(const platform::foundation::Error& error);
  void configureToolbarItem(platform::ui::BarButtonItem& item, double width, void (SBWebBrowserController::*action)(),
                            const QString& label);

  std::shared_ptr<platform::ui::BarButtonItem> backButton_;
  std::shared_ptr<platform::ui::BarButtonItem> nextButton_;
  std::shared_ptr<platform::ui::BarButtonItem> reloadButton_;
  bool showDismissButton_ = false;
  QString urlString_;
  // Not owned and not cleared automatically: the delegate must outlive the controller or be reset
  // to null first.
  SBWebBrowserControllerDelegate* webDelegate_ = nullptr;
  std::shared_ptr<platform::ui::WebView> webBrowserView_;
};
