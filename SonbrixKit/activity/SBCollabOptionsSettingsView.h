#pragma once

#include "platform/reactive/Command.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/lists/TableView.h"

#include <optional>

class SBCollabOptionsSettingsView;
class SBUserCollaborationSettingsViewModel;

namespace platform::ui {
class ActivityIndicatorView;
class AttributedString;
class Label;
}  // namespace platform::ui

class SBCollabOptionsSettingsViewDelegate {
 public:
  virtual ~SBCollabOptionsSettingsViewDelegate() = default;
  virtual void sbCollabOptionsSettingsViewDidPressDone(SBCollabOptionsSettingsView& panel) = 0;
};

// The card in which the signed-in user chooses who may collaborate on their posts:
// a two-line question, the choices of the collaboration settings view model, and a
// "Done" row. A choice runs at once; while it is being saved the choices are dimmed
// and take no touches. Main thread only.
class SBCollabOptionsSettingsView : public platform::ui::View,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate {
 public:
  static constexpr double width = 300;

  SBCollabOptionsSettingsView();

  // Not retained; the collaboration screen, which clears it before it goes.
  void setDoneDelegate(SBCollabOptionsSettingsViewDelegate* delegate) { doneDelegate_ = delegate; }
  // The choices to show; the panel's entry point.
  void setCollabViewModel(std::shared_ptr<SBUserCollaborationSettingsViewModel> viewModel);
  const std::shared_ptr<SBUserCollaborationSettingsViewModel>& viewModel() const { return viewModel_; }

  platform::ui::Label& titleHeaderLabel() const { return *titleHeaderLabel_; }
  platform::ui::TableView& collabSettingsView() const { return *collabSettingsView_; }
  platform::ui::ActivityIndicatorView& collabActivityIndicatorView() const { return *collabActivityIndicatorView_; }

  static platform::ui::AttributedString getHeaderString();
  QSizeF intrinsicContentSize() const override;
  void layoutSubviews() override;

  int numberOfSections(platform::ui::TableView&) override;
  int numberOfRows(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  void didSelectRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

 private:
  // The question's height, rounded up, as laid out in the header's width.
  static double headerTextHeight();
  void showSaving(bool saving);
  void didSelectDoneButton();
  int choiceSections() const;

  std::shared_ptr<platform::ui::View> tableHeaderView_;
  std::shared_ptr<platform::ui::Label> titleHeaderLabel_;
  std::shared_ptr<platform::ui::TableView> collabSettingsView_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> collabActivityIndicatorView_;
  SBCollabOptionsSettingsViewDelegate* doneDelegate_ = nullptr;
  std::optional<platform::reactive::Command> selectionCommand_;
  std::shared_ptr<SBUserCollaborationSettingsViewModel> viewModel_;
  platform::reactive::ScopedDisposable executing_;
};
