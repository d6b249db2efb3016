#pragma once

#include "platform/foundation/Error.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/views/Label.h"

#include <QUrl>

#include <memory>
#include <vector>

namespace platform::net {
class PageLoader;
}

namespace platform::ui {

class WebView;

// Hears how a navigation goes: it starts provisionally, commits when the first
// bytes arrive, then finishes or fails (before or after committing).
class WebViewNavigationDelegate {
 public:
  virtual ~WebViewNavigationDelegate() = default;
  // Asked before the view loads `url`, and before it follows a redirect there;
  // answering false leaves the address unloaded.
  virtual bool shouldStartNavigation(WebView&, const QUrl& /*url*/) { return true; }
  virtual void didStartProvisionalNavigation(WebView&) {}
  virtual void didCommitNavigation(WebView&) {}
  virtual void didFinishNavigation(WebView&) {}
  virtual void didFailProvisionalNavigation(WebView&, const foundation::Error&) {}
  virtual void didFailNavigation(WebView&, const foundation::Error&) {}
};

// A plain page view: loads a document, shows its title, its text and its links
// (a tapped link is followed) and keeps a back-forward history. A navigation that
// replaces one still running fails the older one with the cancelled code.
class WebView : public ScrollView {
 public:
  explicit WebView(const QRectF& frame = {});
  ~WebView() override;

  WebViewNavigationDelegate* navigationDelegate() const { return delegate_; }
  void setNavigationDelegate(WebViewNavigationDelegate* delegate) { delegate_ = delegate; }

  void load(const QUrl& url);
  void reload();
  void stopLoading();
  bool canGoBack() const { return current_ > 0; }
  bool canGoForward() const { return current_ + 1 < int(history_.size()); }
  void goBack();
  void goForward();

  bool isLoading() const;
  QUrl url() const { return current_ >= 0 ? history_[current_] : QUrl(); }
  const QString& pageTitle() const { return title_; }
  const QString& plainText() const { return text_; }
  struct Link {
    QString text;
    QUrl url;
  };
  const std::vector<Link>& links() const { return links_; }

  void layoutSubviews() override;

 private:
  // `historyIndex` is where the page lands in the history: -1 for a new entry.
  void navigate(const QUrl& url, int historyIndex);
  void show(const QString& html, const QUrl& base);

  WebViewNavigationDelegate* delegate_ = nullptr;
  std::unique_ptr<net::PageLoader> loader_;
  std::vector<QUrl> history_;
  int current_ = -1;
  QString title_;
  QString text_;
  std::vector<Link> links_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Label> textLabel_;
  std::vector<std::shared_ptr<View>> linkButtons_;
};

}  // namespace platform::ui
