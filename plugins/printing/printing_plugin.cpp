#include "plugins/printing_plugin.h"
#include "plugins/printing.h"

#include <engine/plugin_registrar.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <iostream>

namespace {

class DesktopPrinting final : public plugins::Printing {
public:
    QCoro::Task<bool> printPdf(QByteArray, QString) override {
        // Rendering a document into the print dialog comes with the document output.
        std::cout << "printing: no print dialog on this build" << std::endl;
        co_return false;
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
        co_return QDesktopServices::openUrl(QUrl::fromLocalFile(file.fileName()));
    }
};

} // namespace

void registerPrintingPlugin(engine::PluginRegistrar* registrar) {
    if (!registrar) return;
    registrar->provide<plugins::Printing>(std::make_shared<DesktopPrinting>());
}
