#pragma once
// BranchFormScreen: adds a branch (opened without one) or edits one: "Branch Name" (required,
// trimmed), "Address (optional)" and "Phone (optional)" (blank is stored as none). An edit
// keeps the branch's shop and active flag; a new branch is active in shop 0. It closes with
// the saved Branch as its page's result (none when cancelled), so the sale, estimate and
// purchase forms can open it with Navigator::pushForResult and select what comes back. A
// failed save shows its reason in a snack bar and keeps every input.
#include "features/branches/branch_model.h"

#include <QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class BranchController;

namespace listkit {
class FormField;
class FormHeading;
class FormShell;
} // namespace listkit

class BranchFormScreen : public QWidget {
    Q_OBJECT
public:
    explicit BranchFormScreen(std::optional<Branch> branch = std::nullopt, QWidget* parent = nullptr);

    listkit::FormShell* shell() const { return _shell; }
    listkit::FormHeading* heading() const { return _heading; }
    listkit::FormField* nameField() const { return _name; }
    listkit::FormField* addressField() const { return _address; }
    listkit::FormField* phoneField() const { return _phone; }
    QCoro::Task<void> save();

private:
    std::optional<Branch> _branch;
    std::shared_ptr<BranchController> _controller;
    listkit::FormShell* _shell = nullptr;
    listkit::FormHeading* _heading = nullptr;
    listkit::FormField* _name = nullptr;
    listkit::FormField* _address = nullptr;
    listkit::FormField* _phone = nullptr;
};
