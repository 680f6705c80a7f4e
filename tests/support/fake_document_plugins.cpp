/*
 * Print, save, share-data, connect and write calls first consult settings made by the test, then
 * either fail without recording or append what they were given to a list it can read.
 */
#include "support/fake_document_plugins.h"

#include <stdexcept>

namespace testsupport {

QCoro::Task<bool> FakePrinting::printPdf(QByteArray pdf, QString jobName) {
    // Thrown inside the coroutine, so it reaches the caller on co_await; it wins over cancelPrint.
    if (printFailure) throw std::runtime_error(printFailure->toStdString());
    if (cancelPrint) co_return false;
    printed << Job{pdf, jobName};
    co_return true;
}

QCoro::Task<QString> FakePrinting::sharePdf(QByteArray pdf, QString fileName) {
    if (failSave) co_return QString();
    saved << Job{pdf, fileName};
    co_return savedFolder + QLatin1Char('/') + fileName;
}

bool FakeShare::shareFiles(const QStringList& paths, const QString&) { return !fail && !paths.isEmpty(); }

bool FakeShare::shareData(const QByteArray& bytes, const QString& fileName, const QString& mimeType) {
    if (fail) return false;
    shared << Shared{bytes, fileName, mimeType};
    return true;
}

QCoro::Task<QList<plugins::BluetoothDevice>> FakeBluetoothTransport::pairedDevices() { co_return _s->paired; }

QCoro::Task<bool> FakeBluetoothTransport::connectTo(QString address) {
    // An unknown address leaves the earlier connectedTo in place, so later writes are still logged
    // under that one.
    if (!_s->reachable.contains(address)) co_return false;
    _s->connectedTo = address;
    _s->connections << address;
    co_return true;
}

QCoro::Task<bool> FakeBluetoothTransport::write(QByteArray bytes) {
    if (_s->failWrites) co_return false;
    _s->written.append({_s->connectedTo, bytes});
    co_return true;
}

} // namespace testsupport
