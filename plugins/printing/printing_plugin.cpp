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

    QCoro::Task<QString> sharePdf(QByteArray pdf, QString fileName) override {
        // Only the file's own name counts: a name with folders in it cannot leave the folder.
        const QString name = QFileInfo(fileName).fileName();
        if (name.isEmpty() || name == QLatin1String("..") || pdf.isEmpty()) co_return QString();
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (documents.isEmpty()) co_return QString();
        const QDir dir(QDir(documents).filePath(QStringLiteral("Mondrel")));
        if (!QDir().mkpath(dir.path())) co_return QString();
        const QString path = writeNewFile(dir, name, pdf);
        if (path.isEmpty()) co_return QString();
        // Saved either way: without a program for PDF files the user opens it from the folder.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            std::cout << "⚠️ No program opens PDF files; saved as " << path.toStdString() << std::endl;
        co_return path;
    }

private:
    // Writes `bytes` into a file of `dir` that did not exist before: `name`, else "base (2).ext"
    // and on. The file is created exclusively, so neither an older file nor a link in its place
    // is written through.
    static QString writeNewFile(const QDir& dir, const QString& name, const QByteArray& bytes) {
        const QFileInfo info(name);
        const QString base = info.completeBaseName();
        const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
        for (int n = 1; n <= 9999; ++n) {
            const QString candidate = n == 1 ? name : QStringLiteral("%1 (%2)%3").arg(base, QString::number(n), suffix);
            QFile file(dir.filePath(candidate));
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                if (file.exists() || QFileInfo(file.fileName()).isSymLink()) continue;
                return {};
            }
            if (file.write(bytes) != bytes.size() || !file.flush()) {
                file.remove();
                return {};
            }
            return file.fileName();
        }
        return {};
    }
};

} // namespace

void registerPrintingPlugin(engine::PluginRegistrar* registrar) {
    if (!registrar) return;
    registrar->provide<plugins::Printing>(std::make_shared<DesktopPrinting>());
}
