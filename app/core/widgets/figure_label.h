#pragma once
// Figures (totals, balances, profit) are shown in a label of their own beside a caption. A
// screen reader reads the label's accessible name, so the name carries both: "Total ₹75.00",
// never the bare caption or the bare amount. Call showFigure wherever the figure changes.
//
//   widgets::showFigure(_totalLabel, QStringLiteral("Total"), formats::money(total));
#include <QString>

class QLabel;

namespace widgets {

// Shows `figure` as plain text in `label` and names the label "<caption> <figure>".
void showFigure(QLabel* label, const QString& caption, const QString& figure);

} // namespace widgets
