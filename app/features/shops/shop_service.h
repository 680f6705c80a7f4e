#pragma once
// The shops' REST calls over the program's one HTTP client.
#include "features/shops/paginated_shops.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

// The texts of the shop form. Optional texts travel as null when none.
struct ShopDetails {
    QString name;
    std::optional<QString> ownerName;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> address;
    QString adminName;
    QString adminEmail;
    std::optional<QString> adminPassword; // on update: none or empty leaves it unchanged
};

struct ShopImports {
    bool units = true;
    bool categories = true;
    bool products = true;
};

class ShopService {
public:
    // GET "/shops" with "page" and "search" (untrimmed, left out when empty).
    QCoro::Task<PaginatedShops> fetchShops(int page, QString search);
    // POST "/shops": "name", "owner_name", "email", "phone", "address", "admin_name",
    // "admin_email", "admin_password", "import_units", "import_categories", "import_products".
    QCoro::Task<void> createShop(ShopDetails details, ShopImports imports);
    // PUT "/shops/<id>": the seven texts, then "admin_password" only when one is given.
    QCoro::Task<void> updateShopWithAdmin(qint64 id, ShopDetails details);
    // DELETE "/shops/<id>".
    QCoro::Task<void> deleteShop(qint64 id);
    // PATCH "/shops/<id>/status" without a body: the server switches the status.
    QCoro::Task<void> toggleStatus(qint64 id);

    // The request bodies (kept apart so that their keys can be checked).
    static jsonio::Json createBody(const ShopDetails& details, const ShopImports& imports);
    static jsonio::Json updateBody(const ShopDetails& details);
};
