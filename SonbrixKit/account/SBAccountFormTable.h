#pragma once

#include "platform/ui/lists/TableView.h"

#include <memory>

// The white table of the account forms on white: no separators, the text-field rows
// under `fieldIdentifier`, and the submit and link button rows registered.
std::shared_ptr<platform::ui::TableView> sbAccountFormTable(const QRectF& frame, const QString& fieldIdentifier);
