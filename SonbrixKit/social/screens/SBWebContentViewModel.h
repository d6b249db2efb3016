#pragma once

#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"

// The view model of an in-app web page. A page pushed on a stack shows no close
// button; a presented one shows it unless hidden here.
class SBWebContentViewModel : public SBNavigateableBaseViewModel {
 public:
  using SBNavigateableBaseViewModel::SBNavigateableBaseViewModel;

  bool hideCloseButton() const { return hideCloseButton_; }
  void setHideCloseButton(bool hide) { hideCloseButton_ = hide; }

 private:
  bool hideCloseButton_ = false;
};
