// The calendar's texts follow the theme: made under one theme and shown under the other, every
// day that can be chosen and every day name reads at 4.5:1 on its cell, the weekend's red and
// the grey of the months around among them.
#include "core/theme/app_theme.h"
#include "core/widgets/calendar.h"

#include <QAbstractItemView>
#include <QtTest>

class TestCalendar : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { AppTheme::apply(AppTheme::lightTheme()); }

    void everyDayReadsAfterAThemeChange_data() {
        QTest::addColumn<bool>("madeDark");
        QTest::newRow("light, then dark") << false;
        QTest::newRow("dark, then light") << true;
    }
    void everyDayReadsAfterAThemeChange() {
        QFETCH(bool, madeDark);
        AppTheme::apply(madeDark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        widgets::Calendar calendar;
        calendar.setSelectedDate(QDate(2024, 3, 5)); // from Monday 26 February to Sunday 7 April
        calendar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calendar));
        AppTheme::apply(madeDark ? AppTheme::lightTheme() : AppTheme::darkTheme());

        auto* grid = calendar.findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"));
        QVERIFY(grid);
        QAbstractItemModel* days = grid->model();
        QStringList faults;
        int weekend = 0, around = 0;
        for (int row = 0; row < days->rowCount(); ++row)
            for (int column = 0; column < days->columnCount(); ++column) {
                const QModelIndex cell = days->index(row, column);
                const QString text = cell.data(Qt::DisplayRole).toString();
                if (text.isEmpty() || !(cell.flags() & Qt::ItemIsEnabled)) continue;
                const QColor ink = cell.data(Qt::ForegroundRole).value<QColor>();
                const QColor ground = cell.data(Qt::BackgroundRole).value<QColor>();
                if (ink.red() > 2 * ink.blue()) ++weekend;
                if (row > 0 && (text.toInt() > 20 ? row < 3 : row > 4)) ++around;
                if (AppTheme::contrast(ink, ground) < AppTheme::leastContrast)
                    faults << QStringLiteral("%1 at %2,%3: %4 on %5").arg(text).arg(row).arg(column).arg(ink.name(), ground.name());
            }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QCOMPARE(weekend, 12); // the two names and the ten weekend days of March
        QVERIFY(around > 0);
    }
};

QTEST_MAIN(TestCalendar)
#include "tst_calendar.moc"
