#pragma once
// What a screen reader is told of a page of the navigator: a panel named by its title (the
// label named "AppBarTitle": an app bar's title, or the one of a bar of the page's own, as the
// dashboard's), unless the page has an accessible name of its own. The keyboard goes
// into a page as it opens, so the reader speaks the page's title with the field it lands on
// ("Add Customer panel, Customer Name") or, when the page itself takes the focus, alone.
class QWidget;

namespace navigation {

// Called by the navigator for every page it is given.
void markAsPage(QWidget* page);

} // namespace navigation
