#pragma once
// Prints the pages of a PDF on a printer the caller has set up: each page drawn as a picture
// at the printer's resolution (at most 300 dpi), fitted into the printable area and centred.
// A printer that writes every page to a PDF file receives the document's own bytes instead,
// so that the file keeps its text.
#include <QByteArray>

class QPrinter;

namespace plugins {

// Honours the printer's page range and copy count. False when the bytes are no PDF or the
// printer cannot be painted on.
bool printPdfPages(const QByteArray& pdf, QPrinter& printer);

} // namespace plugins
