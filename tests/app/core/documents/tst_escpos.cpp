#include "core/documents/escpos.h"

#include <QtTest>

class TestEscPos : public QObject {
    Q_OBJECT

private slots:
    // A 2 x 3 picture, already at the print width: left column black, right column white but
    // for its middle pixel, which is mid grey (127, a dot) and transparent in the last row.
    void smallPictureByteForByte() {
        QImage image(2, 3, QImage::Format_ARGB32);
        image.fill(Qt::white);
        for (int y = 0; y < 3; ++y) image.setPixel(0, y, qRgb(0, 0, 0));
        image.setPixel(1, 1, qRgb(127, 127, 127));
        image.setPixel(1, 2, qRgba(0, 0, 0, 0));
        const QByteArray expected = QByteArray::fromHex(
            "1b6131" "1c2e" "1b3300"                      // centre, Kanji off, spacing 0
            "1b2a21" "0200" "e00000" "400000" "0a"         // one band: 2 columns of 3 bytes
            "1b32" "0a0a0a0a0a" "1d5630");                 // spacing back, 5 feeds, full cut
        QCOMPARE(escpos::rasterPrint(image, 2).toHex(), expected.toHex());
        QCOMPARE(expected.size(), escpos::streamLength(2, 3));
    }

    // Bands of 24 rows: a picture 25 rows high takes two, the second holding one row.
    void bandsAndScaling_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");  // after scaling
        QTest::newRow("two bands") << QSize(4, 25) << 4 << 25;
        QTest::newRow("80 mm capture") << QSize(1400, 3500) << 640 << 1600;
        QTest::newRow("58 mm capture") << QSize(1200, 3000) << 420 << 1050;
        QTest::newRow("enlarged, rounded") << QSize(3, 5) << 640 << 1067;
    }
    void bandsAndScaling() {
        QFETCH(QSize, picture);
        QFETCH(int, width);
        QFETCH(int, height);
        QImage image(picture, QImage::Format_RGB32);
        image.fill(Qt::black);
        const QByteArray stream = escpos::rasterPrint(image, width);
        QCOMPARE(stream.size(), escpos::streamLength(width, height));
        // Every band starts with ESC * 33 and the width, low byte first.
        const QByteArray head = QByteArray("\x1b\x2a\x21", 3) + char(width & 0xff) + char(width >> 8);
        QCOMPARE(stream.count(head), (height + 23) / 24);
        QVERIFY(stream.endsWith(QByteArray("\x1b\x32\n\n\n\n\n\x1d\x56\x30", 10)));
        // All black: each column of the last band has exactly the rows left in it set.
        const int rest = height - (height - 1) / 24 * 24;
        const qsizetype last = stream.lastIndexOf(head) + head.size();
        const quint32 bits = (quint32(quint8(stream[last])) << 16) | (quint32(quint8(stream[last + 1])) << 8) |
                             quint8(stream[last + 2]);
        QCOMPARE(bits, ((1u << rest) - 1) << (24 - rest));
    }

    void nothingToPrint() {
        QVERIFY(escpos::rasterPrint(QImage(), 640).isEmpty());
        QImage one(1, 1, QImage::Format_RGB32);
        QVERIFY(escpos::rasterPrint(one, 0).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestEscPos)
#include "tst_escpos.moc"
