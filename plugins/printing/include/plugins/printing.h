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
    // Shows the print dialog for the document and prints it as `jobName`; false when the user
    // cancelled. Throws std::runtime_error when the chosen printer could not print it.
    virtual QCoro::Task<bool> printPdf(QByteArray pdf, QString jobName) = 0;
    // Saves the document under `fileName` and hands it to the desktop; false when it could not
    // be saved. Throws std::runtime_error, naming the saved file, when no program opens it.
    virtual QCoro::Task<bool> sharePdf(QByteArray pdf, QString fileName) = 0;
};

} // namespace plugins
