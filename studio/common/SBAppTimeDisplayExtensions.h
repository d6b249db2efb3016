#pragma once

#include <QString>

// Texts of durations and time positions in seconds. A negative or not-a-number
// interval reads as zero; minutes are not limited to 59.
QString convertTimeInterval(double seconds);                     // "01:05"
QString convertTimeIntervalWithTenths(double seconds);           // "01:05.4"
QString convertTimeIntervalWithHundreths(double seconds);        // "01:05.46"
QString convertTimeIntervalWithSecondHundreths(double seconds);  // "05.46s"
QString convertTimeIntervalWithSecondTenths(double seconds);     // "5.4"

// "Empty", "512bytes", "1.0KB", "1.00MB" or "1.000GB".
QString formattedFileSize(quint64 bytes);
