/*
 * Finds pending invoices or sales returns by type, number, date, warehouse and customer, then
 * posts or annuls the chosen ones. The base screen is fed through overrides: leerPendientes turns
 * the boxes into a search, the two cell methods lay out its rows, and actualizarDocumento or
 * rechazarDocumentos does the work. The exit handlers fill in descriptions beside the codes and
 * warn about a type that does not fit the menu mode. Posting commits one document at a time, while
 * annulling commits the whole list at once.
 */
#include "invoicing/screens/uproactualizacionfacdev.h"

#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/screens/busquedasedit.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/documents/procesos.h"
#include "core/textos.h"
#include "invoicing/anulacionventas.h"
#include "invoicing/posteodevolucion.h"
#include "invoicing/posteofactura.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

namespace {

// Gives the kind of a document type in capitals and without blanks, ready to compare with "FT" or
// "DV". An unknown type gives an empty text, which matches neither.
QString tipoDocumento(const QString& tdo)
{
    db::Row fila;
    if (BuscarTipoDocumentoEdit(tdo, &fila).isEmpty() || fila.isEmpty()) return {};
    return fila.str("tdo_tipo").trimmed().toUpper();
}

}  // namespace

// The mode is read here for the title: "F" means invoices and any other value means returns.
TFproActualizacionFacDev::TFproActualizacionFacDev(QWidget* parent)
    : TFproActualizacionBase("FproActualizacionFacDev",
                             gs_modo_fac_dev == "F" ? "Actualización de Factura(s)"
                                                    : "Actualización de Devolucion(es)",
                             "FproActualizacionFacDev", parent)
{
    ui::Fields& f = criterio();
    edittdo_codigo = f.edit("Tipo Documento", "edittdo_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editDocumento = f.beside("editDocumento", {.readOnly = true, .width = 250});
    editfad_codigod = f.edit("Desde Número", "editfad_codigod", {.width = 100});
    editfad_codigoh = f.edit("Hasta Número", "editfad_codigoh", {.width = 100});
    editFAD_Fechad = f.date("Desde Fecha", "editFAD_Fechad", {.width = 100});
    editFAD_fechah = f.date("Hasta Fecha", "editFAD_fechah", {.width = 100});
    editalm_codigo = f.edit("Almacén", "editalm_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editAlmacen = f.beside("editAlmacen", {.readOnly = true, .width = 250});
    editclt_codigo =
        f.edit("Cliente", "editclt_codigo", {.lookup = true, .upper = true, .width = 100});
    editCliente = f.beside("editCliente", {.readOnly = true, .width = 250});
    editcan_codigo = f.edit("Concepto", "editcan_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editcan_descripcion = f.beside("editcan_descripcion", {.readOnly = true, .width = 250});
    // The headings fix the column order of both grids. celdasDocumento must return its six values
    // and celdasDetalle its eight in this same order, or they land under the wrong titles.
    terminarDiseno({"Tipo", "Número", "Fecha", "Cliente", "Nombre Cliente", "Monto Neto"},
                   {"Tipo Doc", "Número", "Artículo", "Descripción del Artículo", "Cantidad",
                    "Costo U", "Importe", "Debajo precio mínimo"});
    ui::onExit(edittdo_codigo, [this] { edittdo_codigoExit(); });
    ui::onExit(editalm_codigo, [this] { editalm_codigoExit(); });
    ui::onExit(editclt_codigo, [this] { editclt_codigoExit(); });
    ui::onExit(editfad_codigod, [this] { editfad_codigodExit(); });
    ui::onExit(editcan_codigo, [this] { editcan_codigoExit(); });
    // The %1 in the last text is the place for the error's own message and must stay in it.
    textosActualizacion = {"Desea Actualizar el(los) documento(s) ?", "Está seguro(a) de Actualizar ?",
                           "El proceso ha concluido satisfactoriamente.", true,
                           "Ha ocurrido un error desconocido con la transaccion: %1 Por favor revise "
                           "los datos y trate de nuevo."};
    // Only the two questions are replaced; the other rejection texts keep what the base screen
    // set.
    textosRechazo.desea = "Desea Rechazar el(los) documento(s) ?";
    textosRechazo.seguro = "Está seguro(a) de Rechazar ?";
}

// Invoice and return posting reads no cost method: nothing to check before the questions.
QString TFproActualizacionFacDev::verificarActualizacion()
{
    return {};
}

// Returns the reason that stops an annulment, or an empty text to let it go on. rechazarDocumentos
// uses the same text for its own check.
QString TFproActualizacionFacDev::verificarRechazo()
{
    if (editcan_codigo->text().trimmed().isEmpty())
        return QStringLiteral("Debe especificar un concepto de anulación.");
    return {};
}

bool TFproActualizacionFacDev::esFactura() const
{
    return tipoDocumento(edittdo_codigo->text()) == "FT";
}

// The mode only warns: the kind of the type typed decides what is searched.
void TFproActualizacionFacDev::edittdo_codigoExit()
{
    const QString tdo = edittdo_codigo->text().trimmed();
    if (tdo.isEmpty()) return;
    db::Row fila;
    // The description is written even when the type is not found, so the name of an earlier type
    // does not stay beside a new code.
    editDocumento->setText(BuscarTipoDocumentoEdit(tdo, &fila));
    const QString tipo = fila.isEmpty() ? QString() : fila.str("tdo_tipo").trimmed().toUpper();
    // An unknown type has an empty kind and ends here too. This message leaves the focus alone,
    // while the two below send it back to the type box; in all three cases the typed code stays.
    if (tipo != "FT" && tipo != "DV") {
        ui::informar("Este documento debe ser de tipo Factura o Devolución");
    } else if (tipo == "FT" && gs_modo_fac_dev == "D") {
        ui::informar("Este documento debe ser tipo Devolucion.");
        edittdo_codigo->setFocus();
    } else if (tipo == "DV" && gs_modo_fac_dev == "F") {
        ui::informar("Este documento debe ser tipo Factura.");
        edittdo_codigo->setFocus();
    }
}

void TFproActualizacionFacDev::editalm_codigoExit()
{
    // Emptied before the lookup, so that erasing the code also removes the old name.
    editAlmacen->clear();
    if (editalm_codigo->text().trimmed().isEmpty()) return;
    editAlmacen->setText(BuscarAlmacenEdit(editalm_codigo, true));
}

void TFproActualizacionFacDev::editclt_codigoExit()
{
    editCliente->clear();
    if (editclt_codigo->text().trimmed().isEmpty()) return;
    editCliente->setText(BuscarCliente(editclt_codigo->text().trimmed()));
}

void TFproActualizacionFacDev::editfad_codigodExit()
{
    // Leaving the first number as 120 with the last one blank gives the range 120 to 120, a single
    // document. A last number already typed is not overwritten.
    if (!editfad_codigod->text().trimmed().isEmpty() && editfad_codigoh->text().trimmed().isEmpty())
        editfad_codigoh->setText(editfad_codigod->text().trimmed());
}

void TFproActualizacionFacDev::editcan_codigoExit()
{
    editcan_descripcion->clear();
    const QString can = editcan_codigo->text().trimmed();
    if (can.isEmpty()) return;
    // The lookup leaves the description in the global gs_texto_buscar, so it has to be copied
    // before another search replaces it.
    if (BuscarEnTabla("concepto_anulacion", "can_codigo", "can_descripcion", can, false)) {
        editcan_descripcion->setText(gs_texto_buscar);
        return;
    }
    // Unlike the type box, a wrong code is erased here. The annulment check then finds the box
    // blank and refuses, instead of accepting a concept that does not exist.
    editcan_codigo->clear();
    ui::informar("Código no encontrado.");
    editcan_codigo->setFocus();
}

QList<db::Row> TFproActualizacionFacDev::leerPendientes()
{
    if (edittdo_codigo->text().trimmed().isEmpty())
        throw db::Error("Debe especificar un tipo de documento.");
    // Repeats the exit check because the search can start without the box having lost the focus.
    // It only warns, and the search goes on with the type as typed.
    edittdo_codigoExit();
    CriterioFacDev k;
    k.tdo_codigo = edittdo_codigo->text().trimmed();
    k.facturas = esFactura();
    // A blank box, or one that is not a whole number, becomes 0 in the criteria.
    k.desde = editfad_codigod->text().trimmed().toLongLong();
    k.hasta = editfad_codigoh->text().trimmed().toLongLong();
    // A blank date is not converted, so the criteria keep their own default for that end of the
    // range.
    if (!editFAD_Fechad->text().trimmed().isEmpty())
        k.fechaDesde = FechaDeTexto(editFAD_Fechad->text().trimmed());
    if (!editFAD_fechah->text().trimmed().isEmpty())
        k.fechaHasta = FechaDeTexto(editFAD_fechah->text().trimmed());
    k.alm_codigo = editalm_codigo->text();
    k.clt_codigo = editclt_codigo->text();
    return BuscarFacDevPendientes(Conexion(), k);
}

QStringList TFproActualizacionFacDev::celdasDocumento(const db::Row& r)
{
    return {r.str("tdo_codigo").trimmed(),
            QString::number(r.integer("fad_codigo")),
            r.date("fad_fecha").toString("dd/MM/yyyy"),
            r.str("clt_codigo").trimmed(),
            r.str("clt_nombre"),
            FormatearNumero(r.dbl("fad_neto"), "#,0.00")};
}

QStringList TFproActualizacionFacDev::celdasDetalle(const db::Row& r)
{
    return {r.str("tdo_codigo").trimmed(),
            QString::number(r.integer("fad_codigo")),
            r.str("art_codigo").trimmed(),
            r.str("art_descripcion"),
            num::formatearCantidad(r.dbl("dfd_cantidad")),
            FormatearNumero(r.dbl("dfd_precio"), "#,0.00"),
            FormatearNumero(r.dbl("dfd_neto"), "#,0.00"),
            r.str("dfa_debajo_precio_minimo").trimmed()};
}

// Each document in a transaction of its own: those posted before a failure stay posted.
bool TFproActualizacionFacDev::actualizarDocumento(const QString& tdo, qint64 numero, QString*)
{
    db::Connection& c = Conexion();
    db::Transaction t(c);
    // The kind is looked up again from the document's own type, not from the search box, which may
    // have changed since the search.
    if (tipoDocumento(tdo) == "FT") {
        const QString n = QString::number(numero);
        // An invoice must not enter receivables or inventory twice, so both are searched before
        // anything is posted. Finding it in either one stops this document.
        if (ExisteTransaccionCxc(gs_cia_codigo, gs_loc_codigo, tdo, n))
            throw RechazoProceso("No puede continuar porque esta factura ya existe en CXC");
        if (ExisteTransaccionInv(gs_cia_codigo, gs_loc_codigo, tdo, n))
            throw RechazoProceso("No puede continuar porque esta factura ya existe en INV");
        ActualizarFactura(c, tdo, numero);
    } else {
        ActualizarDevolucionVenta(c, tdo, numero);
    }
    // The log entry belongs to the same transaction, so a document is not recorded as posted
    // unless its posting is kept.
    RegistrarProcesoEjecutado(c, "actualizacion", tdo, QString::number(numero), QString(), false);
    t.commit();
    return true;
}

// All documents of one annulment together, or none.
void TFproActualizacionFacDev::rechazarDocumentos(const QList<QPair<QString, qint64>>& documentos)
{
    const QString concepto = editcan_codigo->text().trimmed();
    // Checked again here, before the transaction starts, so that no annulment is recorded without
    // its concept.
    if (concepto.isEmpty()) throw db::Error(verificarRechazo());
    db::Connection& c = Conexion();
    db::Transaction t(c);
    // Taken once before the loop, so all documents of the list carry the same annulment date even
    // if midnight passes meanwhile.
    const QDate hoy = QDate::currentDate();
    for (const auto& [tdo, numero] : documentos) {
        // If the third of five documents fails, the exception skips the commit and the first two
        // are not annulled either.
        AnularDocumentoVenta(c, tdo, numero, concepto, hoy);
        RegistrarProcesoEjecutado(c, "anulacion", tdo, QString::number(numero), QString(), false);
    }
    t.commit();
}
