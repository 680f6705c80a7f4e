#pragma once
// CardGrid: places cards in a grid of equal cells whose column count depends on the window's
// width (wide from `breakpoint` logical pixels) and whose height follows from the cell's
// width and aspect ratio (width / height). Used inside a scroll area by the dashboard and the
// menu screens.
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QWidget>

struct CardGridSpec {
    int breakpoint = 900;
    int wideColumns = 4;
    int narrowColumns = 2;
    qreal wideAspect = 1.0;
    qreal narrowAspect = 1.0;
    int spacing = 16;
    QMargins margins;
};

class CardGrid : public QWidget {
    Q_OBJECT
public:
    explicit CardGrid(CardGridSpec spec, QWidget* parent = nullptr);

    // Takes ownership of the cards; they are shown in list order.
    void setCards(const QList<QWidget*>& cards);
    const QList<QPointer<QWidget>>& cards() const { return _cards; }

    int columns() const;
    qreal aspect() const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool _wide() const;
    void _place();

    CardGridSpec _spec;
    QList<QPointer<QWidget>> _cards;
};
