#include "support/pdf_tools.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <stdexcept>

namespace testsupport {

namespace {

// Runs `tool` on the PDF written to a temporary file; `{}` in args stands for the file.
QByteArray run(const QString& tool, QStringList args, const QByteArray& pdf, QTemporaryDir* keep = nullptr) {
    QTemporaryDir local;
    QTemporaryDir& dir = keep ? *keep : local;
    const QString path = dir.filePath(QStringLiteral("doc.pdf"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size()) throw std::runtime_error("cannot write the PDF");
    f.close();
    for (QString& a : args) a.replace(QStringLiteral("{}"), path);
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(tool, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        throw std::runtime_error((tool + " failed: " + QString::fromLocal8Bit(p.readAllStandardError())).toStdString());
    return p.readAllStandardOutput();
}

QString info(const QByteArray& pdf, int page) {
    return QString::fromUtf8(run(QStringLiteral("pdfinfo"),
                                 {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                  QString::number(page), QStringLiteral("{}")},
                                 pdf));
}

} // namespace

QString pdfText(const QByteArray& pdf) {
    return QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("{}"), QStringLiteral("-")}, pdf));
}

int pdfPageCount(const QByteArray& pdf) {
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info(pdf, 1));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QSizeF pdfPageSize(const QByteArray& pdf, int page) {
    const auto m = QRegularExpression(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info(pdf, page));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QList<PdfFont> pdfFonts(const QByteArray& pdf) {
    const QStringList lines = QString::fromUtf8(run(QStringLiteral("pdffonts"), {QStringLiteral("{}")}, pdf)).split('\n');
    QList<PdfFont> fonts;
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList cols = lines[i].simplified().split(' ');
        if (cols.size() < 5) continue;
        // name type [encoding words] emb sub uni object ID
        fonts << PdfFont{cols.first(), cols.size() >= 7 && cols[cols.size() - 5] == QLatin1String("yes")};
    }
    return fonts;
}

QList<QSize> pdfImageSizes(const QByteArray& pdf) {
    const QStringList lines =
        QString::fromUtf8(run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), QStringLiteral("{}")}, pdf)).split('\n');
    QList<QSize> sizes;
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList cols = lines[i].simplified().split(' ');
        if (cols.size() > 4 && cols[2] == QLatin1String("image")) sizes << QSize(cols[3].toInt(), cols[4].toInt());
    }
    return sizes;
}

QImage pdfPageImage(const QByteArray& pdf, int page, int dpi) {
    QTemporaryDir dir;
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page),
         QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"), QStringLiteral("{}"), QStringLiteral("page")},
        pdf, &dir);
    return QImage(dir.filePath(QStringLiteral("page.png")));
}

bool inOrder(const QString& haystack, const QStringList& texts, QString* missing) {
    qsizetype from = 0;
    for (const QString& t : texts) {
        const qsizetype at = haystack.indexOf(t, from);
        if (at < 0) {
            if (missing) *missing = t;
            return false;
        }
        from = at + t.size();
    }
    return true;
}

} // namespace testsupport
