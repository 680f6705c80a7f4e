#pragma once
// CategoryFormScreen: adds a category (opened without one) or edits one: a name per document
// language (a tab each, English required) and, when editing, the "Active" switch. It writes
// through the category list controller and closes without a result; a failed save shows its
// reason in a snack bar and keeps every input.
#include "features/categories/category_model.h"

#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

class QCheckBox;
class CategoryController;
class LanguageListController;

namespace listkit {
class FormShell;
class LanguageTabs;
} // namespace listkit

class CategoryFormScreen : public QWidget {
    Q_OBJECT
public:
    explicit CategoryFormScreen(std::optional<Category> category = std::nullopt, QWidget* parent = nullptr);

    listkit::FormShell* shell() const { return _shell; }
    listkit::LanguageTabs* names() const { return _names; }
    QCheckBox* activeSwitch() const { return _active; }
    QCoro::Task<void> save();

private:
    void _showLanguages();

    std::optional<Category> _category;
    std::shared_ptr<CategoryController> _controller;
    std::shared_ptr<LanguageListController> _languages;
    listkit::FormShell* _shell = nullptr;
    listkit::LanguageTabs* _names = nullptr;
    QCheckBox* _active = nullptr;
};
