/*
 * Lays out a web view above a toolbar and fills the toolbar with its navigation items. The
 * constructor creates both parts and appends the items through the same helpers that callers can
 * use to add more. The items start without an action, so the owner attaches those through the
 * accessors. layoutSubviews sets the final frames, and the ones given at construction are a
 * starting point.
 */
#include "SonbrixKit/social/screens/SBWebBrowserView.h"

#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/views/DeviceScreen.h"
#include "platform/ui/views/WebView.h"
#include "platform/ui/views/Window.h"

using namespace platform::ui;

namespace {
constexpr double portraitToolbarHeight = 44;
constexpr double landscapeToolbarHeight = 32;
}  // namespace

SBWebBrowserView::SBWebBrowserView(const QRectF& frame)
    : View(frame),
      webView_(std::make_shared<WebView>(QRectF(0, 0, frame.width(), frame.height() - portraitToolbarHeight))),
      toolbar_(std::make_shared<Toolbar>()) {
  setBackgroundColor(Qt::black);
  webView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  webView_->setBackgroundColor(Qt::black);
  addSubview(webView_);

  toolbar_->setFrame({0, 0, frame.width(), portraitToolbarHeight});
  toolbar_->style().tintColor = Qt::white;
  toolbar_->style().barTintColor = sbFeedDarkBackgroundColor();
  toolbar_->applyStyle();
  toolbar_->setAutoresizingMask(FlexibleWidth);
  addSubview(toolbar_);

  // Call order is toolbar order: back, space, forward, space, reload. Only the forward item asks
  // for flexible spaces, which centres it and pushes the other two to the edges.
  backButton_ = setToolBarWithBarButtonWithImage(sb_PNGImageNamed(QStringLiteral("BrowserBackButton")).bitmap(), false);
  backButton_->setWidth(24);
  backButton_->setEnabled(false);
  nextButton_ =
      setToolBarWithBarButtonWithImage(sb_PNGImageNamed(QStringLiteral("BrowserForwardButton")).bitmap(), true);
  nextButton_->setEnabled(false);
  nextButton_->setWidth(24);
  reloadButton_ = setToolBarWithBarButtonWithSystemItem(BarButtonItem::SystemItem::Refresh, false);
  reloadButton_->setEnabled(false);
  reloadButton_->setWidth(32);
}

void SBWebBrowserView::addBarButtonItemToToolBar(std::shared_ptr<BarButtonItem> item, bool withFlexibleSpaces) {
  // This is a copy of the list, so the toolbar changes only when setItems hands the whole of it
  // back.
  auto items = toolbar_->items();
  if (withFlexibleSpaces) items.push_back(BarButtonItem::withSystemItem(BarButtonItem::SystemItem::FlexibleSpace));
  items.push_back(std::move(item));
  if (withFlexibleSpaces) items.push_back(BarButtonItem::withSystemItem(BarButtonItem::SystemItem::FlexibleSpace));
  toolbar_->setItems(std::move(items));
}

std::shared_ptr<BarButtonItem> SBWebBrowserView::setToolBarWithBarButtonWithImage(const QImage& image,
                                                                                  bool withFlexibleSpaces) {
  auto item = BarButtonItem::withImage(image, BarButtonItem::Style::Plain, {});
  addBarButtonItemToToolBar(item, withFlexibleSpaces);
  return item;
}

std::shared_ptr<BarButtonItem> SBWebBrowserView::setToolBarWithBarButtonWithSystemItem(BarButtonItem::SystemItem kind,
                                                                                       bool withFlexibleSpaces) {
  auto item = BarButtonItem::withSystemItem(kind);
  addBarButtonItemToToolBar(item, withFlexibleSpaces);
  return item;
}

void SBWebBrowserView::layoutSubviews() {
  View::layoutSubviews();
  const QRectF area = bounds();
  double toolbarHeight = landscapeToolbarHeight;
  double bottomInset = 0;
  // A square area counts as landscape, since width must be strictly smaller. The inset stays 0 on
  // a tablet, in landscape and before the view has joined a window.
  if (area.width() < area.height()) {
    toolbarHeight = portraitToolbarHeight;
    if (!DeviceScreen::main().padIdiom && window()) bottomInset = window()->safeAreaInsets().bottom();
  }
  // The web view takes what is left: in a 320 by 480 area with a bottom inset of 34 it is 480 - 44
  // - 34 = 402 high, and the toolbar spans 402 to 446. At 480 by 320 the web view gets 288 and the
  // toolbar the last 32.
  const double webHeight = area.height() - toolbarHeight - bottomInset;
  webView_->setFrame({0, 0, area.width(), webHeight});
  toolbar_->setFrame({0, webHeight, area.width(), toolbarHeight});
}
