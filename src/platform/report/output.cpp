// Where a generated report goes: PDF files and the system's printers.
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/report/document.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"

namespace report {

namespace {
PrinterChooser& chooser()
{
    static PrinterChooser c;
    return c;
}
}  // namespace

void setPrinterChooser(PrinterChooser c)
{
    chooser() = std::move(c);
}

void Report::exportPdf(const QString& path)
{
    const Document d = generate(Device::Pdf);
    d.writePdf(path);
    notifyPrinted(Device::Pdf);
}

bool Report::printTo(QPrinter& printer)
{
    // "Print to file" in the dialog writes a PDF: that is no printer, and handlers see it so.
    return printOn(
        printer, printer.outputFormat() == QPrinter::NativeFormat ? Device::Printer : Device::Pdf);
}

bool Report::printOn(QPrinter& printer, Device device)
{
    if (!printer.isValid()) return false;
    // Copies are sent page by page, so they come out whole whatever the driver does with them.
    const int copies = printer.copyCount() > 1 ? printer.copyCount() : copies_;
    printer.setCopyCount(1);
    printer.setFullPage(true);
    printer.setPageLayout(
        pageLayoutFor(QSizeF(page_.paperWidth, page_.paperHeight), page_.landscape));
    printer.setDocName(documentName());
    const Document d = generate(device);
    if (!d.paintAll(printer, copies)) return false;
    notifyPrinted(device);
    return device == Device::Printer;
}

bool Report::printToPrinter(QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!printerName_.isEmpty()) printer.setPrinterName(printerName_);
    printer.setFullPage(true);
    printer.setPageLayout(
        pageLayoutFor(QSizeF(page_.paperWidth, page_.paperHeight), page_.landscape));
    printer.setCopyCount(copies_);
    printer.setDocName(documentName());
    if (chooser()) {
        // The chooser stands for the user at a real printer, whatever output it sets up.
        if (!chooser()(printer, parent)) return false;
        return printOn(printer, Device::Printer);
    }
    if (showPrintDialog_) {
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted) return false;
    }
    return printTo(printer);
}

bool Report::print(QWidget* parent)
{
    return Preview::run(*this, previewMaximized_, parent);
}

}  // namespace report
