/*
 * Shows a generated report in a window, and prints, exports or mails it from there. The
 * constructor generates the report for the screen into a spool, and refresh() reads back the
 * current page and renders it at the resolution zoomDpi() works out. Navigation, zoom changes and
 * resizes all end in refresh(), so it is the one place that keeps the label, buttons and image in
 * step. PDF export and mail paint the spooled pages again, while printing goes back to the report
 * and generates it anew. Open windows are kept in a shared list so that closeFor() can find them
 * by report.
 */
#include "platform/report/preview.h"

#include "platform/report/correo.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPdfWriter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/report/spool.h"
#include "platform/ui/messages.h"

namespace report {

namespace {

// One list for the whole process, filled by the constructor and pruned by the destructor. The
// guarded pointers turn null when a window is destroyed, so readers check an entry before using
// it.
QList<QPointer<Preview>>& openPreviews()
{
    static QList<QPointer<Preview>> list;
    return list;
}

// The theme icon is tried first, with the style's standard icon as fallback where the theme lacks
// it. Without a theme name the standard icon is used directly.
QToolButton* button(QWidget* parent, const char* name, const QString& text, const QString& tip,
                    QStyle::StandardPixmap icon, const char* theme = nullptr)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(tip);
    b->setIcon(
        theme ? QIcon::fromTheme(QString::fromLatin1(theme), parent->style()->standardIcon(icon))
              : parent->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    return b;
}

// The constructor calls this from its initialiser list, so a generation that throws leaves no
// window built and no entry in the list of open previews. The spool is freed on the way out.
std::unique_ptr<SpoolSink> spooled(Report& report)
{
    auto pages = std::make_unique<SpoolSink>();
    report.generate(Device::Screen, *pages);
    return pages;
}

// Zoom choices: negative values fit the window.
constexpr double kFitWidth = -1;
// Both share the combo's item data with positive scale factors (1.25 for 125%), so the sign alone
// tells a fitted zoom from a fixed one.
constexpr double kFitPage = -2;

}  // namespace

Preview::Preview(Report& report, QWidget* parent)
    : QDialog(parent), report_(&report), pages_(spooled(report))
{
    setObjectName(QStringLiteral("VistaPrevia"));
    setWindowTitle(QStringLiteral("Vista previa - ") + report.documentName());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // run() keeps the preview on the stack, and Qt deleting it on close would free memory it does
    // not own.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The widgets must exist before refresh() below, which writes to the label, the buttons and
    // the canvas.
    build();
    openPreviews().append(this);
    // A preview outlives nothing: it closes with the report it shows.
    connect(&report, &QObject::destroyed, this, &QDialog::reject);
    resize(900, 700);
    refresh();
}

// The object is still alive as a QObject here, so a guarded pointer to it still matches its entry.
// The second pass drops entries whose window is already gone.
Preview::~Preview()
{
    openPreviews().removeAll(QPointer<Preview>(this));
    openPreviews().removeAll(QPointer<Preview>());
}

int Preview::pageCount() const
{
    return pages_->count;
}

// Blocks in exec() and ignores the dialog's result: the answer is printed_, so closing the window
// by any route after a successful print still gives true. That holds even if an after-print
// handler calls closeFor(), because exec() returns only once printReport() has finished and set
// the flag.
bool Preview::run(Report& report, bool maximized, QWidget* parent)
{
    Preview p(report, parent);
    p.setWindowModality(Qt::ApplicationModal);
    if (maximized) {
        // The whole screen also where no window manager honours the maximised state.
        if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
            p.setGeometry(screen->availableGeometry());
        p.setWindowState(p.windowState() | Qt::WindowMaximized);
    }
    p.exec();
    return p.printed_;
}

bool Preview::showMaximized(Report& report, QWidget* parent)
{
    return run(report, true, parent);
}

// accept() hides the window and ends its event loop but does not destroy it, so the list does not
// change under the loop.
void Preview::closeFor(const Report& report)
{
    for (const QPointer<Preview>& p : openPreviews())
        if (p && p->report_ == &report) p->accept();
}

// Creation order matters: eventFilter() reads both scroll_ and zoom_, so both are set before the
// filter goes on the viewport.
void Preview::build()
{
    auto* bar = new QWidget(this);
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(4, 2, 4, 2);
    auto* print = button(this, "btnImprimir", QStringLiteral("Imprimir"),
                         QStringLiteral("Imprimir el reporte"), QStyle::SP_DialogSaveButton,
                         "document-print");
    auto* pdf = button(this, "btnPdf", QStringLiteral("PDF"), QStringLiteral("Guardar como PDF"),
                       QStyle::SP_DriveFDIcon, "document-save-as");
    auto* correo = button(this, "btnCorreo", QStringLiteral("Correo"),
                          QStringLiteral("Enviar por correo"), QStyle::SP_ArrowRight, "mail-send");
    first_ = button(this, "btnPrimera", QString(), QStringLiteral("Primera página"),
                    QStyle::SP_MediaSkipBackward);
    prev_ = button(this, "btnAnterior", QString(), QStringLiteral("Página anterior"),
                   QStyle::SP_MediaSeekBackward);
    next_ = button(this, "btnSiguiente", QString(), QStringLiteral("Página siguiente"),
                   QStyle::SP_MediaSeekForward);
    last_ = button(this, "btnUltima", QString(), QStringLiteral("Última página"),
                   QStyle::SP_MediaSkipForward);
    auto* close = button(this, "btnCerrar", QStringLiteral("Cerrar"), QStringLiteral("Cerrar"),
                         QStyle::SP_DialogCloseButton);
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("lblPagina"));
    zoom_ = new QComboBox(this);
    zoom_->setObjectName(QStringLiteral("cbZoom"));
    zoom_->addItem(QStringLiteral("Ancho de página"), kFitWidth);
    zoom_->addItem(QStringLiteral("Página completa"), kFitPage);
    // The data is the factor on the screen's resolution: 150 is stored as 1.5.
    for (int z : {50, 75, 100, 125, 150, 200}) zoom_->addItem(QString::number(z) + '%', z / 100.0);
    for (QWidget* w : std::initializer_list<QWidget*>{print, pdf, correo, first_, prev_, pageLabel_, next_,
                                                      last_, zoom_})
        h->addWidget(w);
    h->addStretch(1);
    h->addWidget(close);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("scrPagina"));
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    // Made without a parent because setWidget() hands it to the scroll area, which then owns it.
    canvas_ = new QLabel;
    canvas_->setObjectName(QStringLiteral("imgPagina"));
    scroll_->setWidget(canvas_);
    scroll_->viewport()->installEventFilter(this);
    scroll_->viewport()->installEventFilter(this);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(bar);
    v->addWidget(scroll_, 1);

    connect(print, &QToolButton::clicked, this, [this] { printReport(); });
    connect(pdf, &QToolButton::clicked, this, [this] { exportPdf(); });
    // The report as a PDF in the mail folder, handed to the mail client.
    connect(correo, &QToolButton::clicked, this, [this] {
        // Recipient and subject come from the report itself, so without it there is nothing to
        // address. The path is passed to exportPdf(), which therefore opens no file dialog, and
        // the mail client is called only if the file was written.
        if (!report_) return;
        const QString archivo = archivoCorreo(pages_->format.title);
        if (exportPdf(archivo))
            entregarCorreo(archivo, destinatarioCorreo(*report_), asuntoCorreo(*report_));
    });
    connect(first_, &QToolButton::clicked, this, [this] { firstPage(); });
    connect(prev_, &QToolButton::clicked, this, [this] { previousPage(); });
    connect(next_, &QToolButton::clicked, this, [this] { nextPage(); });
    connect(last_, &QToolButton::clicked, this, [this] { lastPage(); });
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    // Connected after the combo is filled: the first addItem() already moves the index to 0, and
    // refresh() would then run before the scroll area exists.
    connect(zoom_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
}

// A fixed zoom multiplies the screen's resolution: 96 dpi at 125% gives 120. A fitted zoom divides
// the viewport, less 24 pixels, by the page size in inches. For a page of 215.9 x 279.4 mm (8.5 x
// 11 in) in a viewport of 874 x 574, the width gives 850 / 8.5 = 100 dpi and the height 550 / 11 =
// 50, so fitting the whole page takes 50.
double Preview::zoomDpi() const
{
    const double screen = logicalDpiX() > 0 ? logicalDpiX() : 96;
    const double z = zoom_->currentData().toDouble();
    if (z > 0) return screen * z;
    const QSize view = scroll_->viewport()->size();
    const double widthIn = pages_->format.pageSize.width() / 25.4;
    const double heightIn = pages_->format.pageSize.height() / 25.4;
    double dpi = (view.width() - 24) / widthIn;
    if (z == kFitPage) dpi = std::min(dpi, (view.height() - 24) / heightIn);
    // A viewport smaller than the 24 pixel allowance gives a negative value, which is raised to
    // 20. The upper bound limits the size of the rendered image.
    return std::clamp(dpi, 20.0, 600.0);
}

// page_ is 0-based and the label 1-based. An empty report is handled apart, because clamping to an
// upper bound of -1 is not valid; it shows page 0 of 0 with navigation disabled.
void Preview::refresh()
{
    const int n = pageCount();
    page_ = n == 0 ? 0 : std::clamp(page_, 0, n - 1);
    pageLabel_->setText(QStringLiteral("Página ") + QString::number(n == 0 ? 0 : page_ + 1) +
                        QStringLiteral(" de ") + QString::number(n));
    first_->setEnabled(page_ > 0);
    prev_->setEnabled(page_ > 0);
    next_->setEnabled(page_ + 1 < n);
    last_->setEnabled(page_ + 1 < n);
    if (n == 0) {
        canvas_->clear();
        return;
    }
    QImage img;
    try {
        img = renderPage(pages_->spool.at(page_), page_, n, pages_->format.pageSize, zoomDpi());
    } catch (const Error& e) {
        canvas_->clear();
        ui::mostrarError(e.text());
        return;
    }
    canvas_->setPixmap(QPixmap::fromImage(img));
    // The scroll area does not resize its widget by itself, so the canvas takes the image's size
    // here and the scroll bars follow.
    canvas_->resize(img.size());
}

// Requests out of range are ignored, which lets nextPage() and its siblings pass their sum
// unchecked: on the last of 3 pages it asks for index 3 and nothing happens. In an empty report
// lastPage() asks for -1, also ignored.
void Preview::goToPage(int page)
{
    if (page < 0 || page >= pageCount() || page == page_) return;
    page_ = page;
    refresh();
    scroll_->verticalScrollBar()->setValue(0);
}

// False covers a cancelled dialog, a failed job and output that went to a PDF instead of a
// printer. printed_ is set only on success and is not cleared by a later failed attempt.
bool Preview::printReport()
{
    if (!report_) return false;
    try {
        if (!report_->printToPrinter(this)) return false;
    } catch (const Error& e) {
        ui::mostrarError(e.text());
        return false;
    } catch (const std::exception& e) {
        // A band handler's own failure (a database error while marking a document printed)
        // must not escape a button's slot.
        ui::mostrarError(QString::fromUtf8(e.what()));
        return false;
    }
    printed_ = true;
    return true;
}

// Paints the pages spooled for the screen, so the file matches what is shown and the report is not
// generated again. A path given by the caller is used as it stands; only a name from the dialog
// gets the suffix, "factura" becoming "factura.pdf".
bool Preview::exportPdf(const QString& path)
{
    QString file = path;
    if (file.isEmpty()) {
        file = QFileDialog::getSaveFileName(this, QStringLiteral("Guardar como PDF"),
                                            pages_->format.title + QStringLiteral(".pdf"),
                                            QStringLiteral("Archivos PDF (*.pdf)"));
        if (file.isEmpty()) return false;
        if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            file += QStringLiteral(".pdf");
    }
    try {
        PdfFile out(file, pages_->format);
        {
            // The inner block ends the painter's life before commit(), so nothing is still drawing
            // on the writer when the file is completed.
            PagePainter painter(out.writer());
            try {
                for (int i = 0; i < pageCount(); ++i)
                    painter.paint(pages_->spool.at(i), i, pageCount());
                painter.end();
            } catch (const DeviceFailed&) {
                // A failed device carries no text for the user, so the file's own write error is
                // thrown in its place.
                throw out.writeError();
            }
        }
        out.commit();
        // The file has left the screen as an export would: what follows a PDF output runs.
        if (report_) report_->notifyPrinted(Device::Pdf);
    } catch (const Error& e) {
        ui::mostrarError(e.text());
        return false;
    } catch (const std::exception& e) {
        // A band handler's own failure (a database error while marking a document printed)
        // must not escape a button's slot.
        ui::mostrarError(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// Home and End turn pages only with Ctrl. Other keys go on to QDialog, which is what keeps Escape
// closing the window.
void Preview::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
        case Qt::Key_PageDown:
            nextPage();
            return;
        case Qt::Key_PageUp:
            previousPage();
            return;
        case Qt::Key_Home:
            if (e->modifiers() & Qt::ControlModifier) {
                firstPage();
                return;
            }
            break;
        case Qt::Key_End:
            if (e->modifiers() & Qt::ControlModifier) {
                lastPage();
                return;
            }
            break;
        default:
            break;
    }
    QDialog::keyPressEvent(e);
}

bool Preview::eventFilter(QObject* watched, QEvent* e)
{
    // Fitted zooms follow the visible area of the page.
    if (watched == scroll_->viewport() && e->type() == QEvent::Resize &&
        zoom_->currentData().toDouble() < 0) {
        const int now = scroll_->viewport()->width();
        if (now != lastViewWidth_) {
            // Stored before refresh(), which resizes the canvas and may show or hide a scroll bar.
            // A resize event arriving from that with the same width then does not render again.
            lastViewWidth_ = now;
            refresh();
        }
    }
    return QDialog::eventFilter(watched, e);
}

}  // namespace report
