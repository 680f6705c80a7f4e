#pragma once
// What a reader with weak sight finds hard to read on a screen: every shown, enabled label,
// button and field under a widget whose text reads at under 4.5:1 on what is painted under it.
//
// The text's colour is the one the widget draws its text in: its palette's foreground role
// (the placeholder's colour for an empty field), which the program's style sheets set too, as
// long as the grab shows it; a widget that paints its text in a colour of its own is measured
// by the colour of its area that stands out most. The ground is what a grab of the whole window shows in the widget's area, its most common colour:
// a card, a tint or a field's face under the text counts, whichever widget paints it. Texts
// scrolled out of sight are scrolled into it first. Icons drawn from the icon font are left
// out (they are no text), and so is what item views paint for their rows, but for a calendar's
// days and weekday names, measured in the colours its model gives each cell (days out of its
// range, which cannot be chosen, are left out as disabled widgets are).
#include <QStringList>

class QWidget;

namespace testsupport {

struct ContrastAudit {
    QStringList faults; // one line per text under 4.5:1: what and where, both colours, the ratio
    int texts = 0;      // the texts measured
};

ContrastAudit contrastAudit(QWidget* root);

// The contrast ratio of two opaque colours as the web's accessibility guidelines define it.
double contrastRatio(const QColor& a, const QColor& b);

} // namespace testsupport
