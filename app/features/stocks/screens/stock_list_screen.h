#pragma once
// StockListScreen ("/shop/stocks"): the stock of the signed-in user's branch, page by page,
// searched by product, with names in the language chosen in its menu. Read only: tapping a
// row only notes it on standard output.
#include "core/listkit/list_screen.h"

#include <memory>

class AuthController;
class StockController;
struct StockModel;

class StockListScreen : public listkit::ListScreen {
    Q_OBJECT
public:
    explicit StockListScreen(QWidget* parent = nullptr);
    static listkit::ListDescriptor descriptor();

    std::shared_ptr<StockController> controller() const;
    // The row tap: writes "Open ledger for product " and the product id; opens nothing.
    void _openLedger(const StockModel& stock);

private:
    void _setBranchOnce();

    std::shared_ptr<AuthController> _auth;
    bool _branchSet = false;
};
