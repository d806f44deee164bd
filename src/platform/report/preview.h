#pragma once

#include <QDialog>
#include <QPointer>
#include <memory>

#include "platform/report/document.h"
#include "platform/report/report.h"

class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;

namespace report {

class SpoolSink;

// The preview window of a report: its pages on screen with page navigation and zoom, printing
// through the system's printers and export to PDF. The pages wait in a spool file and only the
// one shown is read back, so a long report takes no more memory than a short one. Printing
// generates the report again for the printer, so band handlers see Device::Printer.
class Preview : public QDialog {
    Q_OBJECT
  public:
    // Generates the report for the screen (throws Error as the generation does).
    explicit Preview(Report& report, QWidget* parent = nullptr);
    ~Preview() override;

    // Shows the preview as a modal window until the user closes it; true when the user sent the
    // report to a printer from it.
    static bool run(Report& report, bool maximized = false, QWidget* parent = nullptr);
    // The same, maximised: what MaximizarVistaPrevia asks for.
    static bool showMaximized(Report& report, QWidget* parent = nullptr);
    using QWidget::showMaximized;
    // Closes the preview open for that report, if any (a report that closes its preview once
    // it went to the printer).
    static void closeFor(const Report& report);

    int currentPage() const { return page_; }  // 0-based
    int pageCount() const;
    bool wasPrinted() const { return printed_; }

    void goToPage(int page);
    void firstPage() { goToPage(0); }
    void previousPage() { goToPage(page_ - 1); }
    void nextPage() { goToPage(page_ + 1); }
    void lastPage() { goToPage(pageCount() - 1); }
    // Prints through the print dialog; true when the job went to a printer.
    bool printReport();
    // Writes the pages shown as PDF; asks for the file when no path is given.
    bool exportPdf(const QString& path = {});

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void build();
    void refresh();
    double zoomDpi() const;

    QPointer<Report> report_;
    std::unique_ptr<SpoolSink> pages_;
    int page_ = 0;
    bool printed_ = false;
    int lastViewWidth_ = -1;
    QLabel* pageLabel_ = nullptr;
    QLabel* canvas_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QComboBox* zoom_ = nullptr;
    QToolButton* first_ = nullptr;
    QToolButton* prev_ = nullptr;
    QToolButton* next_ = nullptr;
    QToolButton* last_ = nullptr;
};

}  // namespace report
