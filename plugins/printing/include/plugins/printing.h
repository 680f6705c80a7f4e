#pragma once
// Prints PDF documents through the system's print dialog and shares them under a file name.
#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace plugins {

class Printing {
public:
    static constexpr const char* kInterfaceName = "plugins.Printing";
    virtual ~Printing() = default;
    // Shows the print dialog for the document over the active window and prints it as
    // `jobName`; false when the user cancelled. Throws std::runtime_error when the chosen
    // printer could not print it.
    virtual QCoro::Task<bool> printPdf(QByteArray pdf, QString jobName) = 0;
    // Saves the document in the user's documents folder, inside its "Mondrel" folder, under
    // `fileName` (a bare name) or, when that is taken, under the first free "name (2).pdf",
    // "name (3).pdf", ...: nothing is overwritten. Then opens it with the desktop's program for
    // PDF files, where there is one (none is no failure). Gives the saved file's path, or an
    // empty text when it could not be saved.
    virtual QCoro::Task<QString> sharePdf(QByteArray pdf, QString fileName) = 0;
};

} // namespace plugins
