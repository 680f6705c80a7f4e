#include <plugins/pdf_printer.h>
#include <plugins/printing.h>
#include <plugins/printing_plugin.h>
#include <plugins/share.h>
#include <plugins/share_plugin.h>
#include <support/await_task.h>
#include <support/pdf_tools.h>
#include <support/test_environment.h>

#include <engine/plugin_registrar.h>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Three A4 pages, each with a black box across the upper half.
QByteArray threePages() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter p(&writer);
    for (int i = 0; i < 3; ++i) {
        if (i) writer.newPage();
        p.fillRect(QRect(0, 0, writer.width(), writer.height() / 2), Qt::black);
    }
    p.end();
    return bytes;
}

// Answers the next print dialog that shows: cancels it, or chooses printing to `file` and
// prints.
void answerPrintDialog(bool print, const QString& file) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, print, file] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QPrintDialog*>(w);
            if (!dialog || !dialog->isVisible()) continue;
            poll->deleteLater();
            poll->stop();
            if (!print) {
                dialog->reject();
                return;
            }
            // The file printer is the printer list's last entry.
            auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            if (!printers || !name) return;
            printers->setCurrentIndex(printers->count() - 1);
            name->setText(file);
            dialog->accept();
            return;
        }
    });
    poll->start();
}

} // namespace

class TestPdfPrinter : public QObject {
    Q_OBJECT
    testsupport::TestEnvironment _env;

private slots:
    // The printer (here a PDF file) receives the pages of the range, each as drawn.
    void printsThePages_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("pages");
        QTest::newRow("all") << 0 << 0 << 3;
        QTest::newRow("range") << 2 << 3 << 2;
    }
    void printsThePages() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, pages);
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("out.pdf"));
        printer.setPageSize(QPageSize(QPageSize::A4));
        if (from) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(from, to);
        }
        QVERIFY(plugins::printPdfPages(threePages(), printer));
        QFile out(dir.filePath("out.pdf"));
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QByteArray printed = out.readAll();
        QCOMPARE(testsupport::pdfPageCount(printed), pages);
        const QImage page = testsupport::pdfPageImage(printed, 1, 36);
        QVERIFY(qGray(page.pixel(page.width() / 2, page.height() / 4)) < 64);
        QVERIFY(qGray(page.pixel(page.width() / 2, page.height() * 3 / 4)) > 192);
    }

    // Every page to a PDF file: the document itself, its text readable.
    void aPdfFileKeepsTheText() {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            QPainter p(&writer);
            p.setFont(QFont("Noto Sans", 14));
            p.drawText(QPointF(200, 400), "Sales Report INV-1001");
        }
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("out.pdf"));
        QVERIFY(plugins::printPdfPages(bytes, printer));
        QFile out(dir.filePath("out.pdf"));
        QVERIFY(out.open(QIODevice::ReadOnly));
        QVERIFY(testsupport::pdfText(out.readAll()).contains("INV-1001"));
    }

    // The plug-in's print dialog answers every time: cancelled, then printed to a file, which
    // then holds the document; each call completes, so the caller can print again.
    void theDialogAnswersAndPrintsToAFile() {
        engine::PluginRegistrar registrar(plugins::kPrintingPluginName);
        registerPrintingPlugin(&registrar);
        const auto printing = registrar.get<plugins::Printing>();
        QVERIFY(printing);
        QTemporaryDir dir;
        const QString file = dir.filePath("Document.pdf");
        const QByteArray pdf = threePages();
        for (const bool print : {false, true}) {
            answerPrintDialog(print, file);
            bool done = false;
            bool printed = false;
            auto run = [&]() -> QCoro::Task<void> {
                printed = co_await printing->printPdf(pdf, QStringLiteral("Document"));
                done = true;
            };
            QCoro::Task<void> running = run();
            QVERIFY2(QTest::qWaitFor([&] { return done; }, 5000), print ? "printing never ended" : "cancelling never ended");
            QCOMPARE(printed, print);
        }
        QFile out(file);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), pdf);
    }

    // "Save PDF" goes into the user's documents folder, never over another file (nor through a
    // link put in a file's place), and is done even where no program opens PDF files.
    void savesIntoTheDocumentsFolderUnderAFreeName() {
        engine::PluginRegistrar registrar(plugins::kPrintingPluginName);
        registerPrintingPlugin(&registrar);
        const auto printing = registrar.get<plugins::Printing>();
        const QByteArray pdf = threePages();
        const QDir folder(_env.home() + "/Documents/Mondrel");
        QVERIFY(folder.mkpath("."));
        QFile other(folder.filePath("sale_7 (2).pdf"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("another file");
        other.close();
        QVERIFY(QFile::link(_env.home() + "/elsewhere.pdf", folder.filePath("sale_7 (3).pdf")));

        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", ""); // no launcher can be found
        QStringList saved;
        for (int i = 0; i < 3; ++i) saved << testsupport::awaitTask(printing->sharePdf(pdf, QStringLiteral("sale_7.pdf")));
        qputenv("PATH", oldPath);

        QCOMPARE(saved, (QStringList{folder.filePath("sale_7.pdf"), folder.filePath("sale_7 (4).pdf"),
                                     folder.filePath("sale_7 (5).pdf")}));
        for (const QString& path : saved) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), pdf);
        }
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), QByteArray("another file"));
        QVERIFY(!QFileInfo::exists(_env.home() + "/elsewhere.pdf"));
        // A name with folders in it stays in the folder.
        qputenv("PATH", "");
        const QString escaped = testsupport::awaitTask(printing->sharePdf(pdf, QStringLiteral("../../outside.pdf")));
        qputenv("PATH", oldPath);
        QCOMPARE(escaped, folder.filePath("outside.pdf"));
    }

    // A file handed over lies in a folder of the user's cache that only the user can enter,
    // not in the temporary folder every user of the computer shares.
    void sharedFileStaysInAFolderOfTheUser() {
        engine::PluginRegistrar registrar(plugins::kSharePluginName);
        registerSharePlugin(&registrar);
        const auto share = registrar.get<plugins::Share>();
        QVERIFY(share);
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", "");
        share->shareData(threePages(), QStringLiteral("sale_8.pdf"), QStringLiteral("application/pdf"));
        qputenv("PATH", oldPath);
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/share";
        QVERIFY2(folder.startsWith(_env.home()), qPrintable(folder));
        QVERIFY(QFileInfo::exists(folder + "/sale_8.pdf"));
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::WriteOther | QFile::ExeOther;
        QCOMPARE((QFileInfo(folder).permissions() & others).toInt(), 0);
        QVERIFY(!QFileInfo::exists(QDir::tempPath() + "/mondrel-share/sale_8.pdf"));
    }

    void refusesWhatIsNoPdf() {
        QTemporaryDir dir;
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("out.pdf"));
        QVERIFY(!plugins::printPdfPages("not a pdf", printer));
    }
};

QTEST_MAIN(TestPdfPrinter)
#include "tst_pdf_printer.moc"
