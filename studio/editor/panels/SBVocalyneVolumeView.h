#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"
#include "platform/ui/views/View.h"

#include <memory>

// The sound panel's view: the sound page tabs at the top over a divider, the page
// table of the current page, the information text behind its rounded background,
// and the custom values page (a header with its title and Done button over its
// own table), hidden until a preset is edited. A one-point red line, kept hidden,
// runs along the edge that meets the grid: the left edge when the height is
// compact, else the top. The panel is the data source and delegate of the tables
// and the tabs. Main thread only.
class SBVocalyneVolumeView : public platform::ui::View {
 public:
  static constexpr double menuModeHeight = 51;
  static constexpr double headerHeight = 44;

  SBVocalyneVolumeView();

  platform::ui::TableView& volumeTableView() const { return *volumeTableView_; }
  platform::ui::CollectionView& volumeModeCollectionView() const { return *volumeModeCollectionView_; }
  platform::ui::View& dividerView() const { return *dividerView_; }
  platform::ui::View& infoLabelBackgroundView() const { return *infoLabelBackgroundView_; }
  platform::ui::Label& infoLabel() const { return *infoLabel_; }
  platform::ui::TableView& volumeEqualizerTableView() const { return *volumeEqualizerTableView_; }
  platform::ui::View& headerBackView() const { return *headerBackView_; }
  platform::ui::Label& headerPresetLabel() const { return *headerPresetLabel_; }
  platform::ui::Button& presetDoneButton() const { return *presetDoneButton_; }
  platform::ui::Layer& lineLayer() const { return *lineLayer_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::CollectionView> volumeModeCollectionView_;
  std::shared_ptr<platform::ui::View> dividerView_;
  std::shared_ptr<platform::ui::View> infoLabelBackgroundView_;
  std::shared_ptr<platform::ui::Label> infoLabel_;
  std::shared_ptr<platform::ui::TableView> volumeTableView_;
  std::shared_ptr<platform::ui::View> headerBackView_;
  std::shared_ptr<platform::ui::Label> headerPresetLabel_;
  std::shared_ptr<platform::ui::Button> presetDoneButton_;
  std::shared_ptr<platform::ui::TableView> volumeEqualizerTableView_;
  std::shared_ptr<platform::ui::Layer> lineLayer_;
};
