#pragma once

#include <QString>

#include <optional>

// The correction offered for an e-mail address whose domain is a common misspelling
// of a well-known mail domain, or whose top-level part reads "con". The local part
// keeps its case; an address without exactly one "@" gets none.
std::optional<QString> sbSuggestedEmail(const QString& address);
