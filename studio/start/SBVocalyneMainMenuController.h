#pragma once

#include "platform/ui/lists/CollectionView.h"
#include "studio/common/SBViewController.h"
#include "studio/project/SBFrameFactory.h"
#include "studio/start/SBVocalyneTimeController.h"

#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

class SBVocalyneMainMenuView;

// The layout picker: a paged catalogue of classic layouts (drawn at the ratio of the
// three ratio buttons) or shaped layouts (each with its own ratio). Tapping a layout
// opens the length picker with it. Pages hold 12 layouts, the last one what remains.
// Main thread only.
class SBVocalyneMainMenuController : public SBViewController,
                                     public platform::ui::CollectionViewDataSource,
                                     public platform::ui::CollectionViewDelegate,
                                     public SBVocalyneTimeControllerDelegate {
 public:
  static inline const QString cellIdentifier = QStringLiteral("SBVocalyneFrameMenuCellIdentifier");
  static inline const QString showTimePickerSegue = QStringLiteral("showTimePicker");
  static inline const QString showiPadTimeSegue = QStringLiteral("showiPadTime");
  static inline const QString showEditorSegue = QStringLiteral("showEditor");
  static constexpr int layoutsPerPage = 12;

  static std::shared_ptr<SBVocalyneMainMenuController> create();

  SBVocalyneMainMenuView& mainMenuView();
  bool isPickingSong() const { return isPickingSong_; }
  void setIsPickingSong(bool picking) { isPickingSong_ = picking; }
  const QString& currentFrameID() const { return currentFrameID_; }
  const QVariantList& frameArray() const { return frameArray_; }

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

  // Pages of a list of `layouts`: 12 a page, the last one what remains, one page when empty.
  static int pageCount(int layouts);
  static int layoutsOnPage(int layouts, int page);
  // The list position shown at a page and slot; none past the end of the list.
  static std::optional<int> listIndex(int layouts, const platform::ui::IndexPath& indexPath);
  int totalPageCount() const { return pageCount(int(frameArray_.size())); }
  std::optional<int> getItemIndexForIndexPath(const platform::ui::IndexPath& indexPath) const {
    return listIndex(int(frameArray_.size()), indexPath);
  }
  static platform::ui::IndexPath getIndexPathForItem(int index);
  // The list position of the current layout; none when there is none or it is not listed.
  std::optional<int> frameSelectedIndex() const;
  // The size a layout's thumbnail is drawn at: its own ratio for a shaped layout, the stored one otherwise.
  static QSizeF thumbnailSizeForFrame(const QVariantMap& frame);

  void didPressRatioButton(platform::ui::Button& sender);
  void didSelectClassicButton(platform::ui::Button& sender);
  void didSelectUniqueButton(platform::ui::Button& sender);
  void didPressCancel();

  int numberOfSections(platform::ui::CollectionView&) override { return totalPageCount(); }
  int numberOfItems(platform::ui::CollectionView&, int section) override;
  std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& collectionView,
                                                                const platform::ui::IndexPath& indexPath) override;
  void didSelectItem(platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;

  void sbVocalyneTimeContollerDidCancel(SBVocalyneTimeController& timeController) override;
  void sbVocalyneTimeContollerDidSelectTime(SBVocalyneTimeController& timeController) override;
  void prepareForSegue(platform::ui::StoryboardSegue& segue, const QVariant& sender) override;

 private:
  SBVocalyneMainMenuController();
  void didChangeLayoutsPage();
  // Puts the screen reader's element on slot 0 of `page`.
  void resetAccessibilityToPage(int page);
  void updatePageControlIndex();
  void updateArrows(int page);
  void redrawFrameCell(int index);
  void setImageForFrameCell(platform::ui::CollectionViewCell& cell, int index);
  void updateRatioButtonDisplay();
  void handleRatioDisplay();
  void handleFrameDisplay();
  void updateCollectionGeometry();
  QImage getModalSheetImageForOverlay();

  std::shared_ptr<SBVocalyneMainMenuView> mainMenuView_;
  bool isPickingSong_ = false;
  QString currentFrameID_;
  QVariantList frameArray_;
  QVariantMap frameTimeDictionary_;
  SBFrameFactory frameFactoryAccess_{QSizeF(160, 160)};
};
