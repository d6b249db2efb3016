/*
 * Loads a page through a PageLoader and presents it as labels and buttons in a scroll view. The
 * public navigation calls end in navigate(), whose handlers update the history on commit, hand the
 * finished page to show() and pass progress to the delegate. show() rebuilds the title, text and
 * links and asks for layout, and layoutSubviews() then stacks them. Tapping a link button calls
 * load(), which starts the cycle again.
 */
#include "platform/ui/views/WebView.h"

#include "platform/net/PageLoader.h"
#include "platform/ui/controls/Button.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextDocument>

namespace platform::ui {

namespace {
constexpr double pageMargin = 12;

QString decode(const QByteArray& data, const QString& encoding) {
  const QByteArray name = encoding.isEmpty() ? QByteArrayLiteral("UTF-8") : encoding.toLatin1();
  QStringDecoder decoder(name.constData());
  // An encoding name Qt does not know falls back to UTF-8, just as a missing one does.
  if (!decoder.isValid()) decoder = QStringDecoder(QStringDecoder::Utf8);
  return decoder.decode(data);
}
}  // namespace

WebView::WebView(const QRectF& frame)
    : ScrollView(frame),
      loader_(std::make_unique<net::PageLoader>()),
      titleLabel_(std::make_shared<Label>()),
      textLabel_(std::make_shared<Label>()) {
  setBackgroundColor(Qt::white);
  titleLabel_->setFont(Font::boldSystemFont(20));
  titleLabel_->setNumberOfLines(0);
  textLabel_->setFont(Font::systemFont(15));
  textLabel_->setNumberOfLines(0);
  addSubview(titleLabel_);
  addSubview(textLabel_);
}

WebView::~WebView() {
  // Cleared before cancel(), so that a failure reported by the cancelled load finds no delegate
  // and is not told about a view being destroyed.
  delegate_ = nullptr;
  loader_->cancel();
}

bool WebView::isLoading() const { return loader_->isLoading(); }

void WebView::load(const QUrl& url) { navigate(url, -1); }

void WebView::reload() {
  if (current_ >= 0) navigate(history_[current_], current_);
}

void WebView::stopLoading() { loader_->cancel(); }

void WebView::goBack() {
  // current_ moves only when the page commits, so a step back that fails earlier leaves the
  // history position where it was.
  if (canGoBack()) navigate(history_[current_ - 1], current_ - 1);
}

void WebView::goForward() {
  if (canGoForward()) navigate(history_[current_ + 1], current_ + 1);
}

void WebView::navigate(const QUrl& url, int historyIndex) {
  // Asked before cancel(): a refused navigation leaves a load that is already running undisturbed.
  if (delegate_ && !delegate_->shouldStartNavigation(*this, url)) return;
  loader_->cancel();
  if (delegate_) delegate_->didStartProvisionalNavigation(*this);
  net::PageLoader::Handlers handlers;
  handlers.committed = [this, url, historyIndex] {
    if (historyIndex >= 0) {
      current_ = historyIndex;
    } else {
      // A new page drops the forward entries. With three entries and current_ at 0, the list
      // shrinks to one, grows to two, and current_ becomes 1. On the first load current_ is -1, so
      // the list starts from zero.
      history_.resize(current_ + 1);
      history_.push_back(url);
      current_ = int(history_.size()) - 1;
    }
    if (delegate_) delegate_->didCommitNavigation(*this);
  };
  handlers.finished = [this](const net::PageLoader::Page& page) {
    show(decode(page.data, page.textEncoding), page.url);
    if (delegate_) delegate_->didFinishNavigation(*this);
  };
  handlers.failed = [this](const foundation::Error& error, bool afterCommit) {
    if (!delegate_) return;
    if (afterCommit) {
      delegate_->didFailNavigation(*this, error);
    } else {
      delegate_->didFailProvisionalNavigation(*this, error);
    }
  };
  handlers.redirecting = [this](const QUrl& target) {
    return !delegate_ || delegate_->shouldStartNavigation(*this, target);
  };
  loader_->load(url, std::move(handlers));
}

void WebView::show(const QString& html, const QUrl& base) {
  QTextDocument document;
  document.setHtml(html);
  title_ = document.metaInformation(QTextDocument::DocumentTitle).trimmed();
  text_ = document.toPlainText().trimmed();
  links_.clear();
  // Matches only quoted href values: group 1 is the address, group 2 the markup up to the nearest
  // closing tag, which is reduced to plain text below.
  static const QRegularExpression anchor(
      QStringLiteral(R"(<a\s[^>]*href\s*=\s*["']([^"']+)["'][^>]*>(.*?)</a>)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  for (auto it = anchor.globalMatch(html); it.hasNext();) {
    const auto match = it.next();
    QTextDocument label;
    label.setHtml(match.captured(2));
    links_.push_back({label.toPlainText().trimmed(), base.resolved(QUrl(match.captured(1)))});
  }
  titleLabel_->setText(title_);
  textLabel_->setText(text_);
  for (const auto& button : linkButtons_) button->removeFromSuperview();
  linkButtons_.clear();
  for (const Link& link : links_) {
    auto button = std::make_shared<Button>(Button::Type::System);
    button->setTitle(link.text.isEmpty() ? link.url.toString() : link.text);
    button->setIsAccessibilityElement(true);
    button->setAccessibilityLabel(button->currentTitle());
    // The url is copied into the action because links_ is cleared and refilled by the next show().
    button->addAction(TouchUpInside, [this, url = link.url](Control&) { load(url); });
    addSubview(button);
    linkButtons_.push_back(std::move(button));
  }
  setContentOffset({0, 0});
  setNeedsLayout();
}

void WebView::layoutSubviews() {
  const double width = bounds().width() - 2 * pageMargin;
  double y = pageMargin;
  for (Label* label : {titleLabel_.get(), textLabel_.get()}) {
    // An empty label takes neither height nor margin. With a title 24 high and text 100 high, the
    // title sits at 12, the text at 48 and the first link at 160; two links end at 232, giving a
    // content height of 244.
    const double height = label->text().isEmpty() ? 0 : label->sizeThatFits({width, 0}).height();
    label->setFrame({pageMargin, y, width, height});
    y += height + (height > 0 ? pageMargin : 0);
  }
  for (const auto& button : linkButtons_) {
    button->setFrame({pageMargin, y, width, 36});
    y += 36;
  }
  setContentSize({bounds().width(), y + pageMargin});
}

}  // namespace platform::ui
