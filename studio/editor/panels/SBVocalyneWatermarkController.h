#pragma once

#include "platform/ui/controls/TextField.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/TableView.h"
#include "studio/common/SBMediaPickerControllerDelegate.h"
#include "studio/common/SBPhotoPickerItem.h"
#include "studio/common/SBViewController.h"
#include "studio/editor/SBWatermarkEditDisplaying.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace platform::ui {
class Control;
class LayoutConstraint;
}  // namespace platform::ui

class SBVocalyneEditorController;
class SBVocalyneInputWatermarkView;
class SBVocalyneVideoView;
class SBVocalyneWatermarkView;
class SBWatermark;

// The editor's watermark panel: edits the composition view's one watermark layer in
// place, as a text (text, font, size, spacing, alignment, fill and stroke colour,
// opacity, shadow, on/off) or as a picture from the photo library (opacity, shadow,
// on/off). Every change reaches the layer at once; the layer stores its own
// attributes, so nothing of the panel outlives it but the layer's state and the
// picture file. Main thread only; an imported picture is decoded and scaled on a
// worker thread.
class SBVocalyneWatermarkController : public SBViewController,
                                      public platform::ui::TableViewDataSource,
                                      public platform::ui::TableViewDelegate,
                                      public platform::ui::CollectionViewDataSource,
                                      public platform::ui::CollectionViewDelegate,
                                      public platform::ui::TextFieldDelegate,
                                      public SBMediaPickerControllerDelegate,
                                      public SBWatermarkEditDisplaying {
 public:
  enum Section { TypeSection = 0, TextSection = 1, ImageSection = 2 };
  enum TextRow {
    TextDisplayRow = 0,
    TextFieldRow,
    TextFontRow,
    TextAdjustRow,
    TextFillRow,
    TextStrokeRow,
    TextOpacityRow,
    TextShadowRow,
    textRowCount
  };
  enum ImageRow { ImageDisplayRow = 0, ImageChooseRow, ImageOpacityRow, ImageShadowRow, imageRowCount };
  enum SwitchTag { DisplaySwitchTag = 0, ShadowSwitchTag = 1 };

  static constexpr int maximumTextLength = 64;
  // The size buttons make the text smaller only while it is larger than this, in points.
  static constexpr double smallestDecreasableTextSize = 32;
  static constexpr double inputFadeDuration = 0.3;

  static std::shared_ptr<SBVocalyneWatermarkController> create();
  ~SBVocalyneWatermarkController() override;

  // Neither is retained; both outlive the panel, which is the editor's child.
  SBVocalyneVideoView* vocalyneVideoView() const { return vocalyneVideoView_; }
  void setVocalyneVideoView(SBVocalyneVideoView* view) { vocalyneVideoView_ = view; }
  SBVocalyneEditorController* mainEditorController() const { return mainEditorController_; }
  void setMainEditorController(SBVocalyneEditorController* editor) { mainEditorController_ = editor; }

  SBVocalyneWatermarkView& watermarkView();
  SBVocalyneInputWatermarkView& watermarkInputView() const { return *watermarkInputView_; }
  bool watermarkTextMode() const { return watermarkTextMode_; }
  const QString& watermarkString() const { return watermarkString_; }

  // The editing frame on the video, after the slide-in and after each rotation.
  void handleWatermarkEditDisplay() override;
  // Ends editing on the video and closes the text overlay; before the panel goes.
  void handleWatermarkDismissal();
  void updateAccessibilityForWatermarkEdit();
  void showWatermarkInputView(bool show);
  void showWatermarkAlert();

  // Control actions.
  void didSelectTypeButton(platform::ui::Control& sender);
  void didChangeSwitchValue(platform::ui::Control& sender);
  void didChangeWatermarkOpacity(platform::ui::Control& sender);
  void didChangeWatermarkOpacityFinal(platform::ui::Control& sender);
  void didPressCloseFont(platform::ui::Control& sender);
  void didSelectTextFontSizeIncrease(platform::ui::Control& sender);
  void didSelectTextFontSizeDecrease(platform::ui::Control& sender);
  void didSelectTextKernIncrease(platform::ui::Control& sender);
  void didSelectTextKernDecrease(platform::ui::Control& sender);
  void didSelectTextAlignment(platform::ui::Control& sender);
  void didPressClearText(platform::ui::Control& sender);

  // Settings table and font list.
  int numberOfSections(platform::ui::TableView& tableView) override;
  using platform::ui::CollectionViewDataSource::numberOfSections;  // its collection views have one section
  int numberOfRows(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  void didSelectRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

  // Swatches of the fill and stroke rows.
  int numberOfItems(platform::ui::CollectionView& collectionView, int section) override;
  std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& collectionView,
                                                                const platform::ui::IndexPath& indexPath) override;
  void didSelectItem(platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;

  // The text row's field opens the overlay instead of editing; the overlay's field types.
  bool textFieldShouldBeginEditing(platform::ui::TextField& field) override;
  bool textFieldShouldChangeCharacters(platform::ui::TextField& field, int position, int length,
                                       const QString& replacement) override;
  bool textFieldShouldReturn(platform::ui::TextField& field) override;

  // The system photo picker's answer; the editor dismisses the picker.
  void pickerDidFinishPicking(const std::vector<SBPhotoPickerItem>& results);
  void sbMediaPickerControllerDidCancel(platform::ui::ViewController& picker) override;
  void sbMediaPickerControllerDidSelectItems(platform::ui::ViewController& picker, const QVariantList& items) override;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  SBVocalyneWatermarkController();
  std::shared_ptr<SBVocalyneWatermarkController> self();
  SBWatermark& watermark() const;
  void registerCells();
  std::shared_ptr<platform::ui::TableViewCell> settingsCell(platform::ui::TableView& table,
                                                            const platform::ui::IndexPath& indexPath);
  std::shared_ptr<platform::ui::TableViewCell> fontListCell(platform::ui::TableView& table, int row);
  void configureColorRow(platform::ui::TableViewCell& cell, int row);
  void didSelectFontAtRow(int row);
  void finishTextEditing();
  // The editor's host view, which shows the loading ring; null without an editor.
  void showHostLoading(bool show, std::function<void()> then = {});
  void dismissPicker(std::function<void()> then = {});
  void importPictureFromFile(const QString& path);
  void importPictureFromData(const QByteArray& data);
  // On the main thread with the decoded and scaled picture, none when it failed.
  void pictureImported(const std::optional<QImage>& picture);

  SBVocalyneVideoView* vocalyneVideoView_ = nullptr;
  SBVocalyneEditorController* mainEditorController_ = nullptr;
  std::shared_ptr<SBVocalyneWatermarkView> watermarkView_;
  std::shared_ptr<SBVocalyneInputWatermarkView> watermarkInputView_;
  std::vector<std::shared_ptr<platform::ui::LayoutConstraint>> inputConstraints_;
  bool watermarkTextMode_ = true;
  QString watermarkString_;
};
