#include "plugins/printing_plugin.h"
#include "plugins/printing.h"
#include "plugins/pdf_printer.h"

#include <engine/plugin_registrar.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QCoroSignal>
#include <QStandardPaths>
#include <QUrl>

#include <iostream>
#include <stdexcept>

namespace {

class DesktopPrinting final : public plugins::Printing {
public:
    // Shows the system's print dialog over the active window; the chosen printer (or file)
    // receives the document's pages.
    QCoro::Task<bool> printPdf(QByteArray pdf, QString jobName) override {
        if (pdf.isEmpty()) co_return false;
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        printer->setDocName(jobName.isEmpty() ? QStringLiteral("Document") : jobName);
        QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), QApplication::activeWindow());
        // The dialog is not deleted on close: its deletion would be handled before the queued
        // "finished" reaches this coroutine, which would then never resume. It goes once its
        // answer is read, and keeps the printer it points at alive until then.
        QObject::connect(dialog.data(), &QObject::destroyed, [printer] {});
        dialog->setOption(QAbstractPrintDialog::PrintToFile, true);
        dialog->setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog->open();
        const int result = co_await qCoro(dialog.data(), &QDialog::finished);
        if (dialog) dialog->deleteLater();
        if (result != QDialog::Accepted) co_return false;
        if (!plugins::printPdfPages(pdf, *printer)) throw std::runtime_error("The document could not be printed");
        co_return true;
    }

    QCoro::Task<bool> sharePdf(QByteArray pdf, QString fileName) override {
        // Only the file's own name counts: a name with folders in it cannot leave the folder.
        const QString name = QFileInfo(fileName).fileName();
        if (name.isEmpty() || pdf.isEmpty()) co_return false;
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + "/mondrel-share";
        if (!QDir().mkpath(dir)) co_return false;
        QFile file(QDir(dir).filePath(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) co_return false;
        if (file.write(pdf) != pdf.size()) co_return false;
        file.close();
        // Saved: a desktop without a program for PDF files is told where the file lies rather
        // than that it could not be saved.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file.fileName())))
            throw std::runtime_error(QStringLiteral("Saved as %1, but no program here opens PDF files")
                                         .arg(QDir::toNativeSeparators(file.fileName()))
                                         .toStdString());
        co_return true;
    }
};

} // namespace

void registerPrintingPlugin(engine::PluginRegistrar* registrar) {
    if (!registrar) return;
    registrar->provide<plugins::Printing>(std::make_shared<DesktopPrinting>());
}
