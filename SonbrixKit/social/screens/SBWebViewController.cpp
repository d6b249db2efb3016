/*
 * Shows a web page with history and reload buttons, and an alert when its link cannot be opened.
 * loadView connects the toolbar items and the web view to this controller, viewDidLoad takes the
 * address, title and close button setting from the view model if there is one, and viewDidAppear
 * checks the address and starts the load. Navigation callbacks from the web view then set which
 * buttons are enabled. The close button runs the view model's done command or, without a view
 * model, calls the delegate.
 */
#include "SonbrixKit/social/screens/SBWebViewController.h"

#include "SonbrixKit/social/models/Logging.h"
#include "SonbrixKit/social/screens/SBWebBrowserView.h"
#include "SonbrixKit/social/screens/SBWebContentModel.h"
#include "SonbrixKit/social/screens/SBWebContentViewModel.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/foundation/Localization.h"
#include "platform/net/URLError.h"
#include "platform/ui/controllers/AlertController.h"

using namespace platform::ui;
namespace Localization = platform::foundation::Localization;

namespace {
// A host is required as well as the scheme. Text with no scheme, such as a bare domain name,
// parses as a relative path with an empty host and is refused.
bool isWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}
}  // namespace

std::shared_ptr<SBWebViewController> SBWebViewController::create(std::shared_ptr<SBWebContentViewModel> viewModel) {
  auto screen = std::make_shared<SBWebViewController>();
  screen->viewModel_ = std::move(viewModel);
  return screen;
}

SBWebViewController::~SBWebViewController() {
  // The web view was given a plain pointer to this controller, so it is cleared before the
  // controller goes. The check keeps the destructor from asking for a view that was never loaded.
  if (isViewLoaded()) browserView().webBrowserView().setNavigationDelegate(nullptr);
}

// The cast holds because loadView installs an SBWebBrowserView; an override has to do the same.
SBWebBrowserView& SBWebViewController::browserView() { return static_cast<SBWebBrowserView&>(view()); }

void SBWebViewController::loadView() {
  // The size is provisional, as the flexible mask lets the view follow its container.
  auto browser = std::make_shared<SBWebBrowserView>(QRectF(0, 0, 320, 480));
  browser->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  browser->webBrowserView().setNavigationDelegate(this);
  // The actions capture a plain pointer, so the view does not keep the controller that owns it
  // alive.
  browser->backButton().setAction([this](BarButtonItem&) { didSelectBack(); });
  browser->nextButton().setAction([this](BarButtonItem&) { didSelectForward(); });
  browser->reloadButton().setAction([this](BarButtonItem&) { didSelectReload(); });
  setView(std::move(browser));
}

void SBWebViewController::viewDidLoad() {
  SBBaseViewController::viewDidLoad();
  const QImage close = sb_PNGImageNamed(QStringLiteral("MenuClose")).bitmap();
  if (viewModel_) {
    // The button holds the view model weakly and does nothing once it is gone.
    navigationItem().setLeftBarButtonItem(BarButtonItem::withImage(
        close, BarButtonItem::Style::Plain, [viewModel = std::weak_ptr<SBBaseViewModel>(viewModel_)](BarButtonItem&) {
          if (const auto page = std::static_pointer_cast<SBWebContentViewModel>(viewModel.lock()))
            page->doneCommand().execute();
        }));
    // The view model's values replace whatever the setters stored before the view loaded. Its
    // model has to be an SBWebContentModel for this cast to hold.
    const auto& page = static_cast<const SBWebContentModel&>(*viewModel_->model());
    urlString_ = page.URL();
    setTitle(page.title());
    shouldHideCloseButton_ = viewModel_->hideCloseButton();
  } else {
    navigationItem().setLeftBarButtonItem(
        BarButtonItem::withImage(close, BarButtonItem::Style::Plain, [this](BarButtonItem&) { didPressDone(); }));
  }
}

void SBWebViewController::viewWillAppear(bool animated) {
  SBBaseViewController::viewWillAppear(animated);
  // Checked at each appearance, so the flag can still be set after the view has loaded. The item
  // is removed for good: clearing the flag later does not bring it back.
  if (shouldHideCloseButton_) navigationItem().setLeftBarButtonItem(nullptr);
}

void SBWebViewController::viewDidAppear(bool animated) {
  SBBaseViewController::viewDidAppear(animated);
  // An empty address is not an error: the screen stays blank and shows no alert.
  if (urlString_.isEmpty()) return;
  // Addresses come from the service: anything but a web page (a local file, another
  // app's scheme) is refused rather than opened.
  const QUrl url(urlString_);
  if (!isWebAddress(url)) {
    // Only the scheme is logged, which keeps the rest of the address out of the log.
    qCWarning(lcSonbrixSocial) << "Refusing to open a page that is not http or https:" << url.scheme();
    showCannotOpenLink();
    return;
  }
  browserView().webBrowserView().load(url);
}

void SBWebViewController::viewWillDisappear(bool animated) {
  SBBaseViewController::viewWillDisappear(animated);
  WebView& web = browserView().webBrowserView();
  web.setNavigationDelegate(nullptr);
  if (web.isLoading()) web.stopLoading();
}

void SBWebViewController::didSelectBack() {
  // The history is asked again at the press, since the button's state dates from the last finished
  // load.
  if (WebView& web = browserView().webBrowserView(); web.canGoBack()) web.goBack();
}

void SBWebViewController::didSelectForward() {
  if (WebView& web = browserView().webBrowserView(); web.canGoForward()) web.goForward();
}

void SBWebViewController::didSelectReload() { browserView().webBrowserView().reload(); }

void SBWebViewController::didPressDone() {
  if (const auto delegate = webDelegate_.lock()) delegate->sbWebViewControllerDidPressDone(*this);
}

// Reload stays disabled while a page is loading; didFinishNavigation enables it again.
void SBWebViewController::didStartProvisionalNavigation(WebView&) { browserView().reloadButton().setEnabled(false); }

void SBWebViewController::didFinishNavigation(WebView& web) {
  SBWebBrowserView& browser = browserView();
  // Both directions are set after each finished load, because following a link from an earlier
  // page drops the forward history.
  browser.nextButton().setEnabled(web.canGoForward());
  browser.backButton().setEnabled(web.canGoBack());
  browser.reloadButton().setEnabled(true);
}

void SBWebViewController::didFailNavigation(WebView&, const platform::foundation::Error& error) {
  // A load replaced by a newer one, or stopped on leaving, is no failure to show.
  if (error.code == int(platform::net::URLErrorCode::Cancelled)) return;
  showCannotOpenLink();
}

void SBWebViewController::showCannotOpenLink() {
  auto alert = AlertController::make(Localization::localizedString(QStringLiteral("Cannot open link")),
                                     Localization::localizedString(QStringLiteral("Please try again later")),
                                     AlertController::Style::Alert);
  alert->addAction(AlertAction::make(Localization::localizedString(QStringLiteral("OK")), AlertAction::Style::Default));
  present(alert, true);
}
