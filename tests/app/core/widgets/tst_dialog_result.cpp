// Every dialog gives the keyboard back as it closes, however it was opened and closed, also
// one that no helper of the program opened: with no window manager to hand it back (the
// offscreen platform moves no keyboard when a window hides), the window the dialog was opened
// over is active again with the keyboard on the widget that had it.
#include "support/window_system.h"

#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

class TestDialogResult : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> _window;
    QLineEdit* _had = nullptr;

    static void pressKey(QWindow* window, ulong at, int key, const QString& text = {}) {
        testsupport::windowSystemKey(window, at, QEvent::KeyPress, key, text);
        testsupport::windowSystemKey(window, at + 30, QEvent::KeyRelease, key, text);
    }

private slots:
    void init() {
        _window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(_window.get());
        column->addWidget(new QLineEdit);
        _had = new QLineEdit;
        column->addWidget(_had);
        _window->resize(400, 300);
        _window->show();
        _window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_window.get()));
        _had->setFocus(Qt::TabFocusReason);
        QVERIFY(_had->hasFocus());
    }
    void cleanup() { _window.reset(); }

    void theKeyboardComesBackAfterEveryDialog_data() {
        QTest::addColumn<QString>("close");
        QTest::newRow("a plain dialog opened by open(), closed by Escape") << "escape";
        QTest::newRow("a message box, answered by Enter") << "message box";
        QTest::newRow("a wait's dialog that the program hides") << "hide";
        QTest::newRow("a dialog deleted while it shows") << "delete";
    }
    void theKeyboardComesBackAfterEveryDialog() {
        QFETCH(QString, close);
        QPointer<QDialog> dialog;
        if (close == "message box") {
            dialog = new QMessageBox(QMessageBox::Question, "Question", "Go on?", QMessageBox::Ok | QMessageBox::Cancel,
                                     _window.get());
        } else {
            dialog = new QDialog(_window.get());
            new QLineEdit(dialog);
        }
        dialog->open();
        QTRY_COMPARE(QGuiApplication::focusWindow(), dialog->windowHandle());
        if (close == "escape") pressKey(dialog->windowHandle(), 1000, Qt::Key_Escape);
        else if (close == "message box") pressKey(dialog->windowHandle(), 1000, Qt::Key_Return, "\r");
        else if (close == "hide") dialog->hide();
        else delete dialog;
        QVERIFY(!dialog || !dialog->isVisible());
        QTRY_COMPARE(QGuiApplication::focusWindow(), _window->windowHandle());
        QCOMPARE(QApplication::focusWidget(), _had);
        delete dialog;
    }
};

QTEST_MAIN(TestDialogResult)
#include "tst_dialog_result.moc"
