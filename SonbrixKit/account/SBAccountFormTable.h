#pragma once

#include "platform/ui/lists/TableView.h"

#include <QStringList>

#include <memory>

// The reuse identifiers of an account form's text-field, submit-button and link rows.
struct SBAccountFormRows {
  QStringList fields;
  QString submit;
  QStringList links;
};

// The white table of the account forms on white: no separators, and the rows of `rows`
// registered.
std::shared_ptr<platform::ui::TableView> sbAccountFormTable(const QRectF& frame, const SBAccountFormRows& rows);
