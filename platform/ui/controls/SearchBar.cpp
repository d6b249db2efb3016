/*
 * Combines a text field and a Cancel button and passes their events on to one SearchBarDelegate.
 * The inner Field is its own text field delegate, which catches Return and the request to start
 * editing; the other events arrive as control actions. Each path checks the delegate for null.
 */
#include "platform/ui/controls/SearchBar.h"

namespace platform::ui {

namespace {
constexpr double searchBarMargin = 8;
constexpr double cancelWidth = 64;
constexpr double fieldHeight = 28;
}  // namespace

// The bar's field: asks the bar's delegate before it takes the keyboard, and turns
// Return into the search key.
class SearchBar::Field : public TextField, public TextFieldDelegate {
 public:
  explicit Field(SearchBar& bar) : bar_(bar) { setDelegate(this); }

  bool textFieldShouldReturn(TextField&) override {
    if (bar_.delegate_) bar_.delegate_->searchBarSearchButtonClicked(bar_);
    return false;
  }

 protected:
  bool canEdit() const override {
    // The base class's refusal comes first, so the delegate is not asked about a field that cannot
    // be edited anyway.
    if (!TextField::canEdit()) return false;
    // An edit already running skips the question, so the delegate cannot refuse halfway through.
    return isEditing() || !bar_.delegate_ || bar_.delegate_->searchBarShouldBeginEditing(bar_);
  }

 private:
  SearchBar& bar_;
};

SearchBar::SearchBar(const QRectF& frame)
    : View(frame), field_(std::make_shared<Field>(*this)), cancelButton_(std::make_shared<Button>()) {
  field_->setBackgroundColor(Qt::white);
  field_->layer().setCornerRadius(6);
  // The handlers read delegate_ when they run, so a delegate set or replaced later is the one
  // told.
  field_->addAction(EditingDidBegin, [this](Control&) {
    if (delegate_) delegate_->searchBarTextDidBeginEditing(*this);
  });
  field_->addAction(EditingChanged, [this](Control&) {
    if (delegate_) delegate_->searchBarTextDidChange(*this, field_->text());
  });
  field_->addAction(EditingDidEnd, [this](Control&) {
    if (delegate_) delegate_->searchBarTextDidEndEditing(*this);
  });
  cancelButton_->setTitle(QStringLiteral("Cancel"));
  cancelButton_->setTitleColor(tintColor_);
  cancelButton_->setAccessibilityLabel(QStringLiteral("Cancel"));
  cancelButton_->setHidden(true);
  cancelButton_->addAction(TouchUpInside, [this](Control&) {
    if (delegate_) delegate_->searchBarCancelButtonClicked(*this);
  });
  addSubview(field_);
  addSubview(cancelButton_);
}

void SearchBar::setShowsCancelButton(bool shows, bool) {
  cancelButton_->setHidden(!shows);
  // The field's width depends on whether the button shows.
  setNeedsLayout();
}

void SearchBar::setTintColor(const QColor& color) {
  tintColor_ = color;
  cancelButton_->setTitleColor(color);
}

void SearchBar::layoutSubviews() {
  View::layoutSubviews();
  const QRectF area = bounds();
  const double cancel = showsCancelButton() ? cancelWidth : 0;
  const double fieldTop = (area.height() - fieldHeight) / 2;
  // In a bar 320 by 44 the field is 304 wide, or 240 with Cancel showing, and starts 8 from the
  // top.
  field_->setFrame(QRectF(searchBarMargin, fieldTop, area.width() - 2 * searchBarMargin - cancel, fieldHeight));
  cancelButton_->setFrame(QRectF(area.width() - cancelWidth, 0, cancelWidth, area.height()));
}

}  // namespace platform::ui
