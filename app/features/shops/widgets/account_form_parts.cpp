/*
 * Builds the fields and header card of the account forms and turns an exception into text for the
 * user. A field's check travels with the field: _field stores it in a named child object, and
 * validate finds it there again, so a form needs to keep nothing but the field pointers.
 */
#include "features/shops/widgets/account_form_parts.h"

#include "core/api/api_client.h"
#include "core/listkit/form_field.h"
#include "core/state/async_value.h"
#include "core/theme/app_text_styles.h"
#include "core/widgets/app_card.h"
#include "core/widgets/material_icon.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include "core/widgets/text_label.h"

namespace accountform {

namespace {
const char* const kValidator = "accountformValidator";
// Has no Q_OBJECT macro, so it cannot be looked up by its own type; it is found as a plain QObject
// by its name.
struct ValidatorHolder : QObject {
    Validator check;
};
} // namespace

listkit::FormField* _field(const QString& label, const QString& icon, FieldOptions options) {
    auto* field = listkit::FormField::text(label);
    QLineEdit* edit = field->lineEdit();
    edit->addAction(widgets::materialIcon(icon, QColor(0x64, 0x74, 0x8B), 20), QLineEdit::LeadingPosition)->setText(label);
    if (options.obscure) edit->setEchoMode(QLineEdit::Password);
    edit->setEnabled(options.enabled);
    if (options.validator) {
        auto* holder = new ValidatorHolder;
        // The parent owns the holder, so the check is deleted together with its field.
        holder->setParent(field);
        holder->setObjectName(QString::fromLatin1(kValidator));
        holder->check = std::move(options.validator);
    }
    return field;
}

QLineEdit* lineEditOf(listkit::FormField* field) { return field->lineEdit(); }

bool validate(listkit::FormField* field) {
    // The cast holds only while no other direct child of a field uses this object name.
    auto* holder = static_cast<ValidatorHolder*>(
        field->findChild<QObject*>(QString::fromLatin1(kValidator), Qt::FindDirectChildrenOnly));
    // A field without a check, or one that is disabled, counts as valid. The empty message also
    // clears an error left from an earlier run.
    const QString message = holder && field->lineEdit()->isEnabled() ? holder->check(field->lineEdit()->text()) : QString();
    field->setError(message);
    return message.isEmpty();
}

QWidget* headerCard(const QString& icon, const QString& title, const QString& subtitle) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    auto* avatar = new widgets::TextLabel;
    avatar->setFixedSize(56, 56);
    avatar->setAlignment(Qt::AlignCenter);
    // The radius is half of the 56 pixel side, which makes the square label a circle; change both
    // together.
    avatar->setStyleSheet(QStringLiteral("background: #E0E7FF; border-radius: 28px;"));
    avatar->setPixmap(widgets::materialIcon(icon, QColor(0x43, 0x38, 0xCA), 28).pixmap(28, 28));
    row->addWidget(avatar);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* titleLabel = new widgets::TextLabel(title);
    titleLabel->setObjectName(QStringLiteral("HeaderTitle"));
    AppTextStyles::bind(titleLabel, AppTextStyles::Kind::title);
    auto* subtitleLabel = new widgets::TextLabel(subtitle);
    subtitleLabel->setObjectName(QStringLiteral("HeaderSubtitle"));
    subtitleLabel->setWordWrap(true);
    AppTextStyles::bind(subtitleLabel, AppTextStyles::Kind::caption);
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    row->addLayout(texts, 1);
    return new widgets::AppCard(content, QMargins(16, 16, 16, 16));
}

QString failureText(std::exception_ptr error) {
    try {
        // Throwing the error again lets the handlers sort it by type. The pointer must not be
        // null, so call this with a caught exception.
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        return e.message;
    } catch (...) {
        return state::exceptionMessage(std::current_exception());
    }
}

} // namespace accountform
