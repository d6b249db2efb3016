#pragma once

#include "platform/ui/controls/PickerView.h"
#include "platform/ui/lists/TableView.h"
#include "studio/common/SBViewController.h"

#include <QImage>
#include <QVariantMap>

#include <memory>
#include <optional>

class SBVocalyneTimeController;
class SBVocalyneTimeView;

// Told by the length sheet on a tablet how it ended.
class SBVocalyneTimeControllerDelegate {
 public:
  virtual ~SBVocalyneTimeControllerDelegate() = default;
  virtual void sbVocalyneTimeContollerDidCancel(SBVocalyneTimeController&) {}
  // The working project has been created.
  virtual void sbVocalyneTimeContollerDidSelectTime(SBVocalyneTimeController&) {}
};

// The last step of a new project: five fixed lengths or a custom one of minutes and
// seconds (6 s to 10 min), kept only in the studio settings; Next replaces the
// working project with one of the chosen layout and length and opens the editor.
// Main thread only.
class SBVocalyneTimeController : public SBViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate,
                                 public platform::ui::PickerViewDataSource,
                                 public platform::ui::PickerViewDelegate {
 public:
  static inline const QString showEditorSegue = QStringLiteral("showEditor");
  static inline const QString timeCellIdentifier = QStringLiteral("SBVocalyneTimeCellIdentifier");
  static inline const QString infoCellIdentifier = QStringLiteral("SBVocalyneTimeInfoCellIdentifier");
  static constexpr int customRow = 5;
  static constexpr double minimumLength = 6;
  static constexpr double maximumLength = 600;
  // Where the lengths the person last chose here are kept (user defaults).
  static inline const QString chosenLengthKey = QStringLiteral("chosenRecordingInterval");
  static inline const QString chosenCustomLengthKey = QStringLiteral("chosenCustomTimeInterval");

  static std::shared_ptr<SBVocalyneTimeController> create();
  // Before the screen opens for a new project: the stored lengths become the ones the
  // person last chose here again, which a take, a guide video or a reopened project
  // changed for the working project alone.
  static void restoreChosenLength();
  // The custom row's text, with the length it holds ("Custom Time: 3 min 25 sec (Max 10 min)").
  static QString customRowLabel();

  SBVocalyneTimeView& timeSelectionView();
  const QVariantMap& frameDictionary() const { return frameDictionary_; }
  void setFrameDictionary(const QVariantMap& frame) { frameDictionary_ = frame; }
  void setBackgroundBlurImage(const QImage& image) { backgroundBlurImage_ = image; }
  // Not owned: the layout picker on a tablet, which outlives the sheet.
  void setTimeDelegate(SBVocalyneTimeControllerDelegate* delegate) { timeDelegate_ = delegate; }

  void loadView() override;
  void viewWillAppear(bool animated) override;

  // The row whose length is the stored one; none for a length no row stands for.
  std::optional<int> checkedRow() const;
  bool isPickerShown() const { return pickerShown_; }
  void showTimePicker(bool show);
  void didSelectNext();

  // The lengths, then the tip unless it stands beside them.
  int numberOfSections(platform::ui::TableView&) override;
  int numberOfRows(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView&, const platform::ui::IndexPath& indexPath) override;
  void didSelectRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

  int numberOfComponents(platform::ui::PickerView&) override { return 2; }
  int numberOfRows(platform::ui::PickerView&, int component) override;
  double rowHeight(platform::ui::PickerView&, int) override { return 48; }
  platform::ui::AttributedString attributedTitle(platform::ui::PickerView&, int row, int component) override;
  void didSelectRow(platform::ui::PickerView& picker, int row, int component) override;

  void prepareForSegue(platform::ui::StoryboardSegue& segue, const QVariant& sender) override;

 private:
  SBVocalyneTimeController();
  void setNextButton();
  void setDonePickerButton();
  void setCloseButton();
  platform::ui::AttributedString getFooterString() const;
  QString tipAccessibilityLabel() const;
  // The custom row, when in sight, shows the length the wheels now hold.
  void showCustomLength();

  std::shared_ptr<SBVocalyneTimeView> timeSelectionView_;
  QVariantMap frameDictionary_;
  QImage backgroundBlurImage_;
  SBVocalyneTimeControllerDelegate* timeDelegate_ = nullptr;
  bool pickerShown_ = false;
};
