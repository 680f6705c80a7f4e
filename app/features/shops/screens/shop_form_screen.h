#pragma once
// ShopFormScreen: adds a shop with its administrator account (opened without a shop) or edits
// one. The shop's texts, the administrator's name, e-mail and password, and three import
// switches (only sent when adding). Fields are checked when Save is pressed; the password is
// sent exactly as checked. When editing, an empty password keeps the old one. A failed save
// shows the server's reason in a red snack bar and keeps every input.
#include "features/shops/shop_model.h"

#include <QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QPlainTextEdit;
class ShopController;

namespace listkit {
class FormField;
class FormShell;
} // namespace listkit

class ShopFormScreen : public QWidget {
    Q_OBJECT
public:
    explicit ShopFormScreen(std::optional<Shop> shop = std::nullopt, QWidget* parent = nullptr);

    listkit::FormShell* shell() const { return _shell; }
    listkit::FormField* nameField() const { return _name; }
    listkit::FormField* ownerField() const { return _owner; }
    listkit::FormField* emailField() const { return _email; }
    listkit::FormField* phoneField() const { return _phone; }
    QPlainTextEdit* addressEdit() const { return _address; }
    listkit::FormField* adminNameField() const { return _adminName; }
    listkit::FormField* adminEmailField() const { return _adminEmail; }
    listkit::FormField* adminPasswordField() const { return _adminPassword; }
    QCheckBox* importUnits() const { return _importUnits; }
    QCheckBox* importCategories() const { return _importCategories; }
    QCheckBox* importProducts() const { return _importProducts; }

    QCoro::Task<void> save();

private:
    std::optional<Shop> _shop;
    std::shared_ptr<ShopController> _controller;
    listkit::FormShell* _shell = nullptr;
    listkit::FormField* _name = nullptr;
    listkit::FormField* _owner = nullptr;
    listkit::FormField* _email = nullptr;
    listkit::FormField* _phone = nullptr;
    QPlainTextEdit* _address = nullptr;
    listkit::FormField* _adminName = nullptr;
    listkit::FormField* _adminEmail = nullptr;
    listkit::FormField* _adminPassword = nullptr;
    QCheckBox* _importUnits = nullptr;
    QCheckBox* _importCategories = nullptr;
    QCheckBox* _importProducts = nullptr;
};
