#pragma once

#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"
#include "platform/reactive/ObservableProperty.h"

#include <functional>

// One row, or one section header, of a settings list: its texts and image, whether
// it is checked or switched on, and what selecting it does.
class SBUserSettingsItemViewModel : public SBNavigateableBaseViewModel {
 public:
  using DidSelect = std::function<platform::reactive::Signal(bool selected)>;

  explicit SBUserSettingsItemViewModel(const QString& title, std::shared_ptr<SBViewManager> viewManager = nullptr);

  const QString& subTitle() const { return subTitle_; }
  void setSubTitle(const QString& text) { subTitle_ = text; }
  // A library image name; empty for plain rows.
  const QString& image() const { return image_; }
  void setImage(const QString& name) { image_ = name; }
  // A bool.
  platform::reactive::ObservableProperty& selected() { return selected_; }
  bool isSelected() const { return selected_.get<bool>(); }

  // Each subscription runs `didSelectSignal` with the row's state at that moment
  // when one is set, otherwise the stored signal.
  std::optional<platform::reactive::Signal> selectSignal() override;
  void setSelectSignal(platform::reactive::Signal signal) { selectSignal_ = std::move(signal); }
  void setDidSelectSignal(DidSelect didSelect) { didSelect_ = std::move(didSelect); }

 private:
  QString subTitle_;
  QString image_;
  platform::reactive::ObservableProperty selected_{false};
  std::optional<platform::reactive::Signal> selectSignal_;
  DidSelect didSelect_;
};
