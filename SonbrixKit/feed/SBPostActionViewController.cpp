/*
 * Fills the shared card with a one-row question and runs the view model's change when the user
 * accepts. The texts come from the view model, while the base class builds the rows, routes the
 * button presses and shows the spinner. A press on accept starts the spinner, subscribes to the
 * change and ends in one of two ways: completion closes the card, and an error leaves it open with
 * the message.
 */
#include "SonbrixKit/feed/SBPostActionViewController.h"

#include "SonbrixKit/feed/SBPostActionViewModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"

using platform::ui::TableViewCell;

std::shared_ptr<SBPostActionViewController> SBPostActionViewController::create(
    std::shared_ptr<SBPostActionViewModel> viewModel) {
  auto card = std::make_shared<SBPostActionViewController>();
  card->viewModel_ = std::move(viewModel);
  return card;
}

void SBPostActionViewController::styleTitle(TableViewCell& cell) const {
  cell.textLabel().setText(QStringLiteral("Vocalyne"));
  cell.textLabel().setFont(boldSBFeedFontWithSize(16));
  cell.textLabel().setTextColor(sbFeedDarkTextColor());
}

// The row index is ignored because this card has a single option row. Zero lines lifts the line
// limit, so a long translated question can wrap within the fixed 70-point row.
std::shared_ptr<TableViewCell> SBPostActionViewController::optionCell(int) {
  auto cell =
      std::make_shared<TableViewCell>(TableViewCell::Style::Default, QStringLiteral("SBMediaPostDeleteMessageCellID"));
  cell->textLabel().setText(viewModel_->message());
  cell->textLabel().setNumberOfLines(0);
  cell->textLabel().setTextAlignment(platform::ui::TextAlignment::Center);
  cell->textLabel().setFont(regularSBFeedFontWithSize(14));
  cell->textLabel().setTextColor(sbFeedDarkTextColor());
  return cell;
}

QString SBPostActionViewController::acceptTitle() const { return viewModel_->acceptTitle(); }

QString SBPostActionViewController::dismissTitle() const { return viewModel_->dismissTitle(); }

void SBPostActionViewController::didPressSet() {
  // The running spinner doubles as the busy flag, so a second press cannot start the change twice.
  if (isWorking()) return;
  startWorking();
  const auto weak = std::weak_ptr(std::static_pointer_cast<SBPostActionViewController>(shared_from_this()));
  // The card holds the subscription and the handlers hold the card weakly, so a pending change
  // does not keep a dismissed card alive. Both handlers touch views, hence the delivery on the
  // main scheduler.
  accept_ = viewModel_->acceptAction()
                .deliverOn(SBModelSchedulers::main())
                .subscribe({{},
                            [weak](const platform::foundation::Error& error) {
                              if (const auto self = weak.lock()) self->showFailure(error);
                            },
                            [weak] {
                              if (const auto self = weak.lock()) {
                                self->stopWorking();
                                self->close();
                              }
                            }});
}
