// Text that came with the data (a name, a note, a server's message) is shown as typed, never
// read as markup: labels, snack bars, the delete question, tool tips and button texts.
#include <QtTest>

#include "core/listkit/confirm_dialog.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/text_label.h"
#include "support/markup_checks.h"

#include <QDialog>
#include <QPushButton>
#include <QTextDocument>

namespace {
const QString kHtmlName = QStringLiteral("Ravi <h1 style='color:red'>PAID</h1>");
}

class TestPlainText : public QObject {
    Q_OBJECT

private slots:
    void labelsAndMessagesShowTheTextAsTyped_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("heading markup") << kHtmlName;
        QTest::newRow("picture") << QStringLiteral("Sync failed: <img src='/etc/passwd'>");
        QTest::newRow("escaped less-than") << QStringLiteral("A &lt; B & C");
        QTest::newRow("less-than and ampersand") << QStringLiteral("Salt & Pepper <5kg>");
    }
    void labelsAndMessagesShowTheTextAsTyped() {
        QFETCH(QString, text);
        QWidget window;
        window.resize(600, 400);
        auto* label = new widgets::TextLabel(text, &window);
        label->setText(text + QStringLiteral(" again")); // a later text stays plain too
        widgets::showSnackBar(&window, text);
        QCOMPARE(widgets::currentSnackBar(&window)->text(), text);
        widgets::showErrorSnackBar(&window, text);
        QDialog* question = listkit::confirmDelete(&window, QStringLiteral("Delete Customer"), text, {});
        QCOMPARE(question->findChild<QLabel*>("ConfirmDeleteMessage")->text(),
                 QStringLiteral("Are you sure you want to delete \"") + text + QStringLiteral("\"?"));
        QCOMPARE(testsupport::labelsDrawnAsMarkup(&window), QStringList());

        // A tool tip is plain where it would be read as markup, and stays as it was otherwise.
        const QString tip = widgets::plainToolTip(text);
        QTextDocument shown;
        if (Qt::mightBeRichText(tip)) shown.setHtml(tip);
        else shown.setPlainText(tip);
        QCOMPARE(shown.toPlainText(), text);
        QCOMPARE(widgets::plainToolTip(QStringLiteral("Sales Report")), QStringLiteral("Sales Report"));
        question->close();
    }

    // A button, tab or menu text takes "&" for a shortcut mark; a name holding one shows it.
    void ampersandsInButtonTextsAreShown() {
        QPushButton button(widgets::literalAmpersands(QStringLiteral("Salt & Pepper && Co")));
        QCOMPARE(button.text(), QStringLiteral("Salt && Pepper &&&& Co"));
        QCOMPARE(QKeySequence::mnemonic(button.text()), QKeySequence());
    }
};

QTEST_MAIN(TestPlainText)
#include "tst_plain_text.moc"
