#pragma once
// Hands finished PDFs to the printing and sharing plug-ins: the system's print dialog,
// saving under a file name, and the desktop's share hand-over of one file held in memory.
// Each throws DocumentOutputError with a text for the user when it fails; a print dialog the
// user cancels is no failure.
#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <stdexcept>

namespace documents {

class DocumentOutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The print job's name.
inline constexpr const char* kPrintJobName = "Document";

// `prefix` + `number` + ".pdf", with every character a file name cannot hold (/ \ : * ? " < > |
// and control characters) replaced by "_"; an empty number gives "-". Free text (a typed return
// number, a server's number) thus never chooses a folder or breaks the name.
QString documentFileName(const QString& prefix, const QString& number);
QString safeFileName(const QString& name);

// Completes with false when the user cancelled the dialog.
QCoro::Task<bool> printPdf(QByteArray pdf);
// Saves into the user's documents folder (its "Mondrel" folder, never over another file) and
// opens the file where a program for PDF files exists; gives the saved file's path.
QCoro::Task<QString> savePdf(QByteArray pdf, QString fileName);
// What the user is told once a PDF is saved: "Saved as " and the path.
QString savedText(const QString& path);
void sharePdf(const QByteArray& pdf, const QString& fileName);

} // namespace documents
