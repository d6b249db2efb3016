/*
 * Shows ready-made sections of row view models in a grouped table and runs a row's select command
 * when it is tapped. Sections and headers arrive through create() and are matched by index, so
 * their order must agree. A tap sets a flag that makes further taps do nothing until the command
 * completes or fails.
 */
#include "SonbrixKit/account/SBUserSettingsViewController.h"

#include "SonbrixKit/account/SBUserSettingsItemViewModel.h"
#include "SonbrixKit/account/SBUserSettingsTableViewCell.h"
#include "SonbrixKit/social/screens/SBViewControllerExtensions.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/Label.h"

using namespace platform::ui;

// The owner is held as a void pointer, since the screen needs nothing from it but its life: rows
// may hold their list's view model weakly and would do nothing once it is gone.
std::shared_ptr<SBUserSettingsViewController> SBUserSettingsViewController::create(std::shared_ptr<void> owner,
                                                                                   const QString& title,
                                                                                   Section headers,
                                                                                   std::vector<Section> sections) {
  auto screen = std::make_shared<SBUserSettingsViewController>();
  screen->owner_ = std::move(owner);
  screen->headers_ = std::move(headers);
  screen->sections_ = std::move(sections);
  screen->setTitle(title);
  return screen;
}

void SBUserSettingsViewController::loadView() {
  table_ = std::make_shared<TableView>(QRectF(0, 0, 320, 480), TableView::Style::Grouped);
  table_->setBackgroundColor(sbFeedLightBackgroundColor());
  // cellForRow dequeues this class and casts without a check, so the two have to stay the same.
  table_->registerCellClass<SBUserSettingsTableViewCell>();
  table_->setDelegate(this);
  table_->setDataSource(this);
  setView(table_);
}

std::shared_ptr<TableViewCell> SBUserSettingsViewController::cellForRow(TableView& table, const IndexPath& indexPath) {
  auto cell = std::static_pointer_cast<SBUserSettingsTableViewCell>(
      table.dequeueReusableCell(SBUserSettingsTableViewCell::cellReuseIdentifier));
  cell->setViewModel(sections_[indexPath.section][indexPath.row]);
  return cell;
}

// There may be fewer headers than sections. With one header and two sections, section 0 gets 44
// points and section 1 gets none; viewForHeader applies the same test.
double SBUserSettingsViewController::heightForHeader(TableView&, int section) {
  return section < int(headers_.size()) ? 44 : 0;
}

std::shared_ptr<View> SBUserSettingsViewController::headerView(double width, const QString& title) {
  auto header = std::make_shared<View>(QRectF(0, 0, width, 44));
  // Sits low in the 44 points, from 14 to 40, with 16 free on either side: 288 wide in a table of
  // 320.
  auto label = std::make_shared<Label>(QRectF(16, 14, width - 32, 26));
  label->setText(title);
  label->setFont(boldSBFeedFontWithSize(13));
  label->setTextColor(sbFeedDarkTextColor());
  header->addSubview(label);
  return header;
}

std::shared_ptr<View> SBUserSettingsViewController::viewForHeader(TableView& table, int section) {
  if (section >= int(headers_.size())) return nullptr;
  return headerView(table.bounds().width(), headers_[section]->title());
}

// One selection at a time; a failure is said in an alert.
void SBUserSettingsViewController::didSelectRow(TableView& table, const IndexPath& indexPath) {
  // Done before the check below, so the highlight goes away even when the tap is ignored.
  table.deselectRow(indexPath, true);
  auto command = sections_[indexPath.section][indexPath.row]->selectCommand();
  if (!command || selecting_) return;
  // Set before subscribing, because a command may finish at once, as with rows that just open a
  // screen. Set afterwards, the flag would overwrite that result and block further taps.
  selecting_ = true;
  // Weak, so a long-running command does not keep a closed screen alive.
  const auto weak = std::weak_ptr<SBUserSettingsViewController>(
      std::static_pointer_cast<SBUserSettingsViewController>(shared_from_this()));
  command->execute().subscribe({.next = {},
                                .error =
                                    [weak](const platform::foundation::Error& error) {
                                      if (const auto self = weak.lock()) {
                                        // Both endings must clear the flag, or the list would stop
                                        // answering taps after the first one.
                                        self->selecting_ = false;
                                        sb_presentError(self, error);
                                      }
                                    },
                                .completed =
                                    [weak] {
                                      if (const auto self = weak.lock()) self->selecting_ = false;
                                    }});
}
