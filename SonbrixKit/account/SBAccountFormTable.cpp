#include "SonbrixKit/account/SBAccountFormTable.h"

#include "SonbrixKit/account/SBUserSignInButtonCell.h"
#include "SonbrixKit/account/SBUserSignInTextFieldCell.h"

using namespace platform::ui;

std::shared_ptr<TableView> sbAccountFormTable(const QRectF& frame, const QString& fieldIdentifier) {
  auto table = std::make_shared<TableView>(frame);
  table->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  table->setBackgroundColor(Qt::white);
  table->setSeparatorStyle(TableView::SeparatorStyle::None);
  table->registerCellClass(fieldIdentifier,
                           [](const QString& id) { return std::make_shared<SBUserSignInTextFieldCell>(id); });
  for (const QString& button : {SBUserSignInButtonCell::submitIdentifier, SBUserSignInButtonCell::linkIdentifier})
    table->registerCellClass(button, [](const QString& id) { return std::make_shared<SBUserSignInButtonCell>(id); });
  return table;
}
