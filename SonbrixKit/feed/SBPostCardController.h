#pragma once

#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/views/ActivityIndicatorView.h"

class SBMediaPostPrivacyAcceptCell;

// A small white card over the dimmed screen, shown for a post's confirmations and
// its privacy choice: a title row (where a spinner runs while the card works), the
// card's own rows, and the Cancel / accept row. Cancel closes the card.
class SBPostCardController : public SBBaseViewController,
                             public platform::ui::TableViewDataSource,
                             public platform::ui::TableViewDelegate {
 public:
  static constexpr double cardWidth = 300;

  void loadView() override;

  platform::ui::TableView& tableView() const { return *tableView_; }
  SBMediaPostPrivacyAcceptCell* acceptCell() const;
  bool isWorking() const { return spinner_->isAnimating(); }

  int numberOfSections(platform::ui::TableView&) override { return 3; }
  int numberOfRows(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  void didSelectRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

  virtual void didPressSet() = 0;
  void didPressCancel();

 protected:
  // The card's own rows, in section 1.
  virtual int optionRows() const = 0;
  virtual double optionRowHeight() const = 0;
  virtual std::shared_ptr<platform::ui::TableViewCell> optionCell(int row) = 0;
  virtual void optionSelected(int) {}
  // The title row's cell, and the button row's titles.
  virtual void styleTitle(platform::ui::TableViewCell& cell) const = 0;
  virtual double titleRowHeight() const = 0;
  virtual QString acceptTitle() const = 0;
  virtual QString dismissTitle() const = 0;

  void startWorking();
  void stopWorking();
  // Closes the card: the screen that presented it dismisses it.
  void close();
  // The work failed: the spinner stops, the error shows and the card stays usable.
  void showFailure(const platform::foundation::Error& error);

 private:
  double cardHeight() const;

  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> spinner_;
  std::weak_ptr<platform::ui::TableViewCell> titleCell_;
  std::shared_ptr<SBMediaPostPrivacyAcceptCell> acceptCell_;
};
