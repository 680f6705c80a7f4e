/*
 * Builds the form for adding or editing a category and saves it. The constructor lays out the name
 * tabs and follows the language list, whose state decides between the loading view and the form.
 * save() checks the names, builds a new Category, writes it through the controller, refreshes the
 * list and pops the page. An empty _category means adding, which also leaves _active null.
 */
#include "features/categories/screens/category_form_screen.h"

#include "core/data/device_stamp.h"
#include "core/listkit/form_field.h"
#include "core/listkit/form_shell.h"
#include "core/listkit/language_tabs.h"
#include "core/navigation/navigator.h"
#include "core/state/provider.h"
#include "core/widgets/app_card.h"
#include "core/widgets/snack_bar.h"
#include "features/categories/category_provider.h"
#include "core/languages/language_service.h"

#include <QCheckBox>
#include <QDebug>
#include <QPointer>
#include <QUuid>
#include <QVBoxLayout>

CategoryFormScreen::CategoryFormScreen(std::optional<Category> category, QWidget* parent)
    : QWidget(parent), _category(std::move(category)) {
    setObjectName(QStringLiteral("CategoryFormScreen"));
    auto& root = state::ProviderContainer::root();
    _controller = root.read(categoryProvider); // held for its writes; a form shows no list
    // The callback uses _shell and _names, which are still null here, so the first call is made by
    // hand at the end of the constructor.
    _languages = root.watch(languageProvider, this, [this] { _showLanguages(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _shell = new listkit::FormShell(_category ? QStringLiteral("Edit Category") : QStringLiteral("Add Category"), 520,
                                    this);
    layout->addWidget(_shell);
    _names = new listkit::LanguageTabs(_shell, QStringLiteral("Category Name"),
                                       _category ? _category->translations : jsonio::Translations{});
    _shell->addField(new widgets::AppCard(_names));
    if (_category) {
        _active = listkit::activeSwitch(_category->status);
        _shell->addField(_active);
    }
    connect(_shell, &listkit::FormShell::saveRequested, this, [this] { save(); });
    connect(_shell, &listkit::FormShell::cancelRequested, this, [this] {
        if (auto* nav = navigation::Navigator::of(this)) nav->pop();
    });
    // A failed language list is not kept: each opening of the form asks again.
    _languages->retryIfFailed();
    _showLanguages();
}

void CategoryFormScreen::_showLanguages() {
    const auto& s = _languages->state();
    if (s.isLoading()) {
        _shell->showLoading();
        return;
    }
    // An error does not block the form: the tabs take their fallback and the form is shown as
    // usual.
    if (s.hasError()) _names->setFallback();
    else _names->setLanguages(s.value());
    _shell->showForm();
}

QCoro::Task<void> CategoryFormScreen::save() {
    // Drops a request made while a save runs or the languages load; setSaving(true) below closes
    // this gate.
    if (_shell->isSaving() || _shell->isLoading()) co_return;
    if (!_names->validate()) co_return;
    // The page can be destroyed while refresh() is awaited. The guarded pointer reveals that, and
    // the local shared pointer keeps the controller alive without the page's copy.
    QPointer<CategoryFormScreen> self(this);
    auto controller = _controller;
    _shell->setSaving(true);
    try {
        Category c;
        // An edit keeps the identity of the record it opened; a new category has no server id yet
        // and makes its own uuid.
        if (_category) {
            c.id = _category->id;
            c.shopId = _category->shopId;
            c.uuid = _category->uuid;
        } else {
            c.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        }
        // A new category has no switch and starts active.
        c.status = _active ? _active->isChecked() : true;
        c.translations = _names->names();
        c.updatedAt = data::nowMillis();
        c.deleted = false;
        if (_category) controller->updateLocal(c);
        else controller->createLocal(c);
    } catch (...) {
        const QString error = state::exceptionMessage(std::current_exception());
        qWarning().noquote() << "Category save failed:" << error;
        // Reopens the gate at the top so that the user can try again.
        _shell->setSaving(false);
        widgets::showSnackBar(this, QStringLiteral("Save failed: ") + error);
        co_return;
    }
    co_await controller->refresh();
    // Once the page is gone, neither _shell nor this may be touched.
    if (!self) co_return;
    _shell->setSaving(false);
    if (auto* nav = navigation::Navigator::of(this)) nav->pop();
}
