#pragma once
// Snack bars: a short message at the bottom of the window that hides itself after a few
// seconds. A new one replaces the one shown in the same window. Clicks pass through it to the
// controls under it. A screen reader speaks each message as it shows (core/widgets/spoken_message.h).
//
//   widgets::showSnackBar(this, "Sync failed: " + message);
#include <QString>

class QLabel;
class QWidget;

namespace widgets {

inline constexpr int snackBarMilliseconds = 4000;

// Shows `text` over the window of `context`; returns the label (owned by the window).
QLabel* showSnackBar(QWidget* context, const QString& text, int milliseconds = snackBarMilliseconds);
// A snack bar for a failure: white text on the theme's error red.
QLabel* showErrorSnackBar(QWidget* context, const QString& text, int milliseconds = snackBarMilliseconds);
// The snack bar shown in the window of `context`, or null.
QLabel* currentSnackBar(const QWidget* context);

} // namespace widgets
