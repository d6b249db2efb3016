#pragma once

#include <QUrl>

class SBViewController;

// Opens a link when it may leave the program and the system can open it (see
// SBOutsideAddress), else tells the user on `screen` with the
// "Cannot open link" / "Please try again later" alert.
void sbOpenApplicationWithLink(SBViewController& screen, const QUrl& link);
