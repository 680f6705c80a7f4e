#pragma once
// UserFormScreen: adds a user of the shop (opened without one) or edits one: name, e-mail,
// password, role, branch and the active flag. A shop administrator's details are locked on
// edit: only the password can change, and it must be given. On any other edit an empty
// password keeps the old one. Enter moves from the name to the e-mail to the password field
// and saves from there. A failed save shows the server's reason in a red snack bar and keeps
// every input.
#include "features/users/user_model.h"

#include <QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class BranchController;
class QCheckBox;
class QComboBox;
class QLabel;
class UserController;

namespace listkit {
class FormField;
class FormShell;
} // namespace listkit

class UserFormScreen : public QWidget {
    Q_OBJECT
public:
    explicit UserFormScreen(std::optional<User> user = std::nullopt, QWidget* parent = nullptr);

    bool isShopAdminEdit() const { return _isShopAdminEdit; }
    listkit::FormShell* shell() const { return _shell; }
    listkit::FormField* nameField() const { return _name; }
    listkit::FormField* emailField() const { return _email; }
    listkit::FormField* passwordField() const { return _password; }
    listkit::FormField* roleField() const { return _roleField; }
    listkit::FormField* branchField() const { return _branchField; }
    QComboBox* roleBox() const { return _role; }
    QComboBox* branchBox() const { return _branch; }
    // The line shown in place of the branch choice when the branches cannot be read.
    QLabel* branchFailure() const { return _branchFailure; }
    QCheckBox* activeSwitch() const { return _active; }

    QCoro::Task<void> save();
    // The request body of the current input (keys in the order the server expects).
    nlohmann::ordered_json body() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _showBranches();
    bool _branchRuleApplies() const;

    std::optional<User> _user;
    bool _isShopAdminEdit = false;
    QString _roleValue;
    std::optional<qint64> _branchId;
    std::shared_ptr<UserController> _controller;
    std::shared_ptr<BranchController> _branches;
    listkit::FormShell* _shell = nullptr;
    listkit::FormField* _name = nullptr;
    listkit::FormField* _email = nullptr;
    listkit::FormField* _password = nullptr;
    listkit::FormField* _roleField = nullptr;
    listkit::FormField* _branchField = nullptr;
    QComboBox* _role = nullptr;
    QComboBox* _branch = nullptr;
    QWidget* _branchSpinner = nullptr;
    QLabel* _branchFailure = nullptr;
    QCheckBox* _active = nullptr;
};
