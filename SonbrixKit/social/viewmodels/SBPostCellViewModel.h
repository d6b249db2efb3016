#pragma once

#include "SonbrixKit/social/viewmodels/SBBaseViewModel.h"
#include "platform/reactive/ObservableProperty.h"

#include <QUrl>

#include <functional>
#include <memory>

class SBPostCellViewModel;

// Told of every selection of a choice row.
class SBPostCellViewModelDelegate {
 public:
  virtual ~SBPostCellViewModelDelegate() = default;
  virtual void selectedCellViewModel(SBPostCellViewModel& viewModel, const QString& identifier) = 0;
};

// One selectable row of a choice list on the post screens (privacy, category,
// account): its texts, a remote picture with a placeholder or a local picture, and
// whether it is checked. The row's cell follows later changes of the checkmark, the
// texts and the picture address. Main thread only.
class SBPostCellViewModel : public SBBaseViewModel {
 public:
  // `identifier` names the group of rows the choice is made in.
  explicit SBPostCellViewModel(const QString& identifier);

  // Unless the row cannot be selected: tells the delegate, then runs `onSelected`.
  void select();

  bool canBeSelected = true;
  std::weak_ptr<SBPostCellViewModelDelegate> delegate;
  // The name of a library picture (type "png") shown instead of the remote one.
  QString imagePNG;
  // The name of the library picture shown while `imageURL` loads.
  QString placeholderPNG;
  std::function<void()> onSelected;

  const QString& identifier() const { return identifier_; }
  bool checked() const { return checked_.get<bool>(); }
  void setChecked(bool checked) { checked_.setValue(checked); }
  QString title() const { return title_.get<QString>(); }
  void setTitle(const QString& title) { title_.setValue(title); }
  QString detailText() const { return detailText_.get<QString>(); }
  void setDetailText(const QString& text) { detailText_.setValue(text); }
  QUrl imageURL() const { return imageURL_.get<QUrl>(); }
  void setImageURL(const QUrl& url) { imageURL_.setValue(url); }

  // The current value, then each change.
  platform::reactive::Signal checkedSignal() const { return checked_.signal(); }
  platform::reactive::Signal titleSignal() const { return title_.signal(); }
  platform::reactive::Signal detailTextSignal() const { return detailText_.signal(); }
  platform::reactive::Signal imageURLSignal() const { return imageURL_.signal(); }

 private:
  QString identifier_;
  platform::reactive::ObservableProperty checked_{false};
  platform::reactive::ObservableProperty title_{QString()};
  platform::reactive::ObservableProperty detailText_{QString()};
  platform::reactive::ObservableProperty imageURL_{QUrl()};
};
