#pragma once

#include <QUrl>

class SBViewController;

// Opens a link when the system can, else tells the user on `screen` with the
// "Cannot open link" / "Please try again later" alert.
void sbOpenApplicationWithLink(SBViewController& screen, const QUrl& link);
