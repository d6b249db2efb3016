/*
 * Puts a grid of the profile's posts over an embedded search screen and fades between the two.
 * loadView builds the views, then viewDidLoad fills them, embeds the search and connects the grid
 * to a data source through an adapter. Two models take part: the profile model feeds the grid,
 * while the discover model receives the typed text and the chosen scope. Starting to edit fades
 * the grid out and puts a close button in the navigation item; pressing that button undoes both
 * and empties the search. Loading changes and scrolling meet in placeMessage, which keeps the
 * spinner and message below the grid's header.
 */
#include "SonbrixKit/radio/SBSonbrixRadioAddItemsController.h"

#include "SonbrixKit/discover/SBDiscoverViewModel.h"
#include "SonbrixKit/discover/SBSearchEmbeddViewController.h"
#include "SonbrixKit/people/SBProfileModel.h"
#include "SonbrixKit/people/SBProfileUserPostThumbCell.h"
#include "SonbrixKit/people/SBProfileViewModel.h"
#include "SonbrixKit/radio/SBRadioLook.h"
#include "SonbrixKit/radio/SBSonbrixRadioAddItemHeaderView.h"
#include "SonbrixKit/social/lists/SBAdapterConfiguration.h"
#include "SonbrixKit/social/lists/SBPreviewManager.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"

#include <QLocale>

using namespace platform::ui;

namespace {
const QColor screenGrey(210, 214, 220);

// The English phrase itself is the lookup key. It is read as Latin-1, so a key with characters
// outside that set would not match.
QString addItemsScreenText(const char* key) { return SBRadioLook::localized(QString::fromLatin1(key)); }
}  // namespace

std::shared_ptr<SBSonbrixRadioAddItemsController> SBSonbrixRadioAddItemsController::create(
    std::shared_ptr<SBProfileViewModel> viewModel) {
  // The constructor is private, so make_shared could not reach it. Ownership by a shared pointer
  // matters, because later steps call shared_from_this.
  return std::shared_ptr<SBSonbrixRadioAddItemsController>(new SBSonbrixRadioAddItemsController(std::move(viewModel)));
}

// The search model is built from the member, not the parameter, which has already been moved from.
// This relies on viewModel_ being declared before viewDiscoverModel_, since members are
// initialised in declaration order.
SBSonbrixRadioAddItemsController::SBSonbrixRadioAddItemsController(std::shared_ptr<SBProfileViewModel> viewModel)
    : viewModel_(std::move(viewModel)),
      viewDiscoverModel_(
          SBDiscoverViewModel::withSearches(viewModel_->profileModel()->sessionModel(), viewModel_->viewManager())) {
  isFirstLoad = true;
}

SBSonbrixRadioAddItemsController::~SBSonbrixRadioAddItemsController() {
  // The bar is shared and knows this screen by a bare pointer, so the link is cut in case the bar
  // lives longer. It is null if loadView never ran.
  if (searchBar_) searchBar_->setDelegate(nullptr);
}

void SBSonbrixRadioAddItemsController::loadView() {
  // The phone size is a starting frame; the autoresizing masks below stretch the parts when the
  // real size differs.
  const QRectF frame(QPointF(), Window::phoneSize);
  const double width = frame.width();
  auto root = std::make_shared<View>(frame);
  root->setBackgroundColor(screenGrey);
  searchContainerView_ = std::make_shared<View>(QRectF(0, 0, width, searchAreaHeight));
  searchContainerView_->setAutoresizingMask(FlexibleWidth);
  searchBar_ = std::make_shared<SearchBar>();
  searchBar_->setFrame({0, 4, width, SearchBar::defaultHeight});
  searchBar_->setAutoresizingMask(FlexibleWidth);
  segmentControlBar_ = std::make_shared<SegmentedControl>();
  // Ends at 54 + 30 = 84, which leaves 10 points free at the foot of the 94-point search band.
  segmentControlBar_->setFrame({8, 54, width - 16, 30});
  segmentControlBar_->setAutoresizingMask(FlexibleWidth);
  searchContainerView_->addSubview(searchBar_);
  searchContainerView_->addSubview(segmentControlBar_);
  // The container and the grid share this frame, so fading the grid uncovers the search lists in
  // exactly the same place.
  const QRectF content(0, searchAreaHeight, width, frame.height() - searchAreaHeight);
  containerView_ = std::make_shared<View>(content);
  CollectionViewFlowLayout layout;
  layout.minimumInteritemSpacing = 4;
  layout.minimumLineSpacing = 4;
  layout.sectionInset = QMarginsF(4, 4, 4, 4);
  collectionView_ = std::make_shared<CollectionView>(content, layout);
  // The cast gives both list elements the type View*; without it the compiler could not deduce one
  // element type for the braces.
  for (View* area : {containerView_.get(), static_cast<View*>(collectionView_.get())}) {
    area->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  }
  // Order sets the stacking, from back to front: search lists, grid, spinner, message, search
  // band. Moving the container after the grid would cover the posts.
  for (const auto& view : std::initializer_list<std::shared_ptr<View>>{
           containerView_, collectionView_, loadingNotice_.activityIndicatorView(), loadingNotice_.infoItemLabel(),
           searchContainerView_}) {
    root->addSubview(view);
  }
  setView(root);
}

void SBSonbrixRadioAddItemsController::viewDidLoad() {
  SBBaseViewController::viewDidLoad();
  setTitle(addItemsScreenText("Add Items"));
  searchContainerView_->setBackgroundColor(Qt::white);
  collectionView_->setBackgroundColor(Qt::white);
  searchBar_->setPlaceholder(addItemsScreenText("Search"));
  searchBar_->setDelegate(this);
  const QLocale locale;
  // Each segment is appended at the current count, so the indexes become 0, 1 and 2. selectScope
  // compares them with the discover model's scope values, so a change of order here must be
  // matched there. The phrase is translated before it is put in capitals.
  for (const char* scope : {"Tags", "People", "Music"})
    segmentControlBar_->insertSegment(locale.toUpper(addItemsScreenText(scope)),
                                      segmentControlBar_->numberOfSegments());
  // Set before the action is attached below, so this first choice does not reach the discover
  // model; searchBarShouldBeginEditing passes it on later.
  segmentControlBar_->setSelectedSegmentIndex(0);
  segmentControlBar_->setFont(mediumSBFeedFontWithSize(12));
  segmentControlBar_->setTintColor(sbFeedVeryDarkTextColor());
  segmentControlBar_->addAction(ValueChanged, [this](Control&) { scopeBarChanged(); });
  embedSearch();

  const auto self = std::static_pointer_cast<SBSonbrixRadioAddItemsController>(shared_from_this());
  auto dataSource = std::make_shared<SBAsyncDatasource>(viewModel_);
  auto configuration = std::make_shared<SBCollectionViewAdapterConfiguration>(
      dataSource, SBAdapterCellClass::of<SBProfileUserPostThumbCell>());
  // QVariant stores the exact type it is given, so the pointer is first converted to the base
  // model type.
  configuration->headers = {QVariant::fromValue(std::shared_ptr<SBBaseViewModel>(viewModel_))};
  // The grid asks for its header at every reload; handing it the same one keeps the
  // featured strip loaded once for the screen.
  headerView_ = std::make_shared<SBSonbrixRadioAddItemHeaderView>();
  SBAdapterCellClass header = SBAdapterCellClass::of<SBSonbrixRadioAddItemHeaderView>();
  // The factory holds the header weakly and leaves ownership to headerView_; it gives null once
  // the header is gone.
  header.make = [weak = std::weak_ptr(headerView_)](const QString&) -> std::shared_ptr<View> { return weak.lock(); };
  configuration->headerClass = header;
  configuration->numberOfItemsPerRow = 2;
  configuration->viewModel = viewModel_;
  adapter_ = std::make_shared<SBCollectionViewAdapter>(configuration, collectionView_);
  adapter_->adapterDelegate = self;
  adapter_->collectionAdapterDelegate = self;

  const std::weak_ptr<SBSonbrixRadioAddItemsController> weak = self;
  // Errors are moved to the main thread because the handler presents an alert. The weak pointer
  // covers one that arrives after the screen has gone.
  errors_ = dataSource->errors().deliverOn(SBModelSchedulers::main()).subscribeNext([weak](const QVariant&) {
    if (const auto screen = weak.lock()) screen->showLoadError();
  });
  // This closure captures a bare pointer, so the observation must not outlive the screen. loading_
  // is declared after adapter_ and loadingNotice_, and is therefore destroyed before them.
  loading_ = adapter_->observeLoadingItem([this](bool loading) { loadingChanged(loading); });
  // Shows the present state at once instead of waiting for the next change. It needs adapter_ to
  // be set already.
  loadingChanged(adapter_->loadingItem());
  previewManager_ = std::make_unique<SBPreviewManager>(collectionView_, adapter_);
}

// The search lists sit under the grid, in the container, and read this screen's bar.
void SBSonbrixRadioAddItemsController::embedSearch() {
  embeddViewController_ = SBSearchEmbeddViewController::create(viewDiscoverModel_, searchBar_);
  addChildViewController(embeddViewController_);
  auto embedded = embeddViewController_->viewPointer();
  // Uses the container's bounds, which start at its own origin. Its frame starts 94 points down
  // and would push the lists down a second time.
  embedded->setFrame(containerView_->bounds());
  embedded->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  containerView_->addSubview(std::move(embedded));
}

void SBSonbrixRadioAddItemsController::viewDidAppear(bool animated) {
  SBBaseViewController::viewDidAppear(animated);
  isFirstLoad = false;
  adapter_->viewDidAppear();
}

void SBSonbrixRadioAddItemsController::viewDidDisappear(bool animated) {
  SBBaseViewController::viewDidDisappear(animated);
  adapter_->viewDidDisappear();
}

// Positions the notice first, so that whatever it shows next appears at the current scroll offset.
void SBSonbrixRadioAddItemsController::loadingChanged(bool loading) {
  placeMessage();
  loadingNotice_.loadingChanged(loading, adapter_->hasAvailableData());
}

// The spinner and the message sit in the room under the header, and move with it.
void SBSonbrixRadioAddItemsController::placeMessage() {
  const QRectF grid = collectionView_->frame();
  // Scrolling down raises the offset and so lifts the notice. With the grid's top at 94, a header
  // 200 high and an offset of 50, it is placed below 94 + 200 - 50 = 244.
  loadingNotice_.placeBelow(
      grid.top() + SBSonbrixRadioAddItemHeaderView::heightInFrame(grid, {}) - collectionView_->contentOffset().y(),
      grid.left(), grid.width());
}

void SBSonbrixRadioAddItemsController::showLoadError() {
  auto alert =
      AlertController::make(addItemsScreenText("Vocalyne"),
                            addItemsScreenText("There was an error loading this profile, please try again later"),
                            AlertController::Style::Alert);
  alert->addAction(AlertAction::make(addItemsScreenText("OK"), AlertAction::Style::Cancel));
  present(alert, true);
  // Stops the spinner directly, without waiting for the adapter to report a loading change.
  loadingNotice_.activityIndicatorView()->stopAnimating();
}

void SBSonbrixRadioAddItemsController::adapterDidScroll(SBBaseAdapter&) { placeMessage(); }

std::optional<ContextMenuConfiguration>
SBSonbrixRadioAddItemsController::sbCollectionViewAdapterDidRequestPreviewAtPoint(SBCollectionViewAdapter&,
                                                                                  const QPointF& point) {
  return previewManager_->previewProviderAtLocation(point);
}

// The grid must be visible before it can fade in, and is hidden after a fade-out so that it no
// longer covers the search lists. The closures hold it weakly; `completed` runs even if the grid
// has gone, and whatever flag the animation passes.
void SBSonbrixRadioAddItemsController::showUserPostsCollectionView(bool show, std::function<void()> completed) {
  if (show) collectionView_->setHidden(false);
  const std::weak_ptr<CollectionView> grid = collectionView_;
  View::animate(
      fadeSeconds,
      [grid, show] {
        if (const auto shown = grid.lock()) shown->setAlpha(show ? 1 : 0);
      },
      [grid, show, completed = std::move(completed)](bool) {
        const auto shown = grid.lock();
        if (shown && !show) shown->setHidden(true);
        if (completed) completed();
      });
}

// Applies the selected scope each time editing starts, so the results match the segment on show
// even if the user never touched the control. Returning true lets the bar take the focus.
bool SBSonbrixRadioAddItemsController::searchBarShouldBeginEditing(SearchBar&) {
  showCancelButton();
  showUserPostsCollectionView(false);
  selectScope(segmentControlBar_->selectedSegmentIndex());
  return true;
}

void SBSonbrixRadioAddItemsController::searchBarTextDidChange(SearchBar&, const QString& text) {
  viewDiscoverModel_->search(text);
}

// The search has already followed each text change, so this button has nothing to submit and just
// gives up the focus.
void SBSonbrixRadioAddItemsController::searchBarSearchButtonClicked(SearchBar& searchBar) {
  if (searchBar.isFirstResponder()) searchBar.resignFirstResponder();
}

void SBSonbrixRadioAddItemsController::scopeBarChanged() { selectScope(segmentControlBar_->selectedSegmentIndex()); }

void SBSonbrixRadioAddItemsController::selectScope(int index) {
  if (index == SBDiscoverViewModel::Music) {
    viewDiscoverModel_->musicSelected();
  } else if (index == SBDiscoverViewModel::People) {
    viewDiscoverModel_->peopleSelected();
  } else {
    // Any index other than Music or People lands here, including one that stands for no selection.
    viewDiscoverModel_->tagsSelected();
  }
}

void SBSonbrixRadioAddItemsController::showCancelButton() {
  // The screen's navigation item holds the button and the button holds this closure, so a strong
  // pointer would form a cycle.
  const std::weak_ptr<SBSonbrixRadioAddItemsController> weak =
      std::static_pointer_cast<SBSonbrixRadioAddItemsController>(shared_from_this());
  auto close = BarButtonItem::withImage(sbImageNamed(QStringLiteral("MenuClose"), QStringLiteral("png")).bitmap(),
                                        BarButtonItem::Style::Plain, [weak](BarButtonItem&) {
                                          if (const auto screen = weak.lock()) screen->didPressCancelButton();
                                        });
  close->setAccessibilityLabel(addItemsScreenText("Close Menu"));
  navigationItem().setRightBarButtonItem(close);
}

void SBSonbrixRadioAddItemsController::didPressCancelButton() {
  if (searchBar_->isFirstResponder()) searchBar_->resignFirstResponder();
  const std::weak_ptr<SBSonbrixRadioAddItemsController> weak =
      std::static_pointer_cast<SBSonbrixRadioAddItemsController>(shared_from_this());
  // The text and results are cleared after the fade, so the lists do not change while they still
  // show through the grid. The model is told separately, so clearing it does not depend on the bar
  // reporting a text change made in code.
  showUserPostsCollectionView(true, [weak] {
    const auto screen = weak.lock();
    if (!screen) return;
    screen->searchBar_->setText(QString());
    screen->viewDiscoverModel_->search(QString());
  });
  // Removed at once, while the grid is still fading in. Ending the edit with the search button
  // leaves the close button in place, so this is where it goes away.
  navigationItem().setRightBarButtonItem(nullptr);
}
