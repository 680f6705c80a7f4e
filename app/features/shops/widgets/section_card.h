#pragma once
// SectionCard: a titled part of the shop and user forms: a rounded card holding, in one
// column, the section's icon and title (medium title style), then its rows in their order.
#include <QWidget>

class QVBoxLayout;

class SectionCard : public QWidget {
    Q_OBJECT
public:
    // `icon`: a Material icon name ("storefront").
    SectionCard(const QString& title, const QString& icon, QWidget* parent = nullptr);

    void addRow(QWidget* row);
    QString title() const { return _title; }

private:
    QString _title;
    QVBoxLayout* _rows;
};
