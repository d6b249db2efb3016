#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class SBPostCellViewModel;

// Told when a selectable row of the post composer is chosen.
class SBPostCellViewModelDelegate {
 public:
  virtual ~SBPostCellViewModelDelegate() = default;
  virtual void selectedCellViewModel(SBPostCellViewModel& row, const QString& identifier) = 0;
};

// One row of the post composer (a privacy choice, a category, the signed-in user):
// what it shows and what choosing it does. Main thread.
class SBPostCellViewModel {
 public:
  explicit SBPostCellViewModel(QString identifier) : identifier_(std::move(identifier)) {}

  const QString& identifier() const { return identifier_; }
  QString title;
  QString detailText;
  QUrl imageURL;
  QString imagePNG;
  QString placeholderPNG;
  bool checked = false;
  bool canBeSelected = true;
  // Not owned: the view model that owns the row.
  SBPostCellViewModelDelegate* delegate = nullptr;
  std::function<void()> onSelected;

  // A selectable row tells its delegate, then runs `onSelected`; any other does nothing.
  void select() {
    if (!canBeSelected) return;
    if (delegate) delegate->selectedCellViewModel(*this, identifier_);
    if (onSelected) onSelected();
  }

 private:
  QString identifier_;
};
