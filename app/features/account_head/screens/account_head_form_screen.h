#pragma once
// AccountHeadFormScreen: adds an account head (opened without one) or edits one: "Account
// Head Name" (required, trimmed) and "Type", one of "income", "expense", "asset" and
// "liability" shown in capitals (required). An edited head whose stored type is none of the
// four shows no type chosen and keeps its stored one unless the user picks another. An edit
// keeps the head's shop and active flag; a new head is active in shop 0. It closes with the
// saved AccountHead as its page's result (none when cancelled). A failed save shows its
// reason in a snack bar and keeps every input.
#include "features/account_head/account_head_model.h"

#include <QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QComboBox;
class AccountHeadController;

namespace listkit {
class FormField;
class FormHeading;
class FormShell;
} // namespace listkit

class AccountHeadFormScreen : public QWidget {
    Q_OBJECT
public:
    explicit AccountHeadFormScreen(std::optional<AccountHead> head = std::nullopt, QWidget* parent = nullptr);

    listkit::FormShell* shell() const { return _shell; }
    listkit::FormHeading* heading() const { return _heading; }
    listkit::FormField* nameField() const { return _name; }
    listkit::FormField* typeField() const { return _type; }
    QComboBox* typeBox() const;
    QCoro::Task<void> save();

private:
    std::optional<AccountHead> _head;
    std::shared_ptr<AccountHeadController> _controller;
    listkit::FormShell* _shell = nullptr;
    listkit::FormHeading* _heading = nullptr;
    listkit::FormField* _name = nullptr;
    listkit::FormField* _type = nullptr;
};
