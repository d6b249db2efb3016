/*
 * Draws a permission row in one of three looks: missing, touched or granted. Both setters store
 * their state first and then call showState, which works out the whole look afresh, so the order
 * of calls does not matter.
 */
#include "studio/common/SBAppPermissionCell.h"

#include "studio/common/SBAppColorExtensions.h"

using namespace platform::ui;

SBAppPermissionCell::SBAppPermissionCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier) {
  setSelectionStyle(SelectionStyle::None);
  setIsAccessibilityElement(true);
  contentView().layer().setCornerRadius(4);
  showState();
}

void SBAppPermissionCell::setPermissionSelected(bool granted) {
  permissionItemSelected_ = granted;
  showState();
}

void SBAppPermissionCell::setHighlighted(bool highlighted, bool animated) {
  TableViewCell::setHighlighted(highlighted, animated);
  // The base call must come first, because showState reads the highlight back through
  // isHighlighted.
  showState();
}

// A row that is not granted answers a touch in grey.
void SBAppPermissionCell::showState() {
  // Granted wins over touched: a granted row stays green without a border even while highlighted.
  const bool touched = isHighlighted() && !permissionItemSelected_;
  View& body = contentView();
  body.setBackgroundColor(touched                   ? sbAppMediumTextColor()
                          : permissionItemSelected_ ? sbAppGreenColor()
                                                    : QColor(Qt::white));
  body.layer().setBorderWidth(permissionItemSelected_ || touched ? 0 : 1);
  body.layer().setBorderColor(sbAppRedColor());
  textLabel().setTextColor(permissionItemSelected_ || touched ? QColor(Qt::white) : sbAppRedColor());
}
