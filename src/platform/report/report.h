#pragma once

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/report/data.h"

class QPrinter;
class QWidget;

// Banded reports: a layout of bands (title, page header, column header, nested groups with
// their header and footer, detail, summary, page footer) holding elements placed in
// millimetres; generated over a Data set into pages, each handed to the preview, the printer or
// a PDF file as soon as it is laid out, so a report of any length needs the memory of a page or
// two. Layouts are declared in code with the builder below; the same model loads
// and saves a JSON form, so an installation can keep its own templates.
namespace report {

// The row heights of the listings, in millimetres: most print at the first, some at the second.
inline constexpr double kAltoFila = 4.5;
inline constexpr double kAltoFilaAmplia = 5;

class Document;
class PageSink;
class Report;

// A failure of the report engine (a picture that cannot be read, a bad template, a PDF that
// cannot be written); its text is what the user sees after the screen's own prefix.
class Error : public std::runtime_error {
  public:
    explicit Error(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

  private:
    QString text_;
};

// Where a generation goes; band handlers read it (an invoice is marked printed only when it
// goes to the printer, not when it is only previewed).
enum class Device { Screen, Printer, Pdf };

enum class BandKind {
    Title,
    PageHeader,
    ColumnHeader,
    GroupHeader,
    Detail,
    GroupFooter,
    Summary,
    PageFooter
};
// RichText lays out formatted text (the HTML subset QTextDocument reads: paragraphs with their
// alignment, bold, italics, underline, font sizes and colours); it wraps, stretches its band like
// a stretching memo, and a band it makes taller than what is left of the page continues on the
// next page between two of its lines.
enum class ElementKind {
    Label,
    Field,
    Memo,
    Calc,
    System,
    Line,
    Box,
    Image,
    Barcode,
    SubReport,
    RichText
};
enum class Align { Left, Center, Right, Justify };
enum class SystemValue { PageNumber, PageCount, PageOfPages, PrintDate, PrintTime, PrintDateTime };
enum class CalcKind { Sum, Count, Min, Max, Average };
enum class ResetOn { Report, Page, Group };
enum class Symbology { Code128, Ean13, Code39 };
enum class ImageFit { Stretch, Proportional, Natural };

// Where a band lands as it is placed on a page: the page number and, for a detail row, its
// place among that page's rows (1 for the first); other bands see the rows already on the page.
struct Placement {
    int page = 0;
    int row = 0;
};

struct Font {
    QString family = QStringLiteral("Arial");
    double size = 10;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const Font&) const = default;
};

// One printed item of a band. Positions and sizes are millimetres from the band's top-left
// corner (the left margin of the page). What it prints comes, by kind, from its text, a column
// of the report's data, or a value callback.
class Element {
  public:
    Element(ElementKind kind, const QString& name);
    ~Element();

    ElementKind kind() const { return kind_; }
    const QString& name() const { return name_; }

    Element& at(double x, double y);
    Element& size(double width, double height);
    double x() const { return x_; }
    double y() const { return y_; }
    double width() const { return w_; }
    double height() const { return h_; }

    Element& setVisible(bool visible);
    bool isVisible() const { return visible_; }
    // Decided when the band is placed, once its page is known (a row laid out at the foot of a
    // page may move to the next one): the element prints only where this answers true.
    Element& setPrintWhenPlaced(std::function<bool(const Placement&)> when);
    bool hasPlacementRule() const { return static_cast<bool>(placedWhen_); }
    bool printsWhenPlaced(const Placement& at) const { return !placedWhen_ || placedWhen_(at); }

    // Caption of a label, text of a memo without a field (the HTML of rich text), barcode data
    // without a field, and the template of a page number ("Pag.: %1", "%1 de %2": %1 the page, %2
    // the page count).
    Element& setText(const QString& text);
    const QString& text() const { return text_; }
    // Column of the report's data shown by a field, memo, barcode, image (a path or the bytes)
    // or summed by a calculation.
    Element& setField(const QString& column);
    const QString& field() const { return field_; }
    // Display format ("#,0.00", "dd/mm/yyyy").
    Element& setFormat(const QString& format);
    const QString& format() const { return format_; }
    // A value computed when the band prints, instead of the field.
    Element& setValue(std::function<QVariant()> value);
    bool hasValueCallback() const { return static_cast<bool>(value_); }

    Element& setFont(const QString& family, double points);
    Element& setFont(const Font& font);
    Element& bold(bool on = true);
    Element& italic(bool on = true);
    Element& underline(bool on = true);
    const Font& font() const { return font_; }
    Element& align(Align a);
    Element& alignRight() { return align(Align::Right); }
    Element& alignCenter() { return align(Align::Center); }
    Align alignment() const { return align_; }
    Element& setColor(const QColor& c);  // text, line and border colour
    Element& setFill(const QColor& c);   // background of boxes and texts
    QColor color() const { return color_; }
    QColor fill() const { return fill_; }
    // Width of lines and box borders in millimetres (boxes: 0 draws no border).
    Element& setPen(double mm);
    double pen() const { return pen_; }
    Element& setWordWrap(bool on);  // memos and rich text always wrap
    bool wordWrap() const
    {
        return wrap_ || kind_ == ElementKind::Memo || kind_ == ElementKind::RichText;
    }
    // Grows downward to hold all its lines, and the band with it.
    Element& setStretch(bool on);
    bool stretches() const { return stretch_; }

    // Pictures: a file, bytes, or the field (a path or bytes); empty prints nothing.
    Element& setImageFile(const QString& path);
    Element& setImageData(const QByteArray& bytes);
    Element& setFit(ImageFit fit);
    const QString& imageFile() const { return imageFile_; }
    const QByteArray& imageData() const { return imageData_; }
    ImageFit fit() const { return fit_; }

    // Barcodes: width of the narrowest bar in millimetres (0 fits the element's width) and
    // whether the text prints under the bars.
    Element& setSymbology(Symbology s);
    Element& setModule(double mm);
    Element& setShowText(bool on);
    Symbology symbology() const { return symbology_; }
    double module() const { return module_; }
    bool showText() const { return showText_; }

    // Calculations: what is summed or counted over the detail rows, and when it starts again
    // (the report, each page, or each group of the named group). A running value in the
    // detail band, a total in a footer.
    Element& setCalc(CalcKind kind, const QString& column = {});
    Element& setReset(ResetOn on, const QString& group = {});
    // Amount added per row, instead of the column.
    Element& setCalcValue(std::function<double()> value);
    CalcKind calcKind() const { return calc_; }
    ResetOn resetOn() const { return reset_; }
    const QString& resetGroup() const { return resetGroup_; }

    Element& setSystem(SystemValue v);
    SystemValue systemValue() const { return system_; }

    // The report a sub-report element prints inside its band, with its own data and bands.
    Report& subReport();
    const Report* subReportPtr() const { return sub_.get(); }

    // Used by the engine.
    QVariant computedValue() const { return value_ ? value_() : QVariant(); }
    double computedCalcValue() const { return calcValue_ ? calcValue_() : 0.0; }
    bool hasCalcValue() const { return static_cast<bool>(calcValue_); }

    QJsonObject toJson() const;
    static std::unique_ptr<Element> fromJson(const QJsonObject& o);
    void takeCallbacks(Element& from);

  private:
    ElementKind kind_;
    QString name_;
    double x_ = 0, y_ = 0, w_ = 0, h_ = 0;
    bool visible_ = true;
    QString text_, field_, format_;
    std::function<QVariant()> value_;
    Font font_;
    Align align_ = Align::Left;
    QColor color_ = Qt::black;
    QColor fill_ = Qt::transparent;
    double pen_ = 0.2;
    bool wrap_ = false, stretch_ = false;
    QString imageFile_;
    QByteArray imageData_;
    ImageFit fit_ = ImageFit::Proportional;
    Symbology symbology_ = Symbology::Code128;
    double module_ = 0;
    bool showText_ = true;
    CalcKind calc_ = CalcKind::Sum;
    ResetOn reset_ = ResetOn::Report;
    QString resetGroup_;
    std::function<double()> calcValue_;
    SystemValue system_ = SystemValue::PageNumber;
    std::unique_ptr<Report> sub_;
    std::function<bool(const Placement&)> placedWhen_;
};

class Band {
  public:
    Band(Report* owner, BandKind kind, const QString& name);
    ~Band();

    BandKind kind() const { return kind_; }
    const QString& name() const { return name_; }
    Band& setName(const QString& name);
    Band& setHeight(double mm);
    double height() const { return height_; }
    Band& setVisible(bool visible);
    bool isVisible() const { return visible_; }

    // Runs each time the band is about to print, with the report positioned on its row; it may
    // change texts, hide or show elements or the band itself.
    Band& onBeforePrint(std::function<void()> handler);
    void runBeforePrint() const
    {
        if (before_) before_();
    }

    Element& add(ElementKind kind, const QString& name = {});
    Element& label(const QString& text, const QString& name = {});
    Element& field(const QString& column, const QString& name = {});
    Element& memo(const QString& column, const QString& name = {});
    // Rich text from the HTML of a column (or set with setText/setValue), stretching.
    Element& richText(const QString& column, const QString& name = {});
    Element& calc(CalcKind kind, const QString& column, const QString& name = {});
    Element& system(SystemValue v, const QString& name = {});
    Element& line(double x1, double y1, double x2, double y2, const QString& name = {});
    Element& box(const QString& name = {});
    Element& image(const QString& name = {});
    Element& barcode(Symbology s, const QString& name = {});
    Element& subReport(const QString& name = {});

    Element* element(const QString& name) const;
    const std::vector<std::unique_ptr<Element>>& elements() const { return elements_; }

    QJsonObject toJson() const;
    void loadJson(const QJsonObject& o);
    void takeCallbacks(Band& from);

  private:
    Report* owner_;
    BandKind kind_;
    QString name_;
    double height_ = 0;
    bool visible_ = true;
    std::function<void()> before_;
    std::vector<std::unique_ptr<Element>> elements_;
};

// Rows with the same key (a column, or a callback) form a group with a header before them and a
// footer after them; groups nest in the order they are added.
class Group {
  public:
    Group(Report* owner, const QString& name, const QString& column);

    const QString& name() const { return name_; }
    const QString& column() const { return column_; }
    Group& setKey(std::function<QVariant()> key);
    QVariant key() const;

    Band& header() { return *header_; }
    Band& footer() { return *footer_; }
    const Band& header() const { return *header_; }
    const Band& footer() const { return *footer_; }

    // Each group after the first starts on a new page.
    Group& setNewPage(bool on);
    bool newPage() const { return newPage_; }
    // A group that would be cut by a page break moves whole to the next page when it fits there.
    Group& setKeepTogether(bool on);
    bool keepTogether() const { return keepTogether_; }
    // The header prints again at the top of each page the group continues on.
    Group& setReprintHeader(bool on);
    bool reprintHeader() const { return reprintHeader_; }

    QJsonObject toJson() const;

  private:
    friend class Report;
    Report* owner_;
    QString name_, column_;
    std::function<QVariant()> key_;
    std::unique_ptr<Band> header_, footer_;
    bool newPage_ = false, keepTogether_ = false, reprintHeader_ = false;
};

struct PageSetup {
    // The paper as it is fed (half letter is 215.9 wide and 139.7 high); landscape turns it.
    double paperWidth = 215.9;  // millimetres
    double paperHeight = 279.4;
    bool landscape = false;
    double left = 6.35, top = 6.35, right = 6.35, bottom = 6.35;

    PageSetup& letter();      // 215.9 x 279.4
    PageSetup& halfLetter();  // 215.9 x 139.7
    PageSetup& legal();       // 215.9 x 355.6
    PageSetup& setSize(double widthMm, double heightMm);
    PageSetup& setLandscape(bool on);
    bool isLandscape() const { return landscape; }
    PageSetup& setMargins(double l, double t, double r, double b);
    PageSetup& setMargins(double all) { return setMargins(all, all, all, all); }
    // The page as printed.
    double width() const { return landscape ? paperHeight : paperWidth; }
    double height() const { return landscape ? paperWidth : paperHeight; }
    double bodyWidth() const { return width() - left - right; }
};

class Report : public QObject {
    Q_OBJECT
  public:
    explicit Report(const QString& name = {}, QObject* parent = nullptr);
    ~Report() override;

    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    // Job title shown by the print spooler and the preview caption.
    void setDocumentName(const QString& title) { documentName_ = title; }
    QString documentName() const { return documentName_.isEmpty() ? name_ : documentName_; }

    PageSetup& page() { return page_; }
    const PageSetup& page() const { return page_; }

    // Bands, made on first use.
    Band& title();
    Band& pageHeader();
    Band& columnHeader();
    Band& detail();
    Band& summary();
    Band& pageFooter();
    Band* bandOfKind(BandKind kind) const;  // title, page and column bands, detail, summary

    Group& addGroup(const QString& name, const QString& column = {});
    Group* group(const QString& name) const;
    const std::vector<std::unique_ptr<Group>>& groups() const { return groups_; }

    Band* band(const QString& name) const;
    Element* element(const QString& name) const;  // null when absent
    Element& el(const QString& name) const;       // throws Error when absent
    std::vector<Band*> bands() const;             // in printing order

    // The rows. Without data the detail band prints once (a label, a check).
    void setData(const Data& data);
    void clearData();
    const Data& data() const { return data_; }
    bool hasData() const { return hasData_; }

    // Copies sent to the printer (the preview and PDF show one).
    void setCopies(int n) { copies_ = n < 1 ? 1 : n; }
    int copies() const { return copies_; }
    // Printing shows the print dialog first, unless turned off (then the chosen or default
    // printer is used directly).
    void setShowPrintDialog(bool on) { showPrintDialog_ = on; }
    bool showPrintDialog() const { return showPrintDialog_; }
    void setPrinterName(const QString& name) { printerName_ = name; }
    const QString& printerName() const { return printerName_; }
    void setPreviewMaximized(bool on) { previewMaximized_ = on; }
    bool previewMaximized() const { return previewMaximized_; }
    // Runs after a job went to a printer, or after a PDF was written.
    void onAfterPrint(std::function<void(Device)> handler) { afterPrint_ = std::move(handler); }

    // What band handlers read while the report generates.
    QVariant value(const QString& column) const;
    QString str(const QString& column) const;
    double dbl(const QString& column) const;
    int recordNumber() const { return row_; }  // 0-based row of the data, -1 before the first
    double variable(const QString& calcName) const;
    Device device() const { return device_; }
    int pageNumber() const { return page_no_; }
    bool isLastPage() const { return lastPage_; }
    // Time printed by the date and time elements: the start of the generation, unless fixed.
    QDateTime printDateTime() const;
    void setPrintDateTime(const QDateTime& when) { fixedPrintTime_ = when; }

    // Generates the pages for a device, all kept in memory (short reports, checks of what a
    // report prints).
    Document generate(Device device = Device::Screen);
    // Generates the pages for a device, handing each to the sink as soon as it is laid out.
    void generate(Device device, PageSink& sink);
    // Writes the report as a PDF file, page by page; throws Error. The file is replaced only
    // once the whole report is written.
    void exportPdf(const QString& path);
    // Prints on the given printer; true only when the job went to a printer (a printer set to
    // write a PDF file generates for Device::Pdf and answers false).
    bool printTo(QPrinter& printer);
    // Prints through the print dialog (or straight to the chosen printer when the dialog is
    // turned off); true only when the job went to a valid printer.
    bool printToPrinter(QWidget* parent = nullptr);
    // Opens the preview, from which the user prints; true when a job went to a printer.
    bool print(QWidget* parent = nullptr);

    QJsonObject toJson() const;
    // Replaces the layout by the JSON form; handlers attached by band and element name stay.
    void loadJson(const QJsonObject& o);
    void saveJsonFile(const QString& path) const;  // throws Error
    void loadJsonFile(const QString& path);        // throws Error
    // Loads "<folder>/<name>.json" when the installation keeps its own version of the layout.
    bool loadTemplate(const QString& folder);

  Q_SIGNALS:
    void printed();  // a job went to a printer

  private:
    friend class Generator;
    friend class Band;
    friend class Preview;  // its PDF save is a PDF output of the report
    Band& fixedBand(BandKind kind, const QString& name);
    void notifyPrinted(Device d);
    bool printOn(QPrinter& printer, Device device);

    QString name_, documentName_;
    PageSetup page_;
    std::vector<std::unique_ptr<Band>> fixed_;
    std::vector<std::unique_ptr<Group>> groups_;
    Data data_;
    bool hasData_ = false;
    int copies_ = 1;
    bool showPrintDialog_ = true;
    QString printerName_;
    bool previewMaximized_ = false;
    std::function<void(Device)> afterPrint_;

    // State while generating.
    int row_ = -1;
    Device device_ = Device::Screen;
    int page_no_ = 0;
    bool lastPage_ = false;
    QDateTime fixedPrintTime_, printTime_;
    QHash<QString, double> variables_;
};

// Replaces the step that asks the user for a printer (tests, batch runs): it gets the printer
// to set up and answers whether to print; what it accepts counts as a printer, even a PDF
// output it sets up in place of one. Without it the print dialog is shown.
using PrinterChooser = std::function<bool(QPrinter& printer, QWidget* parent)>;
void setPrinterChooser(PrinterChooser chooser);

}  // namespace report
