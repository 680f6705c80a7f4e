#pragma once
// The previews of documents: the document as it prints, a print button and a menu with
// "Bluetooth Print", "Thermal Print", "Save PDF" and "Share". InvoicePreviewScreen shows
// documents with lines (with a language button for product names and the closing line);
// VoucherPreviewScreen shows receipts and payments. Each feature's preview is one of these
// with its texts and PDF routes.
//
// One action runs at a time (a second one meanwhile is ignored, see single_run.h); a failure
// shows a snack bar with its reason; a preview closed meanwhile is left alone.
#include "core/documents/document_canvas.h"
#include "core/documents/document_layouts.h"
#include "core/documents/document_views.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

class QMenu;
class QScrollArea;
class QToolButton;
struct AppLanguage;

namespace widgets {
class AppBar;
class SingleRun;
} // namespace widgets

namespace documents {

class PreviewScreen : public QWidget {
    Q_OBJECT
public:
    // The action values of the menu; the print button is "print".
    static inline const QString printAction = QStringLiteral("print");
    static inline const QString bluetoothAction = QStringLiteral("bluetooth");
    static inline const QString thermalAction = QStringLiteral("thermal");
    static inline const QString saveAction = QStringLiteral("save");
    static inline const QString shareAction = QStringLiteral("share");

    // The capture area: what the capture PDFs and the Bluetooth printing draw.
    QPointer<QWidget> previewKey() const;
    DocumentCanvas* canvas() const { return _canvas; }
    QToolButton* printButton() const { return _printButton; }
    QMenu* actionMenu() const { return _menu; }
    virtual QString fileName() const = 0;
    bool isBusy() const;

    // Runs one action; completes when it is done (at once when another one runs).
    QCoro::Task<void> runAction(QString value);
    // The PDF: A4 unless `thermal`, after the wait that lets the preview finish drawing.
    QCoro::Task<QByteArray> generatePdf(bool thermal);

    // The wait before a PDF is made (100 ms); tests shorten it.
    static void setPdfDelay(std::chrono::milliseconds delay);

protected:
    // `leading`, when given, stands in the bar before the print button (the screen takes it).
    PreviewScreen(const QString& title, QWidget* leading, QWidget* parent);
    QWidget* leadingButton() const { return _leading; }
    // The PDF of the document as it is shown now.
    virtual QCoro::Task<QByteArray> makePdf(bool thermal) = 0;
    widgets::AppBar* appBar() const { return _bar; }

private:
    // A press of the print button or a menu entry.
    void _press(const QString& value);
    // The action, its failure shown.
    QCoro::Task<void> _runShown(QString value);
    QCoro::Task<void> _run(QString value);

    widgets::AppBar* _bar;
    QWidget* _leading;
    QToolButton* _printButton;
    QToolButton* _menuButton;
    QMenu* _menu;
    QScrollArea* _scroll;
    DocumentCanvas* _canvas;
    widgets::SingleRun* _runs;
};

struct InvoicePreviewMember {
    QString title;       // app bar: "Preview Invoice", "Preview Return"
    QString heading;     // on the document: "SALE INVOICE"
    QString partyLabel;  // "Customer: " or "Supplier: "
    bool narrow = false;       // the document column is at most 400 wide
    bool estimate = false;     // closes with the estimate note instead of the thanks
    QString filePrefix;        // "sale_"
    // The text layouts, used when the language is "en"; without them every PDF is the capture.
    std::function<QByteArray(const InvoiceView&)> a4Pdf;
    std::function<QByteArray(const InvoiceView&)> rollPdf;
};

class InvoicePreviewScreen : public PreviewScreen {
    Q_OBJECT
public:
    InvoicePreviewScreen(InvoiceView document, InvoicePreviewMember member, QWidget* parent = nullptr);

    const InvoiceView& document() const { return _document; }
    QString selectedLanguage() const { return _language; }
    const QList<AppLanguage>& languages() const;
    QToolButton* languageButton() const { return _languageButton; }
    QString fileName() const override;
    // True once the language list and the stored language have been read (or failed).
    bool languagesLoaded() const { return _languagesLoaded; }

    // Makes `code` the document language here and for the whole program.
    QCoro::Task<void> chooseLanguage(QString code);

protected:
    QCoro::Task<QByteArray> makePdf(bool thermal) override;

private:
    QCoro::Task<void> _initLanguage();
    void _redraw();
    void _openLanguageMenu();

    InvoiceView _document;
    InvoicePreviewMember _member;
    QString _language = QStringLiteral("en");
    std::shared_ptr<QList<AppLanguage>> _languages;
    bool _languagesLoaded = false;
    QToolButton* _languageButton;
};

struct VoucherPreviewMember {
    QString title;  // app bar: "Receipt Preview"
    VoucherKind kind;
    QString fileWord;  // "receipt": file "receipt_<server id>.pdf", or "receipt_receipt.pdf"
};

class VoucherPreviewScreen : public PreviewScreen {
    Q_OBJECT
public:
    VoucherPreviewScreen(VoucherView voucher, VoucherPreviewMember member, QWidget* parent = nullptr);
    const VoucherView& voucher() const { return _voucher; }
    QString fileName() const override;

protected:
    QCoro::Task<QByteArray> makePdf(bool thermal) override;

private:
    VoucherView _voucher;
    VoucherPreviewMember _member;
};

} // namespace documents
