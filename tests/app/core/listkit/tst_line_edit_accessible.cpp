// A line edit as a screen reader reads it: whole at the caret (the end of the text, where the
// caret stands after typing or on Tab), its text one attribute run (Orca reads a line only as
// far as the runs it joins reach); and a password field gives no character typed to any
// listener, in its text changes or when read back.
#include "support/accessibility_events.h"

#include <QAccessible>
#include <QLineEdit>
#include <QtTest>

namespace {

QAccessibleTextInterface* textOf(QLineEdit* edit) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(edit);
    return iface ? iface->textInterface() : nullptr;
}

} // namespace

class TestLineEditAccessible : public QObject {
    Q_OBJECT
private slots:
    void readWholeAtTheEnd_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lastWord");
        QTest::newRow("phone") << "9000000009" << "9000000009";
        QTest::newRow("name") << "Lake Stores" << "Stores";
        QTest::newRow("date") << "18/12/2026" << "2026";
        QTest::newRow("one digit") << "0" << "0";
    }
    void readWholeAtTheEnd() {
        QFETCH(QString, text);
        QFETCH(QString, lastWord);
        QLineEdit edit(text);
        edit.setAccessibleName(QStringLiteral("Field"));
        edit.end(false);
        QAccessibleTextInterface* t = textOf(&edit);
        QVERIFY(t);
        const int caret = t->cursorPosition();
        QCOMPARE(caret, int(text.size()));
        int start = -1, end = -1;
        // The line at the caret, and at the last character (where Orca asks when the caret
        // stands at the end).
        for (int offset : {caret, caret - 1}) {
            QCOMPARE(t->textAtOffset(offset, QAccessible::LineBoundary, &start, &end), text);
            QCOMPARE(start, 0);
            QCOMPARE(end, int(text.size()));
        }
        // The attribute run from the start reaches the end of the text.
        t->attributes(0, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, int(text.size()));
        // The word the caret ends.
        QCOMPARE(t->textAtOffset(caret, QAccessible::WordBoundary, &start, &end), lastWord);
        QCOMPARE(end, int(text.size()));
    }

    void passwordFieldGivesNoCharacter_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("password") << int(QLineEdit::Password);
        QTest::newRow("password echo on edit") << int(QLineEdit::PasswordEchoOnEdit);
    }
    void passwordFieldGivesNoCharacter() {
        QFETCH(int, mode);
        QLineEdit edit;
        edit.setAccessibleName(QStringLiteral("Password"));
        edit.setEchoMode(QLineEdit::EchoMode(mode));
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        edit.setFocus();

        const QString typed = QStringLiteral("secret123");
        testsupport::AccessibilityEvents events;
        QTest::keyClicks(&edit, typed);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        edit.setText(QStringLiteral("pa55"));
        edit.clear();
        QTest::keyClicks(&edit, typed);

        int changes = 0;
        for (const auto& e : events.events()) {
            if (e.object != &edit) continue;
            if (e.type == QAccessible::TextInserted || e.type == QAccessible::TextRemoved ||
                e.type == QAccessible::TextUpdated)
                ++changes;
            for (const QChar c : typed + QStringLiteral("pa55"))
                QVERIFY2(!e.text.contains(c) && !e.removed.contains(c),
                         qPrintable(QStringLiteral("event %1 gave \"%2\"/\"%3\"").arg(int(e.type)).arg(e.text, e.removed)));
        }
        QVERIFY(changes > 0); // the typing was seen, as a change of nothing readable

        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&edit);
        QVERIFY(iface->state().passwordEdit);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Password"));
        QCOMPARE(iface->text(QAccessible::Value), QString(typed.size(), QLatin1Char('*')));
        if (QAccessibleTextInterface* t = iface->textInterface())
            QVERIFY(!t->text(0, t->characterCount()).contains(QLatin1Char('s')));
        // Shown again, the text is the field's as any other's.
        edit.setEchoMode(QLineEdit::Normal);
        QVERIFY(iface->textInterface());
        QCOMPARE(iface->textInterface()->text(0, -1), typed);
    }
};

QTEST_MAIN(TestLineEditAccessible)
#include "tst_line_edit_accessible.moc"
