// Version numbers such as "01.012": checked and compared component by component, numerically.
#pragma once

#include <QString>

namespace VersionNumber {

// Digits in one or more components separated by single dots ("2", "01.012", "1.2.3").
bool isValid(const QString& version);

// Negative, zero or positive as a is lower than, equal to or higher than b: "01.012" < "01.013" < "2.0".
// Leading zeros do not count ("01.012" == "1.12") and a missing component is zero ("2" == "2.0").
// Both must be valid.
int compare(const QString& a, const QString& b);

} // namespace VersionNumber
