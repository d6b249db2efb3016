/*
 * Declares a view that supplies its own table, and the delegate through which it reports that the
 * user is done. The table's shape is fixed here by the section and row counts, while the matching
 * cells and heights are chosen by section number in the source file. A new section therefore needs
 * a change in all of these places.
 */
#pragma once

#include "platform/ui/lists/TableView.h"
#include "platform/ui/views/AttributedString.h"
#include "platform/ui/views/View.h"

#include <memory>

class SBSonbrixRadioOnboardView;

class SBSonbrixRadioOnboardViewDelegate {
 public:
  virtual ~SBSonbrixRadioOnboardViewDelegate() = default;
  // The empty body makes the callback optional. It comes before the fade starts, so the view is
  // still showing at that moment.
  virtual void sbSonbrixRadioOnboardViewDidFinishDisplay(SBSonbrixRadioOnboardView&) {}
};

// A one-page introduction to playlists over the radio's lists: a picture, a heading,
// three points, the add hint and "Listen Now", which tells the delegate and fades
// the view out. Hidden until the radio screen fades it in. Main thread.
class SBSonbrixRadioOnboardView : public platform::ui::View,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate {
 public:
  // Also tells textCell to centre the text; other identifiers are aligned left.
  static inline const QString headerTextCellIdentifier = QStringLiteral("onboardHeaderViewCellID");
  static inline const QString itemCellIdentifier = QStringLiteral("onboardItemCellID");
  static inline const QString footerCellIdentifier = QStringLiteral("SBSonbrixRadioOnboardFooterCellID");

  SBSonbrixRadioOnboardView();

  // The delegate is not owned, so it must outlive this view or be reset to null, which turns the
  // callback off.
  void setOnboardDelegate(SBSonbrixRadioOnboardViewDelegate* delegate) { onboardDelegate_ = delegate; }
  platform::ui::TableView& onboardTableView() const { return *onboardTableView_; }

  platform::ui::AttributedString getOnboardHeaderString() const;
  platform::ui::AttributedString getOnboardStringForItemAtIndex(int index) const;
  void didPressCloseButton();

  int numberOfSections(platform::ui::TableView&) override { return 5; }
  // Section 2 holds the three points, and the other four have one row each: seven rows in all.
  int numberOfRows(platform::ui::TableView&, int section) override { return section == 2 ? 3 : 1; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
  void didSelectRow(platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;

  void layoutSubviews() override;

 private:
  double textHeight(const platform::ui::AttributedString& text) const;
  std::shared_ptr<platform::ui::TableViewCell> textCell(const QString& identifier,
                                                        const platform::ui::AttributedString& text);

  std::shared_ptr<platform::ui::TableView> onboardTableView_;
  SBSonbrixRadioOnboardViewDelegate* onboardDelegate_ = nullptr;
};
