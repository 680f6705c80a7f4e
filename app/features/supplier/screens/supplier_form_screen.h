#pragma once
// SupplierFormScreen: adds a supplier (opened without one) or edits one: "Supplier Name"
// (required, trimmed), "Phone Number", "Email (optional)" and "Address (optional)" (blank is
// stored as none) and the "Active Supplier" switch. It closes with the saved Supplier as its
// page's result (none when cancelled), so the purchase form can open it with
// Navigator::pushForResult and select what comes back. A failed save shows its reason in a
// snack bar and keeps every input.
#include "features/supplier/supplier_model.h"

#include <QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QPlainTextEdit;
class SupplierController;

namespace listkit {
class FormField;
class FormHeading;
class FormShell;
} // namespace listkit

class SupplierFormScreen : public QWidget {
    Q_OBJECT
public:
    explicit SupplierFormScreen(std::optional<Supplier> supplier = std::nullopt, QWidget* parent = nullptr);

    listkit::FormShell* shell() const { return _shell; }
    listkit::FormHeading* heading() const { return _heading; }
    listkit::FormField* nameField() const { return _name; }
    listkit::FormField* phoneField() const { return _phone; }
    listkit::FormField* emailField() const { return _email; }
    listkit::FormField* addressField() const { return _address; }
    QPlainTextEdit* addressEdit() const;
    QCheckBox* activeSwitch() const { return _active; }
    QCoro::Task<void> save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<Supplier> _supplier;
    std::shared_ptr<SupplierController> _controller;
    listkit::FormShell* _shell = nullptr;
    listkit::FormHeading* _heading = nullptr;
    listkit::FormField* _name = nullptr;
    listkit::FormField* _phone = nullptr;
    listkit::FormField* _email = nullptr;
    listkit::FormField* _address = nullptr;
    QCheckBox* _active = nullptr;
};
