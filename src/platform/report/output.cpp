// Where a generated report goes: PDF files and the system's printers.
#include <QFile>
#include <QPageLayout>
#include <QPdfWriter>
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
    PdfFile file(path, formatOf(*this));
    {
        DeviceWriter out(file.writer(), 1);
        try {
            generate(Device::Pdf, out);
        } catch (const DeviceFailed&) {
            throw file.writeError();
        }
    }
    file.commit();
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
    // A PDF file gets each page as soon as it is laid out. A printer gets nothing until the whole
    // report is laid out (spooled meanwhile): its job cannot be withdrawn once started, and a
    // failure half way must print nothing.
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    DeviceWriter out(printer, copies, !toFile);
    auto discard = [&] {
        const bool started = out.started();
        out.abandon();
        // A file left half written is no print.
        if (toFile && started) QFile::remove(printer.outputFileName());
    };
    try {
        generate(device, out);
    } catch (const DeviceFailed&) {
        discard();
        return false;
    } catch (...) {
        discard();
        throw;
    }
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
