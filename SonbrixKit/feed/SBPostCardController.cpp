/*
 * Lays out a fixed-width card as a three-section table and runs its busy state. loadView builds
 * the table, spinner and button cell and has to run before the busy state is asked for, because
 * that state is read from the spinner. The table then asks this class for rows, which it fills
 * through the subclass's virtual methods. A press on accept goes to the subclass, which brackets
 * its work with startWorking and either stopWorking and close, or showFailure.
 */
#include "SonbrixKit/feed/SBPostCardController.h"

#include "SonbrixKit/feed/SBMediaPostPrivacyAcceptCell.h"
#include "SonbrixKit/social/screens/SBViewControllerExtensions.h"

using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;

namespace {
constexpr int titleSection = 0;
constexpr int optionSection = 1;
constexpr double acceptRowHeight = 58;

// Keeps the card centred over the dimmed screen.
class CardBackdrop : public platform::ui::View {
 public:
  // The size comes as a function, not a value, so each layout pass picks up the card's current
  // height.
  CardBackdrop(std::function<QSizeF()> cardSize, std::shared_ptr<TableView> card)
      : cardSize_(std::move(cardSize)), card_(std::move(card)) {
    setBackgroundColor(QColor(0, 0, 0, 178));
    addSubview(card_);
  }
  void layoutSubviews() override {
    View::layoutSubviews();
    const QSizeF size = cardSize_();
    // Halves the space left over on both axes: a 300 by 172 card on a 400 by 800 screen lands at
    // (50, 314).
    card_->setFrame(
        QRectF(QPointF((bounds().width() - size.width()) / 2, (bounds().height() - size.height()) / 2), size));
  }

 private:
  std::function<QSizeF()> cardSize_;
  std::shared_ptr<TableView> card_;
};
}  // namespace

void SBPostCardController::loadView() {
  tableView_ = std::make_shared<TableView>();
  tableView_->setBackgroundColor(Qt::white);
  // The card is made exactly as tall as its rows, so there is nothing to scroll.
  tableView_->setScrollEnabled(false);
  tableView_->setSeparatorStyle(TableView::SeparatorStyle::None);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  spinner_ = std::make_shared<platform::ui::ActivityIndicatorView>();
  spinner_->setColor(Qt::gray);
  spinner_->setHidesWhenStopped(true);
  acceptCell_ = std::make_shared<SBMediaPostPrivacyAcceptCell>();
  // The handlers are attached once here and not in cellForRow, which can run repeatedly for the
  // same button cell and would add them again.
  acceptCell_->cancelButton().addAction(platform::ui::TouchUpInside,
                                        [this](platform::ui::Control&) { didPressCancel(); });
  acceptCell_->setButton().addAction(platform::ui::TouchUpInside, [this](platform::ui::Control&) { didPressSet(); });
  setView(std::make_shared<CardBackdrop>([this] { return QSizeF(cardWidth, cardHeight()); }, tableView_));
}

SBMediaPostPrivacyAcceptCell* SBPostCardController::acceptCell() const { return acceptCell_.get(); }

int SBPostCardController::numberOfRows(TableView&, int section) { return section == optionSection ? optionRows() : 1; }

double SBPostCardController::cardHeight() const {
  // Must add up the same heights that heightForRow returns, or rows would be cut off or leave a
  // gap. With a 44-point title and one 70-point option row this gives 44 + 70 + 58 = 172.
  return titleRowHeight() + optionRows() * optionRowHeight() + acceptRowHeight;
}

double SBPostCardController::heightForRow(TableView&, const IndexPath& indexPath) {
  if (indexPath.section == titleSection) return titleRowHeight();
  return indexPath.section == optionSection ? optionRowHeight() : acceptRowHeight;
}

std::shared_ptr<TableViewCell> SBPostCardController::cellForRow(TableView&, const IndexPath& indexPath) {
  if (indexPath.section == optionSection) return optionCell(indexPath.row);
  if (indexPath.section == titleSection) {
    auto cell = std::make_shared<TableViewCell>();
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    cell->textLabel().setTextAlignment(platform::ui::TextAlignment::Center);
    styleTitle(*cell);
    // Remembered weakly because the table owns the cell. While no title cell exists, startWorking
    // and stopWorking skip the accessory, but the spinner still runs and the busy state stays
    // correct.
    titleCell_ = cell;
    return cell;
  }
  // The remaining section is the button row. Its titles are set on every request, so a reload
  // picks up changed texts.
  acceptCell_->cancelButton().setTitle(dismissTitle());
  acceptCell_->setButton().setTitle(acceptTitle());
  return acceptCell_;
}

void SBPostCardController::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
  if (indexPath.section == optionSection) optionSelected(indexPath.row);
  // Clears the highlight at once, so a choice has to be shown by the option cell itself.
  tableView.deselectRow(indexPath, false);
}

void SBPostCardController::didPressCancel() { close(); }

// The spinner takes its place beside the title only while it runs, so the title stays
// centred otherwise.
void SBPostCardController::startWorking() {
  spinner_->setFrame(QRectF(0, 0, 20, 20));
  if (const auto cell = titleCell_.lock()) cell->setAccessoryView(spinner_);
  spinner_->startAnimating();
}

void SBPostCardController::stopWorking() {
  spinner_->stopAnimating();
  if (const auto cell = titleCell_.lock()) cell->setAccessoryView(nullptr);
}

void SBPostCardController::close() {
  // Without a presenter the card is not on screen, and closing does nothing.
  if (auto* presenter = presentingViewController()) presenter->dismiss(true);
}

void SBPostCardController::showFailure(const platform::foundation::Error& error) {
  stopWorking();
  sb_presentError(weak_from_this(), error);
}
