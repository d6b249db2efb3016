/*
 * Shows a web page with a toolbar for back, forward and reload. viewDidLoad builds the web view
 * and the buttons, viewDidAppear loads the stored address, and the navigation callbacks then
 * switch the buttons on or off to match the page's history and loading state. Listening to the
 * page and showing the toolbar are paired: viewWillAppear starts both and viewWillDisappear ends
 * both. Failures from either callback end in one alert, which leaves out cancelled loads.
 */
#include "studio/common/SBWebBrowserController.h"

#include "platform/foundation/Localization.h"
#include "platform/net/URLError.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBMusicFontExtensions.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

// Uses new because the constructor is private, which std::make_shared cannot reach.
std::shared_ptr<SBWebBrowserController> SBWebBrowserController::create() {
  return std::shared_ptr<SBWebBrowserController>(new SBWebBrowserController());
}

SBWebBrowserController::SBWebBrowserController() : SBViewController(FromStoryboard{}) {}

// Gives an item its width, handler and spoken label. Items start disabled, since there is no
// history and nothing to reload until didFinishNavigation sets their state. The handler keeps a
// plain `this`: the controller owns the items, so a shared pointer in the handler would keep the
// controller alive through its own buttons.
void SBWebBrowserController::configureToolbarItem(BarButtonItem& item, double width,
                                                  void (SBWebBrowserController::*action)(), const QString& label) {
  item.setWidth(width);
  item.setEnabled(false);
  item.setAction([this, action](BarButtonItem&) { (this->*action)(); });
  item.setAccessibilityLabel(localizedString(label));
}

void SBWebBrowserController::viewDidLoad() {
  SBViewController::viewDidLoad();
  webBrowserView_ = std::make_shared<WebView>(QRectF(0, 0, view().bounds().width(), view().bounds().height()));
  webBrowserView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  webBrowserView_->setNavigationDelegate(this);
  view().addSubview(webBrowserView_);

  // The order of these calls is the order on the toolbar: back, space, forward, space, reload.
  // Each button is appended without an action, and configureToolbarItem then attaches it.
  backButton_ = setToolBarWithBarButtonWithImage(sbBundleImage(QStringLiteral("BrowserBackButton")), false);
  configureToolbarItem(*backButton_, 24, &SBWebBrowserController::didSelectBack, QStringLiteral("Go Back"));
  nextButton_ = setToolBarWithBarButtonWithImage(sbBundleImage(QStringLiteral("BrowserForwardButton")), true);
  configureToolbarItem(*nextButton_, 24, &SBWebBrowserController::didSelectForward, QStringLiteral("Go Forward"));
  reloadButton_ = setToolBarWithBarButtonWithSystemView(BarButtonItem::SystemItem::Refresh, false);
  configureToolbarItem(*reloadButton_, 32, &SBWebBrowserController::didSelectReload, QStringLiteral("Refresh"));

  // Read once, while the view loads; changing the flag later neither adds nor removes the button.
  if (showDismissButton_) {
    const QString ok = localizedString(QStringLiteral("OK"));
    auto done =
        BarButtonItem::withTitle(ok, BarButtonItem::Style::Plain, [this](BarButtonItem&) { didPressDoneButton(); });
    done->setTitleTextAttributes(sbAppBoldFontWithSize(16), Qt::white);
    done->setAccessibilityLabel(ok);
    navigationItem().setRightBarButtonItem(done);
  }
}

// The screen listens to its page again each time it comes back (it stops when it leaves),
// so a page loaded on return still updates the toolbar and reports failures.
void SBWebBrowserController::viewWillAppear(bool animated) {
  SBViewController::viewWillAppear(animated);
  webBrowserView_->setNavigationDelegate(this);
  if (NavigationController* navigation = navigationController()) navigation->setToolbarHidden(false, animated);
}

void SBWebBrowserController::viewDidAppear(bool animated) {
  SBViewController::viewDidAppear(animated);
  // Runs on each appearance, so coming back to the screen loads the stored address again, not the
  // page the user had browsed to. A null address loads nothing, but an empty string that is not
  // null still goes to the web view.
  if (!urlString_.isNull()) webBrowserView_->load(QUrl(urlString_));
}

void SBWebBrowserController::viewWillDisappear(bool animated) {
  // Cleared before stopLoading, so that the load being stopped is not reported to a screen that is
  // leaving.
  webBrowserView_->setNavigationDelegate(nullptr);
  webBrowserView_->stopLoading();
  if (NavigationController* navigation = navigationController()) navigation->setToolbarHidden(true, animated);
  SBViewController::viewWillDisappear(animated);
}

void SBWebBrowserController::didSelectForward() {
  if (webBrowserView_->canGoForward()) webBrowserView_->goForward();
}

void SBWebBrowserController::didSelectBack() {
  if (webBrowserView_->canGoBack()) webBrowserView_->goBack();
}

void SBWebBrowserController::didSelectReload() { webBrowserView_->reload(); }

// Just notifies the delegate and does not close the screen; the "OK" button uses
// didPressDoneButton instead.
void SBWebBrowserController::didPressDone() {
  if (webDelegate_) webDelegate_->sbWebBrowserControllerDidPressDone(*this);
}

// Inside a navigation controller it is the whole stack that was presented, so its presenter is
// asked to dismiss; otherwise the presenter of this screen is asked. With no presenter, as when
// the screen was pushed in a stack that was not presented, nothing happens.
void SBWebBrowserController::didPressDoneButton() {
  NavigationController* navigation = navigationController();
  ViewController* presenting = navigation ? navigation->presentingViewController() : presentingViewController();
  if (presenting) presenting->dismiss(true);
}

void SBWebBrowserController::didStartProvisionalNavigation(WebView&) { reloadButton_->setEnabled(false); }

// The history can change with each finished page, so both arrows are worked out again here. After
// the first page of a fresh view back stays disabled; after following a link from it, back becomes
// enabled.
void SBWebBrowserController::didFinishNavigation(WebView& webView) {
  nextButton_->setEnabled(webView.canGoForward());
  backButton_->setEnabled(webView.canGoBack());
  reloadButton_->setEnabled(true);
}

void SBWebBrowserController::didFailNavigation(WebView&, const platform::foundation::Error& error) {
  showLoadFailure(error);
}

// A page that fails before any of it arrived (an unreachable address) is reported
// the same way, and reload stays available so the user can try again.
void SBWebBrowserController::didFailProvisionalNavigation(WebView&, const platform::foundation::Error& error) {
  // Returns before reload is enabled, because a load is commonly cancelled when another one
  // replaces it, and that one sets the button when it ends.
  if (platform::net::isURLError(error, platform::net::URLErrorCode::Cancelled)) return;
  reloadButton_->setEnabled(true);
  showLoadFailure(error);
}

void SBWebBrowserController::showLoadFailure(const platform::foundation::Error& error) {
  // Needed here as well, since didFailNavigation passes its error on unchecked.
  if (platform::net::isURLError(error, platform::net::URLErrorCode::Cancelled)) return;
  auto alert =
      AlertController::make(localizedString(QStringLiteral("Cannot open link")),
                            localizedString(QStringLiteral("Please try again later")), AlertController::Style::Alert);
  alert->addAction(AlertAction::make(localizedString(QStringLiteral("OK")), AlertAction::Style::Default));
  present(alert, true);
}

// Appends to a copy of the current items and sets the whole list again. With flexibleSpaces the
// item is wrapped in two stretching spaces: adding forward to [back] gives [back, space, forward,
// space], which centres it between its neighbours.
void SBWebBrowserController::addBarButtonItemToToolBar(std::shared_ptr<BarButtonItem> item, bool flexibleSpaces) {
  auto items = toolbarItems();
  if (flexibleSpaces) items.push_back(BarButtonItem::withSystemItem(BarButtonItem::SystemItem::FlexibleSpace));
  items.push_back(std::move(item));
  if (flexibleSpaces) items.push_back(BarButtonItem::withSystemItem(BarButtonItem::SystemItem::FlexibleSpace));
  setToolbarItems(std::move(items));
}

std::shared_ptr<BarButtonItem> SBWebBrowserController::setToolBarWithBarButtonWithImage(const QImage& image,
                                                                                        bool flexibleSpaces) {
  // The empty handler is a placeholder; the caller sets the action on the returned item, which is
  // the same object the toolbar holds.
  auto item = BarButtonItem::withImage(image, BarButtonItem::Style::Plain, {});
  addBarButtonItemToToolBar(item, flexibleSpaces);
  return item;
}

std::shared_ptr<BarButtonItem> SBWebBrowserController::setToolBarWithBarButtonWithSystemView(
    BarButtonItem::SystemItem systemItem, bool flexibleSpaces) {
  auto item = BarButtonItem::withSystemItem(systemItem);
  addBarButtonItemToToolBar(item, flexibleSpaces);
  return item;
}
