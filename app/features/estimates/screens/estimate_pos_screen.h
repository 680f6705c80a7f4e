#pragma once
// "POS Billing" for estimates: the counter screen storing an Estimate through the estimates
// controller. The payment dialog only confirms (no head needed; head and amount are not
// stored); the estimate carries no discount or tax, is not converted, and takes the branch's
// "EST-B" number. Held bills on "estimate_hold".
#include "features/estimates/estimate_model.h"
#include "features/sales/screens/counter_screen.h"

class EstimatePosScreen : public CounterScreen {
    Q_OBJECT
public:
    explicit EstimatePosScreen(QWidget* parent = nullptr);
    static CounterKind kind();
    // The estimate PAY stores for `bill`.
    static Estimate estimateOf(const CounterBill& bill);
};
