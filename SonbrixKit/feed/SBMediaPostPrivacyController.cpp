/*
 * Lets the user tick one of two options and applies the choice only on OK. The pending choice
 * lives in `mediaPostToDisplayPublic_`, apart from the view model's `isPrivatePost()`; selecting a
 * row changes only the former and redraws the table. `didPressSet()` compares the two, closes at
 * once if they agree, and otherwise runs the view model's command and waits for its result.
 */
#include "SonbrixKit/feed/SBMediaPostPrivacyController.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/feed/SBPostPrivacyViewModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/views/Label.h"

#include <QLocale>

using platform::ui::TableViewCell;

namespace {
// Title and subtitle are localisation keys, translated when a cell is built; `image` is the name
// of a png.
struct Choice {
  const char* title;
  const char* subtitle;
  const char* image;
};
constexpr Choice publicChoice{"Public", "Anyone can view or search", "PrivacyPublic"};
constexpr Choice privateChoice{"Private", "Anyone with a link can view", "PrivacyPrivate"};

std::shared_ptr<platform::ui::View> tick() {
  auto mark = std::make_shared<platform::ui::Label>(QRectF(0, 0, 20, 20));
  mark->setText(QStringLiteral("\u2713"));
  mark->setFont(boldSBFeedFontWithSize(16));
  mark->setTextColor(QColor(75, 170, 35));
  return mark;
}
}  // namespace

std::shared_ptr<SBMediaPostPrivacyController> SBMediaPostPrivacyController::create(
    std::shared_ptr<SBPostPrivacyViewModel> viewModel) {
  auto card = std::make_shared<SBMediaPostPrivacyController>();
  card->viewModel_ = std::move(viewModel);
  // Reads through the card's own pointer because the parameter was just moved from. The view model
  // must not be null, here or later.
  card->mediaPostToDisplayPublic_ = !card->viewModel_->isPrivatePost();
  return card;
}

void SBMediaPostPrivacyController::viewWillAppear(bool animated) {
  SBPostCardController::viewWillAppear(animated);
  // A tick that was never confirmed is dropped when the card appears again.
  mediaPostToDisplayPublic_ = !viewModel_->isPrivatePost();
  tableView().reloadData();
}

void SBMediaPostPrivacyController::styleTitle(TableViewCell& cell) const {
  // Translated first and then put in capitals by the rules of the default locale, so the key
  // itself keeps its ordinary spelling.
  cell.textLabel().setText(QLocale().toUpper(SBCoreKitConstants::localizedString(QStringLiteral("Privacy"))));
  cell.textLabel().setFont(mediumSBFeedFontWithSize(16));
  cell.textLabel().setTextColor(sbFeedDarkTextColor());
}

std::shared_ptr<TableViewCell> SBMediaPostPrivacyController::optionCell(int row) {
  const Choice& choice = row == 0 ? publicChoice : privateChoice;
  // A new cell is made on each call, so no tick or text is left over from an earlier use.
  auto cell =
      std::make_shared<TableViewCell>(TableViewCell::Style::Subtitle, QStringLiteral("SBMediaPostPrivacyOptionCellID"));
  cell->textLabel().setText(SBCoreKitConstants::localizedString(QString::fromLatin1(choice.title)));
  cell->textLabel().setFont(mediumSBFeedFontWithSize(14));
  cell->textLabel().setTextColor(sbFeedDarkTextColor());
  cell->detailTextLabel().setText(SBCoreKitConstants::localizedString(QString::fromLatin1(choice.subtitle)));
  cell->detailTextLabel().setFont(mediumSBFeedFontWithSize(12));
  cell->detailTextLabel().setTextColor(sbFeedDarkTextColor());
  cell->detailTextLabel().setNumberOfLines(2);
  cell->imageView().setImage(sbImageNamed(QString::fromLatin1(choice.image), QStringLiteral("png")).bitmap());
  // True for row 0 when public is chosen and for row 1 when it isn't, so exactly one of the two
  // rows is ticked.
  const bool ticked = (row == 0) == mediaPostToDisplayPublic_;
  cell->setAccessoryView(ticked ? tick() : nullptr);
  return cell;
}

void SBMediaPostPrivacyController::optionSelected(int row) {
  mediaPostToDisplayPublic_ = row == 0;
  // Both rows are rebuilt, which moves the tick; nothing is sent yet.
  tableView().reloadData();
}

QString SBMediaPostPrivacyController::acceptTitle() const {
  return SBCoreKitConstants::localizedString(QStringLiteral("OK"));
}

QString SBMediaPostPrivacyController::dismissTitle() const {
  return SBCoreKitConstants::localizedString(QStringLiteral("Cancel"));
}

void SBMediaPostPrivacyController::didPressSet() {
  // A second press while a change is under way is ignored, so it can't be sent twice.
  if (isWorking()) return;
  // The two flags have opposite senses, so equal values mean a difference: a private post (true)
  // with public ticked (true) has changed, while a private post with private ticked (false) has
  // not.
  const bool changed = mediaPostToDisplayPublic_ == viewModel_->isPrivatePost();
  if (!changed) {
    close();
    return;
  }
  // Comes before the command runs, so that even an immediate completion finds the working state to
  // end.
  startWorking();
  // The card owns the subscription through `change_`, so handlers holding it strongly would make a
  // cycle. If the card is gone by the time the result arrives, they do nothing.
  const auto weak = std::weak_ptr(std::static_pointer_cast<SBMediaPostPrivacyController>(shared_from_this()));
  // `changePrivacy()` is not told which setting to reach, so it must run only when the tick
  // differs from the post. Results are delivered on the main scheduler because the handlers touch
  // the interface. The empty first handler ignores values; only failure and completion count.
  change_ = viewModel_->changePrivacy()
                .execute()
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
