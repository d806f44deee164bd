/*
 * Finds the delivery notes of an invoice, or one note by its number, and prints them, asking for
 * authorisation first when the first note found is already printed. FormActivate picks up a
 * document left in the gs_tdo_codigo_doc and gi_numero_doc globals and, when both are filled, runs
 * the same btnBuscarClick that the Buscar button runs. The search reads the notes, settles the
 * reprint question and prints with a callback that records each note as printed in the database.
 */
#include "invoicing/screens/uproimprimirconduces.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/screens/busquedasedit.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/textos.h"
#include "core/screens/uformas.h"
#include "core/screens/uframesolicitudreimpresion.h"
#include "invoicing/conduces_generacion.h"
#include "invoicing/reports/conduces_reporte.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

TFproImprimirConduces::TFproImprimirConduces(QWidget* parent)
    : ui::ChildWindow("FproImprimirConduces", parent)
{
    // Trimmed and compared in upper case, so " Ferreteria " counts too. The result changes just
    // the title and one label; the window and field names stay the same for both kinds of company.
    const bool ferreteria = gs_cia_tipo_empresa.trimmed().toUpper() == "FERRETERIA";
    setWindowTitle(ferreteria ? "Impresión de Retiros" : "Impresión de Conduces");
    auto* datos = new QWidget(this);
    ui::Fields f(datos);
    edittdo_codigo =
        f.edit("Tipo Factura", "edittdo_codigo", {.lookup = true, .upper = true, .width = 60});
    edittdo_descripcion = f.beside("edittdo_descripcion", {.readOnly = true});
    editfad_codigod = f.edit("Número Factura", "editfad_codigod", {.width = 100});
    editcon_numero =
        f.edit(ferreteria ? "Número Retiro" : "Número Conduce", "editcon_numero", {.width = 100});
    btnBuscar = f.button("Buscar", "btnBuscar");
    btnLimpiar = new QPushButton("Limpiar", datos);
    btnLimpiar->setObjectName("btnLimpiar");
    f.add(btnLimpiar);
    f.stretch();

    frameSolicitud = new TFrameSolicitudReImpresion(this);
    frameSolicitud->hide();
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(datos);
    // The stretch of 1 gives the spare height to the request frame, which stays hidden until a
    // reprint needs it.
    todo->addWidget(frameSolicitud, 1);
    resize(520, 260);

    ui::onExit(edittdo_codigo, [this] { edittdo_codigoExit(); });
    connect(btnBuscar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnBuscarClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
    // Sending a reprint request ends the visit here.
    connect(frameSolicitud, &TFrameSolicitudReImpresion::enviada, this, [this] { close(); });
    connect(this, &ui::ChildWindow::activated, this,
            [this] { ui::guarded([this] { FormActivate(); }); });
}

TFproImprimirConduces::~TFproImprimirConduces()
{
    // This body runs before the base destructor deletes the child widgets, so the handlers are cut
    // off while the fields they use still exist.
    disconnectHandlers();
}

void TFproImprimirConduces::FormActivate()
{
    // The globals are copied and then cleared before anything else, so a later activation does not
    // load and print the same document again. A type without a number fills in the type and its
    // description but starts no search; a number without a type is shown in its field and nothing
    // more.
    const QString tdo = gs_tdo_codigo_doc.trimmed().toUpper();
    const qint64 numero = gi_numero_doc;
    gs_tdo_codigo_doc.clear();
    gi_numero_doc = 0;
    if (!tdo.isEmpty()) edittdo_codigo->setText(tdo);
    if (numero > 0) editfad_codigod->setText(QString::number(numero));
    if (tdo.isEmpty()) return;
    edittdo_descripcion->setText(BuscarTipoDocumentoEdit(edittdo_codigo));
    if (numero > 0) btnBuscarClick();
}

void TFproImprimirConduces::edittdo_codigoExit()
{
    // A blank code clears the description without a lookup, so the name of an earlier type does
    // not linger.
    edittdo_descripcion->setText(edittdo_codigo->text().trimmed().isEmpty()
                                     ? QString()
                                     : BuscarTipoDocumentoEdit(edittdo_codigo));
}

void TFproImprimirConduces::btnBuscarClick()
{
    CriterioImpresionConduces k;
    k.tdoFactura = edittdo_codigo->text().trimmed();
    k.fac = static_cast<qint64>(ConvertirTextoANumero(editfad_codigod->text()));
    k.con_numero = static_cast<qint64>(ConvertirTextoANumero(editcon_numero->text()));
    db::Connection& c = fdatamodulo->principal();
    const QList<db::Row> filas = LeerConducesParaImprimir(c, k);
    const db::Row& p = filas.first();

    // Only the first note decides whether this is a reprint.
    const bool reimpresion = p.flag("con_ind_impreso");
    if (reimpresion) {
        // The request is filled from the first note: its type, number and date, then the invoice
        // as one text such as "FT - 1520 D/F: 03/02/2024".
        frameSolicitud->Preparar(p.str("tdo_codigo").trimmed(), p.str("tdo_descripcion").trimmed(),
                                 p.integer("con_numero"), p.date("con_fecha").toString("dd/MM/yyyy"),
                                 p.str("tdo_codigo_factura").trimmed() + " - " +
                                     QString::number(p.integer("fac_numero")) + " D/F: " +
                                     p.date("fac_fecha").toString("dd/MM/yyyy"),
                                 QString());
        // Without permission the method ends before the hide below and before any report is
        // created. Sending the request then closes the window through the enviada signal.
        if (!frameSolicitud->PermiteReImpresion()) return;
    }
    frameSolicitud->hide();

    // The note becomes printed as soon as a page of it is produced.
    auto marcar = [&c](qint64 numero) {
        // A repeated call for a note that is already marked, as in a reprint, stops here and opens
        // no transaction. Otherwise each note is committed by itself, so notes marked earlier stay
        // marked if a later one fails.
        if (ConduceImpreso(c, numero)) return;
        db::Transaction t(c);
        MarcarConduceImpreso(c, numero);
        t.commit();
    };
    std::unique_ptr<report::Report> r = CrearReporteConduces(filas, marcar);
    try {
        r->print(this);
    } catch (const report::Error& e) {
        ui::mostrarError(e.text());
        // Leaving here skips the update below, so a print that failed does not touch the reprint
        // authorisation.
        return;
    }
    if (reimpresion) frameSolicitud->UpdateAutorizacionReImpresion();
}

void TFproImprimirConduces::btnLimpiarClick()
{
    LimpiarControles(this);
    frameSolicitud->hide();
    edittdo_codigo->setFocus();
}
