#pragma once
// UnitFormScreen: adds a unit (opened without one) or edits one: "Unit Code *", "Unit Name *"
// (both required, trimmed) and, when editing, the "Active" switch. It writes through the unit
// list controller and closes without a result; a failed save shows its reason in a snack bar
// and keeps every input.
#include "features/units/unit_model.h"

#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

class QCheckBox;
class UnitController;

namespace listkit {
class FormField;
class FormShell;
} // namespace listkit

class UnitFormScreen : public QWidget {
    Q_OBJECT
public:
    explicit UnitFormScreen(std::optional<Unit> unit = std::nullopt, QWidget* parent = nullptr);

    listkit::FormShell* shell() const { return _shell; }
    listkit::FormField* codeField() const { return _code; }
    listkit::FormField* nameField() const { return _name; }
    QCheckBox* activeSwitch() const { return _active; }
    QCoro::Task<void> save();

private:
    std::optional<Unit> _unit;
    std::shared_ptr<UnitController> _controller;
    listkit::FormShell* _shell = nullptr;
    listkit::FormField* _code = nullptr;
    listkit::FormField* _name = nullptr;
    QCheckBox* _active = nullptr;
};
