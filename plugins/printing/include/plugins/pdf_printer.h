#pragma once
// Prints the pages of a PDF on a printer the caller has set up: each page drawn as a picture
// at the printer's resolution (at most 300 dpi), fitted into the printable area and centred.
#include <QByteArray>

class QPrinter;

namespace plugins {

// Honours the printer's page range and copy count. False when the bytes are no PDF or the
// printer cannot be painted on.
bool printPdfPages(const QByteArray& pdf, QPrinter& printer);

} // namespace plugins
