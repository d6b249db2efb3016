#include "SonbrixKit/share/SBSonbrixPostViewController.h"

#include "SonbrixKit/core/SBContent.h"
#include "SonbrixKit/core/SBCoreKitConstants.h"
#include "SonbrixKit/share/SBShareSonbrixViewModel.h"
#include "SonbrixKit/social/SBColorExtensions.h"
#include "SonbrixKit/social/SBFontExtensions.h"
#include "SonbrixKit/social/SBViewControllerExtensions.h"
#include "platform/reactive/Scheduler.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"

using namespace platform::ui;

namespace {

const QString rowCellIdentifier = QStringLiteral("SBPostTableCell");
constexpr double captionRowHeight = 112;
constexpr double thumbnailSide = 88;

std::shared_ptr<View> checkmark() {
  auto mark = std::make_shared<Label>();
  mark->setText(QStringLiteral("\u2713"));
  mark->setFont(boldSonbrixShareFontWithSize(18));
  mark->setTextColor(sonbrixShareRedColor());
  mark->setFrame({0, 0, 24, 24});
  return mark;
}

}  // namespace

std::shared_ptr<SBSonbrixPostViewController> SBSonbrixPostViewController::create(
    std::shared_ptr<SBShareSonbrixViewModel> viewModel) {
  std::shared_ptr<SBSonbrixPostViewController> screen(new SBSonbrixPostViewController(std::move(viewModel)));
  screen->setSharing(false);
  return screen;
}

SBSonbrixPostViewController::SBSonbrixPostViewController(std::shared_ptr<SBShareSonbrixViewModel> viewModel)
    : viewModel_(std::move(viewModel)) {
  setTitle(viewModel_->title());
}

void SBSonbrixPostViewController::loadView() {
  tableView_ = std::make_shared<TableView>(QRectF(QPointF(), Window::phoneSize), TableView::Style::Grouped);
  tableView_->setBackgroundColor(sonbrixShareGrayBackgroundColor());
  tableView_->registerCellClass(rowCellIdentifier, [](const QString& identifier) {
    return std::make_shared<TableViewCell>(TableViewCell::Style::Subtitle, identifier);
  });
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  setView(tableView_);
}

void SBSonbrixPostViewController::viewDidLoad() {
  SBBaseViewController::viewDidLoad();
  // The rows show once the categories the user may post to have arrived.
  const std::weak_ptr<ViewController> weak = weak_from_this();
  categories_ = viewModel_->getLatestCategories()
                    .deliverOn(platform::reactive::Scheduler::main())
                    .subscribe({{}, {}, [weak] {
                                  if (const auto screen = weak.lock()) {
                                    static_cast<SBSonbrixPostViewController&>(*screen).tableView_->reloadData();
                                  }
                                }});
}

void SBSonbrixPostViewController::viewWillAppear(bool animated) {
  SBBaseViewController::viewWillAppear(animated);
  tableView_->reloadData();
}

void SBSonbrixPostViewController::setSharing(bool sharing) {
  const std::weak_ptr<ViewController> weak = weak_from_this();
  const auto self = [weak] { return std::static_pointer_cast<SBSonbrixPostViewController>(weak.lock()); };
  navigationItem().setLeftBarButtonItem(
      BarButtonItem::withTitle(SBCoreKitConstants::localizedString(QStringLiteral("Cancel")),
                               BarButtonItem::Style::Plain, [self](BarButtonItem&) {
                                 if (const auto screen = self()) {
                                   if (screen->sharing_) {
                                     screen->viewModel_->cancelUploadCommand().execute();
                                   } else {
                                     screen->didCancel();
                                   }
                                 }
                               }));
  const QString postTitle =
      sharing ? SBCoreKitConstants::localizedString(QStringLiteral("Sharing...")) : viewModel_->postButtonTitle;
  navigationItem().setRightBarButtonItem(
      BarButtonItem::withTitle(postTitle, BarButtonItem::Style::Done, [self, sharing](BarButtonItem&) {
        if (const auto screen = self(); screen && !sharing) screen->didPressPostButton();
      }));
  if (!sharing) sharing_.reset();
}

void SBSonbrixPostViewController::didPressPostButton() {
  if (sharing_) return;
  setSharing(true);
  const std::weak_ptr<ViewController> weak = weak_from_this();
  sharing_ =
      viewModel_->shareCommand()
          .execute()
          .deliverOn(platform::reactive::Scheduler::main())
          .subscribe({[weak](const QVariant& result) {
                        if (const auto screen = weak.lock()) {
                          static_cast<SBSonbrixPostViewController&>(*screen).didFinishWithResult(result);
                        }
                      },
                      [weak](const platform::foundation::Error& error) {
                        const auto screen = std::static_pointer_cast<SBSonbrixPostViewController>(weak.lock());
                        if (!screen) return;
                        screen->setSharing(false);
                        sb_presentError(screen, error);
                      },
                      [weak] {
                        // Canceled while uploading: the composer stays for another try.
                        if (const auto screen = std::static_pointer_cast<SBSonbrixPostViewController>(weak.lock()))
                          screen->setSharing(false);
                      }});
}

std::vector<SBSonbrixPostViewController::Section> SBSonbrixPostViewController::sections() const {
  std::vector<Section> shown{Section::Caption};
  if (viewModel_->shouldShowPrivacyOptions) shown.push_back(Section::Privacy);
  if (!viewModel_->shouldHideCategories() && viewModel_->categoryViewModels()) shown.push_back(Section::Categories);
  return shown;
}

int SBSonbrixPostViewController::numberOfSections(TableView&) { return int(sections().size()); }

int SBSonbrixPostViewController::numberOfRows(TableView&, int section) {
  switch (sections().at(section)) {
    case Section::Caption:
      return 1;
    case Section::Privacy:
      return int(viewModel_->privacyViewModels().size());
    case Section::Categories:
      return int(viewModel_->categoryViewModels()->size());
  }
  return 0;
}

std::shared_ptr<TableViewCell> SBSonbrixPostViewController::cellForRow(TableView& tableView,
                                                                       const IndexPath& indexPath) {
  const Section section = sections().at(indexPath.section);
  if (section == Section::Caption) {
    // One caption row, made afresh so that its editor always shows the caption.
    auto cell = std::make_shared<TableViewCell>();
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    const double width = tableView.bounds().width();
    auto caption = std::make_shared<TextView>(QRectF(12, 12, width - thumbnailSide - 36, captionRowHeight - 24));
    caption->setText(viewModel_->captionString());
    caption->setFont(regularSonbrixShareFontWithSize(15));
    caption->setTextColor(sonbrixShareGrayTextColor());
    caption->setAccessibilityLabel(QStringLiteral("Caption"));
    caption->setDelegate(this);
    auto thumbnail = std::make_shared<ImageView>();
    thumbnail->setFrame({width - thumbnailSide - 12, 12, thumbnailSide, thumbnailSide});
    const QUrl preview = viewModel_->thumbnailURL;
    if (preview.isLocalFile()) thumbnail->setImage(QImage(preview.toLocalFile()));
    cell->addSubview(caption);
    cell->addSubview(thumbnail);
    return cell;
  }
  const auto& rows = section == Section::Privacy ? viewModel_->privacyViewModels() : *viewModel_->categoryViewModels();
  const auto& row = rows.at(indexPath.row);
  auto cell = tableView.dequeueReusableCell(rowCellIdentifier);
  cell->textLabel().setText(row->title());
  cell->textLabel().setFont(row->canBeSelected ? mediumSonbrixShareFontWithSize(15) : boldSonbrixShareFontWithSize(13));
  cell->detailTextLabel().setText(row->detailText());
  cell->detailTextLabel().setTextColor(sonbrixShareGrayTextColor());
  cell->setSelectionStyle(row->canBeSelected ? TableViewCell::SelectionStyle::Default
                                             : TableViewCell::SelectionStyle::None);
  cell->setAccessoryView(row->checked() ? checkmark() : nullptr);
  cell->setAccessibilityLabel(row->title());
  return cell;
}

double SBSonbrixPostViewController::heightForRow(TableView&, const IndexPath& indexPath) {
  return sections().at(indexPath.section) == Section::Caption ? captionRowHeight : 56;
}

void SBSonbrixPostViewController::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  const Section section = sections().at(indexPath.section);
  if (section == Section::Caption || sharing_) return;
  const auto& rows = section == Section::Privacy ? viewModel_->privacyViewModels() : *viewModel_->categoryViewModels();
  rows.at(indexPath.row)->select();
  tableView.reloadData();
  setSharing(false);  // the post button's title follows the privacy chosen
}

void SBSonbrixPostViewController::textViewDidChange(TextView& textView) {
  viewModel_->setCaptionString(textView.text());
}
