#pragma once
// "POS Billing" for sales: the counter screen storing a Sale through the sales controller,
// with the account head and paid amount of the payment dialog, held bills on "sale_hold",
// and the sale's preview after the save.
#include "features/sales/screens/counter_screen.h"
#include "features/sales/sale_model.h"

class SalePosScreen : public CounterScreen {
    Q_OBJECT
public:
    explicit SalePosScreen(QWidget* parent = nullptr);
    static CounterKind kind();
    // The sale PAY stores for `bill`.
    static Sale saleOf(const CounterBill& bill);
};
