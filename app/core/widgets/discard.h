#pragma once
// Widgets a screen takes away while it runs (a form's rows it rebuilds, a card's figures) go
// through these, never through delete. The code that takes them away may run inside an event
// or a signal of one of them, or of a child: Enter in a row's quantity field saves, and the
// save rebuilds the rows, all within the field's key press, which Qt goes on handling once
// the slot returns. A widget discarded is hidden at once, so that it neither shows nor keeps
// focus, and deleted when control is back in the event loop.
class QLayout;
class QWidget;

namespace widgets {

void discard(QWidget* widget);

// Takes the items of `layout` out from the first on, until `keep` are left (a trailing stretch,
// say), discarding their widgets; a nested layout goes with its widgets.
void discardItems(QLayout* layout, int keep = 0);

} // namespace widgets
