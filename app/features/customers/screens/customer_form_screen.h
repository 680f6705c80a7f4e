#pragma once
// CustomerFormScreen: adds a customer (opened without one) or edits one: "Customer Name" and
// "Phone Number" (required, trimmed) and "Email (optional)" (blank is stored as none).
// It closes with the saved Customer as its page's result (none when cancelled), so a sale
// or estimate screen can open it with Navigator::pushForResult and select what comes back.
// A failed save shows its reason in a snack bar and keeps every input.
#include "features/customers/customer_model.h"

#include <QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class CustomerController;

namespace listkit {
class FormField;
class FormHeading;
class FormShell;
} // namespace listkit

class CustomerFormScreen : public QWidget {
    Q_OBJECT
public:
    explicit CustomerFormScreen(std::optional<Customer> customer = std::nullopt, QWidget* parent = nullptr);

    listkit::FormShell* shell() const { return _shell; }
    listkit::FormHeading* heading() const { return _heading; }
    listkit::FormField* nameField() const { return _name; }
    listkit::FormField* phoneField() const { return _phone; }
    listkit::FormField* emailField() const { return _email; }
    // Checks the fields and, when they pass, saves and closes. Completes when done.
    QCoro::Task<void> save();

private:
    std::optional<Customer> _customer;
    std::shared_ptr<CustomerController> _controller;
    listkit::FormShell* _shell = nullptr;
    listkit::FormHeading* _heading = nullptr;
    listkit::FormField* _name = nullptr;
    listkit::FormField* _phone = nullptr;
    listkit::FormField* _email = nullptr;
};
