#pragma once
// The products a view shows, read a page at a time: a list model of one row per product read
// so far (its name in the view's language), never the whole catalogue. The view hands it a
// reader of its list (the store's, ProductRepository::pagesOf, or any other); the first page
// is read at once and each further page when the view asks for it with readMore (as it
// scrolls, or as the cursor moves down into the last row read).
//
// It does not offer Qt's canFetchMore/fetchMore itself: a completer's proxy fetches whenever
// the model says it can, and would so read the whole list. A view that fetches as it
// scrolls (the counter's grid) forwards them to hasMore/readMore.
#include "features/products/product_model.h"

#include <QAbstractListModel>

#include <functional>
#include <memory>

class ProductPagesModel : public QAbstractListModel {
    Q_OBJECT
public:
    // The products of a list in its order: each call gives the next `count`, fewer only at the
    // end of the list. It may throw (the store failed).
    using Pages = std::function<QList<Product>(int count)>;

    explicit ProductPagesModel(int pageSize, QObject* parent = nullptr);

    // A reader over a list read from the store (ProductRepository::Pages, kept by the caller
    // too to know when it is outdated).
    template <class StorePages>
    static Pages readerOf(std::shared_ptr<StorePages> pages) {
        return [pages = std::move(pages)](int count) { return pages->next(static_cast<std::size_t>(count)); };
    }

    int pageSize() const { return _pageSize; }
    // Shows another list: its first page is read at once (a failure is thrown, and the list is
    // then empty), the rest as the view asks for more.
    void setPages(Pages pages);
    void setLanguage(const QString& code);
    QString language() const { return _language; }

    // Whether the list has products not read yet.
    bool hasMore() const { return !_atEnd; }
    // Reads the next page and appends it (rows inserted). A failure ends the list. Returns
    // how many products were added.
    int readMore();

    int shownCount() const { return static_cast<int>(_products.size()); }
    // The product shown at position `i`, in list order.
    const Product& shownAt(int i) const { return _products.at(i); }
    // The names shown, in list order.
    QStringList shownNames() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    int _pageSize;
    Pages _pages;
    bool _atEnd = true;
    QList<Product> _products;
    QString _language = QStringLiteral("en");
};
