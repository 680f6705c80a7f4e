#pragma once
// The on-screen document of a preview, and its capture area: a white sheet with a 12-pixel
// margin holding the layout in a column as wide as the sheet (or at most `maxColumnWidth`,
// centred). It paints the layout itself, so a document of any length is one widget.
#include "core/documents/document_layout.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace documents {

class DocumentCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DocumentCanvas(QWidget* parent = nullptr);
    ~DocumentCanvas() override;

    void setDocument(DocumentLayout layout);
    const DocumentLayout& documentLayout() const { return _layout; }
    // 0: the column takes the sheet's width.
    void setMaxColumnWidth(int width);

    // The sheet that holds the document: the column with its margin, across the full height.
    // Where the column is narrower than the widget, the white beside it is left out.
    QRect sheetRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double columnWidth(int width) const;
    void placeAt(int width) const;

    static constexpr int kMargin = 12;
    DocumentLayout _layout;
    int _maxColumn = 0;
    mutable int _placedWidth = -1;
    mutable double _placedHeight = 0;
    mutable std::vector<std::unique_ptr<PlacedBlock>> _placed;
};

} // namespace documents
