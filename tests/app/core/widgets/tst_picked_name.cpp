// A field that stands for a picked record, driven at random by what a clerk and a form do to
// it (picks, keys typed and erased, a proposal highlighted into the field, the form emptying
// it) and checked at every step against a model: the record is held exactly while the field
// shows the name it was picked with, nothing but an edit lets it go, and each let-go is told
// once.
#include "core/widgets/picked_name.h"

#include <QLineEdit>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

class TestPickedName : public QObject {
    Q_OBJECT

private slots:
    void againstAModel_data() {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {7u, 1234u, 99991u}) QTest::addRow("seed %u", seed) << seed;
    }
    void againstAModel() {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        const QStringList names{"Meena Stores", "Meena", "Asha", "", "  "};
        QLineEdit field;
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        field.setFocus();
        widgets::PickedName picked(&field);
        QSignalSpy dropped(&picked, &widgets::PickedName::dropped);

        bool held = false; // the model: a record is held
        int drops = 0;
        for (int step = 0; step < 400; ++step) {
            const QString before = field.text();
            QString did;
            switch (random.bounded(7)) {
            case 0:
            case 1: {
                const QString name = names.at(random.bounded(int(names.size())));
                picked.pick(name);
                held = true;
                did = "pick '" + name + "'";
                break;
            }
            case 2:
                picked.clear();
                held = false;
                did = "clear";
                break;
            case 3: {
                const QString key = QString(QChar(u'a' + random.bounded(3)));
                QTest::keyClicks(&field, key);
                did = "type " + key;
                break;
            }
            case 4:
                QTest::keyClick(&field, Qt::Key_Backspace);
                did = "backspace";
                break;
            case 5:
                QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(&field, Qt::Key_Delete);
                did = "erase";
                break;
            case 6: {
                // A proposal highlighted: the completer puts its text in the field itself.
                const QString name = names.at(random.bounded(int(names.size())));
                field.setText(name);
                did = "highlight '" + name + "'";
                break;
            }
            }
            const bool edit = did.startsWith("type") || did == "backspace" || did == "erase" || did.startsWith("highlight");
            if (edit && held && field.text() != before) {
                held = false;
                ++drops;
            }
            const QString where = QStringLiteral("seed %1, step %2: %3").arg(seed).arg(step).arg(did);
            QVERIFY2(picked.isPicked() == held, qPrintable(where));
            QVERIFY2(dropped.size() == drops, qPrintable(where));
            const auto expected = held                              ? widgets::PickedName::State::picked
                                  : field.text().trimmed().isEmpty() ? widgets::PickedName::State::empty
                                                                     : widgets::PickedName::State::typed;
            QVERIFY2(picked.state() == expected, qPrintable(where));
        }
    }
};

QTEST_MAIN(TestPickedName)
#include "tst_picked_name.moc"
