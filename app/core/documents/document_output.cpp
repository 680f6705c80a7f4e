/*
 * Looks up the printing or sharing plug-in afresh on each call and reports a missing plug-in or a
 * failed result as DocumentOutputError. Names are cleaned by safeFileName before a file is saved
 * or shared. The two coroutines take their arguments by value, so the PDF bytes outlive a
 * suspension.
 */
#include "core/documents/document_output.h"

#include <engine/plugin_registrar.h>
#include <plugins/printing.h>
#include <plugins/share.h>

#include <QDir>

namespace documents {

// Replaces one character by one, so the length stays the same: "A/B:1" becomes "A_B_1". Different
// names can therefore become equal, and an empty name stays empty.
QString safeFileName(const QString& name) {
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name) safe += (c.category() == QChar::Other_Control || forbidden.contains(c)) ? QChar('_') : c;
    // A name of dots alone would name a folder.
    if (!safe.isEmpty() && safe.count(QLatin1Char('.')) == safe.size()) safe.fill(QLatin1Char('_'));
    return safe;
}

QString documentFileName(const QString& prefix, const QString& number) {
    return safeFileName(prefix + (number.isEmpty() ? QStringLiteral("-") : number) + QStringLiteral(".pdf"));
}

QCoro::Task<bool> printPdf(QByteArray pdf) {
    auto printing = engine::PluginRegistry::current().find<plugins::Printing>();
    if (!printing) throw DocumentOutputError("Printing is not available");
    const QString job = QString::fromLatin1(kPrintJobName);
    try {
        // Awaited inside the try block, so that a failure after the suspension is converted too.
        co_return co_await printing->printPdf(pdf, job);
    } catch (const std::exception& e) {
        throw DocumentOutputError(e.what());
    }
}

QCoro::Task<QString> savePdf(QByteArray pdf, QString fileName) {
    auto printing = engine::PluginRegistry::current().find<plugins::Printing>();
    if (!printing) throw DocumentOutputError("Saving is not available");
    const QString name = safeFileName(fileName);
    QString saved;
    try {
        saved = co_await printing->sharePdf(pdf, name);
    } catch (const std::exception& e) {
        throw DocumentOutputError(e.what());
    }
    // An empty path means failure even though nothing was thrown.
    if (saved.isEmpty()) throw DocumentOutputError("The PDF could not be saved");
    co_return saved;
}

QString savedText(const QString& path) { return QStringLiteral("Saved as ") + QDir::toNativeSeparators(path); }

void sharePdf(const QByteArray& pdf, const QString& fileName) {
    auto share = engine::PluginRegistry::current().find<plugins::Share>();
    if (!share) throw DocumentOutputError("Sharing is not available");
    if (!share->shareData(pdf, safeFileName(fileName), QStringLiteral("application/pdf")))
        throw DocumentOutputError("The PDF could not be shared");
}

} // namespace documents
