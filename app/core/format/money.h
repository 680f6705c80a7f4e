#pragma once
// Amounts as every screen and document shows them: "₹" and two decimals ("₹1200.50").
#include <QString>

namespace format {

inline QString money(double amount) { return QStringLiteral("₹") + QString::number(amount, 'f', 2); }

} // namespace format
