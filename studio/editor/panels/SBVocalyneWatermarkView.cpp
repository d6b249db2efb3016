/*
 * Holds a settings table and a font list that opens over it under a header of its own. The font
 * list is always pinned to the bottom edge; closed, it has a height of 0, and showFontTableView()
 * swaps that constraint for a set that stretches it up to the header. Constraints settle only the
 * vertical placement, while layoutSubviews() sets the widths. Shows and hides must alternate,
 * because addedConstraints_ remembers a single set for the next hide to remove.
 */
#include "studio/editor/panels/SBVocalyneWatermarkView.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/layout/LayoutConstraint.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

#include <QLocale>

using platform::foundation::NotificationCenter;
using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double watermarkViewCloseSide = 44;

void watermarkViewStyleTable(TableView& table) {
  table.setBackgroundColor(sbAppDarkControlBackgroundColor());
  table.setSeparatorColor(sbAppMediumTextColor());
  // An empty footer keeps the table from drawing separator lines below its last row.
  table.setTableFooterView(std::make_shared<View>());
}
}  // namespace

SBVocalyneWatermarkView::SBVocalyneWatermarkView()
    : watermarkTableView_(std::make_shared<TableView>()),
      fontTableView_(std::make_shared<TableView>()),
      fontTitleLabel_(std::make_shared<View>()),
      fontLabel_(std::make_shared<Label>()),
      closeButton_(std::make_shared<Button>()),
      imageView_(std::make_shared<ImageView>()),
      lineLayer_(std::make_shared<Layer>()) {
  setBackgroundColor(sbAppDarkControlBackgroundColor());
  watermarkViewStyleTable(*watermarkTableView_);
  watermarkViewStyleTable(*fontTableView_);
  // The image view is added first and so lies behind the table, which is given the same frame.
  addSubview(imageView_);
  addSubview(watermarkTableView_);

  closeButton_->setImage(sbBundleImage(QStringLiteral("WatermarkFontClose")));
  closeButton_->setAccessibilityLabel(localizedString(QStringLiteral("Close Font Menu")));
  fontTitleLabel_->setBackgroundColor(Qt::black);
  fontLabel_->setText(QLocale().toUpper(localizedString(QStringLiteral("Choose Font"))));
  fontLabel_->setFont(sbAppMediumFontWithSize(14));
  fontLabel_->setTextColor(sbAppLightTextColor());
  fontTitleLabel_->addSubview(fontLabel_);
  fontTitleLabel_->addSubview(closeButton_);
  // Showing the list clears this hidden flag and hiding doesn't set it again, so after the first
  // show the alpha alone takes the header out of sight.
  fontTitleLabel_->setHidden(true);
  fontTitleLabel_->setAlpha(0);

  // Without this, constraints made from the autoresizing masks would clash with the ones added
  // below.
  for (View* placed : std::initializer_list<View*>{fontTitleLabel_.get(), fontTableView_.get()}) {
    placed->setTranslatesAutoresizingMaskIntoConstraints(false);
  }
  // Both views must be in the hierarchy before pin() ties them to this view's edges.
  addSubview(fontTableView_);
  addSubview(fontTitleLabel_);
  pin(QStringLiteral("V:|-0-[fontHeaderView(%1)]").arg(fontHeaderHeight));
  pin(QStringLiteral("V:[fontAddTableView]-0-|"));
  // This is the closed state, a list of height 0. The constraint is kept in a member because it is
  // removed and added back with every show and hide.
  fontHeightConstraint_ =
      LayoutConstraint::make(*fontTableView_, LayoutConstraint::Attribute::Height, LayoutConstraint::Relation::Equal,
                             nullptr, LayoutConstraint::Attribute::NotAnAttribute, 1, 0);
  addConstraint(fontHeightConstraint_);

  lineLayer_->setBackgroundColor(sbAppRedColor());
  lineLayer_->setHidden(true);
  layer().addSublayer(lineLayer_);
}

// Names in the format must be one of the two keys given here.
void SBVocalyneWatermarkView::pin(const QString& format) {
  const auto constraints =
      LayoutConstraint::constraintsWithVisualFormat(format, {},
                                                    {{QStringLiteral("fontHeaderView"), fontTitleLabel_.get()},
                                                     {QStringLiteral("fontAddTableView"), fontTableView_.get()}});
  addConstraints(constraints);
}

// The fades' completions find the view gone when the panel closes before they end.
void SBVocalyneWatermarkView::showFontTableView(bool show) {
  if (show) {
    // The set is kept so that hiding can remove these same constraint objects.
    addedConstraints_ =
        LayoutConstraint::constraintsWithVisualFormat(QStringLiteral("V:[fontHeaderView]-0-[fontAddTableView]-0-|"), {},
                                                      {{QStringLiteral("fontAddTableView"), fontTableView_.get()},
                                                       {QStringLiteral("fontHeaderView"), fontTitleLabel_.get()}});
    fontTitleLabel_->setAlpha(0);
    fontTitleLabel_->setHidden(false);
    // Pending layout is finished before the animation, so that what gets animated is just the
    // change from closed to open.
    setNeedsLayout();
    layoutIfNeeded();
    animate(
        fontListDuration,
        [this] {
          fontTitleLabel_->setAlpha(1);
          // The zero height has to go before the new set arrives, as the list can't be 0 high and
          // also reach from the header to the bottom.
          removeConstraint(*fontHeightConstraint_);
          addConstraints(addedConstraints_);
          setNeedsLayout();
          layoutIfNeeded();
        },
        [this, alive = weak_from_this()](bool) {
          // The captured this doesn't keep the view alive, so the weak pointer is checked before a
          // member is touched.
          if (alive.expired()) return;
          // While the list is open, accessibility is narrowed to the header, the list and the
          // close button, which leaves out the settings table behind them.
          setAccessibilityElements({fontTitleLabel_, fontTableView_, closeButton_});
          NotificationCenter::defaultCenter().post(accessibilityScreenChangedNotification, fontTitleLabel_.get());
        });
    return;
  }
  animate(
      fontListDuration,
      [this] {
        fontTitleLabel_->setAlpha(0);
        // The swap runs in reverse here, again removing one height rule before adding the other.
        removeConstraints(addedConstraints_);
        addConstraint(fontHeightConstraint_);
        addedConstraints_.clear();
        setNeedsLayout();
        layoutIfNeeded();
      },
      [this, alive = weak_from_this()](bool) {
        if (alive.expired()) return;
        setAccessibilityElements({});
        NotificationCenter::defaultCenter().post(accessibilityScreenChangedNotification);
      });
}

// The line runs down the left edge beside a landscape phone's grid, else across the top.
void SBVocalyneWatermarkView::layoutSubviews() {
  View::layoutSubviews();
  const QRectF area = bounds();
  watermarkTableView_->setFrame(area);
  imageView_->setFrame(area);
  // The constraints place the header and the font list up and down; both span the width.
  for (View* spanning : std::initializer_list<View*>{fontTitleLabel_.get(), fontTableView_.get()}) {
    // Only y and height are taken over: a list at y 50 and 300 high becomes (0, 50, 320, 300) in a
    // view 320 wide.
    const QRectF placed = spanning->frame();
    spanning->setFrame({0, placed.y(), area.width(), placed.height()});
  }
  // Read after the loop, so that the header already has its new width. At 320 the label runs from
  // 15 to 261 and the button starts at 276.
  const QRectF header = fontTitleLabel_->bounds();
  fontLabel_->setFrame({15, 0, qMax(0.0, header.width() - 30 - watermarkViewCloseSide), header.height()});
  closeButton_->setFrame({header.width() - watermarkViewCloseSide, 0, watermarkViewCloseSide, header.height()});
  const Window* host = window();
  // Outside a window there are no traits to ask, and the line goes across the top.
  const bool compact = host && host->traitCollection().verticalSizeClass == SizeClass::Compact;
  lineLayer_->setFrame(compact ? QRectF(0, 0, 1, area.height()) : QRectF(0, 0, area.width(), 1));
}
