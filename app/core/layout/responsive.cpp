/*
 * Measures the whole window, not the widget; a null context counts as narrow.
 */
#include "core/layout/responsive.h"

#include <QWidget>

bool Responsive::isDesktop(const QWidget* context) {
    return context && isDesktopWidth(context->window()->width());
}
