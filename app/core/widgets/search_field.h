#pragma once
// SearchField: the program's search field. The hint is its placeholder and the name screen
// readers announce; the search icon stands in front of the text. A field that offers clearing
// shows Qt's clear button behind the text once text is typed, named "Clear search".
//
//   auto* search = new widgets::SearchField(QStringLiteral("Search sale"), row);
//   search->offerClearing();
#include <QColor>
#include <QLineEdit>

namespace widgets {

class SearchField : public QLineEdit {
    Q_OBJECT
public:
    explicit SearchField(const QString& hint, QWidget* parent = nullptr);
    // The search icon in `color`, `size` logical pixels square; the theme's onSurfaceVariant,
    // 20 square, unless set.
    void setIconLook(const QColor& color, int size);
    // Shows the clear button behind the text while there is text.
    void offerClearing();

    static inline const QString kClearName = QStringLiteral("Clear search");

private:
    QAction* _icon;
};

} // namespace widgets
