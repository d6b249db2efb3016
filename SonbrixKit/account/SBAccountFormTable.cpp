/*
 * Builds the table that an account screen fills. Each reuse identifier handed in gets a factory
 * for its kind of cell, so the screen can dequeue these rows by identifier and never has to
 * construct them itself.
 */
#include "SonbrixKit/account/SBAccountFormTable.h"

#include "SonbrixKit/account/SBUserSignInButtonCell.h"
#include "SonbrixKit/account/SBUserSignInTextFieldCell.h"

using namespace platform::ui;

std::shared_ptr<TableView> sbAccountFormTable(const QRectF& frame, const SBAccountFormRows& rows) {
  auto table = std::make_shared<TableView>(frame);
  table->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  table->setBackgroundColor(Qt::white);
  table->setSeparatorStyle(TableView::SeparatorStyle::None);
  for (const QString& field : rows.fields)
    table->registerCellClass(field, [](const QString& id) { return std::make_shared<SBUserSignInTextFieldCell>(id); });
  // Submit and link rows share one cell class; the kind passed here tells them apart.
  table->registerCellClass(rows.submit, [](const QString& id) {
    return std::make_shared<SBUserSignInButtonCell>(id, SBUserSignInButtonCell::Kind::Submit);
  });
  for (const QString& link : rows.links) {
    table->registerCellClass(link, [](const QString& id) {
      return std::make_shared<SBUserSignInButtonCell>(id, SBUserSignInButtonCell::Kind::Link);
    });
  }
  return table;
}
