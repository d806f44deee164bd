/*
 * Finds pending physical counts by number, toma, date and warehouse, and posts or rejects them.
 * The base class supplies the criteria panel, the grids and the rejection texts; the methods here
 * read the criteria, turn rows into grid cells and call the count rules. Criteria errors and a
 * declined warning leave as db::Error, so the caller must catch it. Posting handles one count per
 * call, while rejection takes the whole selection at once.
 */
#include "inventory/uproactualizarinvfisico.h"

#include <QLineEdit>

#include "core/busquedasedit.h"
#include "core/datamodulo.h"
#include "core/parametros.h"
#include "core/textos.h"
#include "inventory/conteo_reglas.h"
#include "platform/db/error.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"

namespace {

db::Connection& conexion()
{
    // Turns a data module that does not exist yet into a db::Error, which callers handle like
    // other database failures, instead of a null dereference.
    if (!fdatamodulo) throw db::Error("La conexión a la base de datos no está abierta");
    return fdatamodulo->principal();
}

}  // namespace

TFProActualizarInvFisico::TFProActualizarInvFisico(QWidget* parent)
    : TFproActualizacionBase("FProActualizarInvFisico", "Actualizar Inventario Físico",
                             "FProActualizarInvFisico", parent)
{
    ui::Fields& f = criterio();
    editcon_codigo = f.edit("Número de Conteo", "editcon_codigo", {.width = 100});
    editcon_toma = f.edit("Toma", "editcon_toma", {.width = 40, .maxLength = 1});
    editcon_fecha = f.date("Fecha", "editcon_fecha", {.width = 100});
    editalm_codigo = f.edit("Almacén", "editalm_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editAlmacen = f.beside("editAlmacen", {.readOnly = true, .width = 250});
    // The titles are positional: celdasDocumento and celdasDetalle return their cells in these two
    // orders, so a column added or moved here must change there too.
    terminarDiseno({"Toma", "Conteo", "Fecha", "Almacén", "Descripción Almacén", "Tipo", "Sumar"},
                   {"Toma", "Código", "Artículo", "Descripción", "Cantidad"});
    ui::onExit(editalm_codigo, [this] { editalm_codigoExit(); });
    // Also positional: first question, second question, prefix of the error message and closing
    // message.
    textosRechazo = {"Desea RECHAZAR el o los conteos fisicos seleccionados ?",
                     "Está seguro(a) de RECHAZAR el o los conteos fisicos seleccionados ?",
                     "Proceso cancelado debido al siguiente mensaje: ",
                     "Proceso completado satisfactoriamente."};
}

void TFProActualizarInvFisico::editalm_codigoExit()
{
    editAlmacen->clear();
    if (editalm_codigo->text().trimmed().isEmpty()) return;
    editAlmacen->setText(BuscarAlmacenEdit(editalm_codigo, true));
}

QList<db::Row> TFProActualizarInvFisico::leerPendientes()
{
    CriterioConteos k;
    k.numero = editcon_codigo->text().trimmed().toLongLong();
    // toLongLong gives 0 for empty or non-numeric text, so this one test refuses those as well as
    // zero and negative numbers.
    if (k.numero <= 0) {
        editcon_codigo->setFocus();
        throw db::Error("Debe especificar un numero de conteo.");
    }
    k.toma = editcon_toma->text().trimmed().toInt();
    // The text is tested, not the number: an empty field also converts to 0, and a typed 0 must
    // still pass.
    if (editcon_toma->text().trimmed().isEmpty()) {
        editcon_toma->setFocus();
        throw db::Error("Debe especificar la toma física que desea actualizar.");
    }
    const QString fecha = editcon_fecha->text().trimmed();
    // An empty date is passed on as a null QDate, so unlike the count number and the toma it is
    // not required here.
    k.fecha = fecha.isEmpty() ? QDate() : FechaDeTexto(fecha);
    k.alm_codigo = editalm_codigo->text();
    return BuscarConteosPendientes(conexion(), k);
}

QStringList TFProActualizarInvFisico::celdasDocumento(const db::Row& r)
{
    return {QString::number(r.integer("con_toma")),
            QString::number(r.integer("con_codigo")),
            r.date("con_fecha").toString("dd/MM/yyyy"),
            r.str("alm_codigo"),
            r.str("alm_descripcion"),
            r.str("con_tipo"),
            r.str("con_sumar_existencia")};
}

QStringList TFProActualizarInvFisico::celdasDetalle(const db::Row& r)
{
    return {QString::number(r.integer("con_toma")), QString::number(r.integer("con_codigo")),
            r.str("art_codigo"), r.str("art_descripcion"),
            FormatearNumero(r.dbl("cantidad"), "#,0.00")};
}

bool TFProActualizarInvFisico::actualizarDocumento(const QString& toma, qint64 numero,
                                                   QString* articulo)
{
    // A general count replaces the stock of the whole warehouse: one more warning.
    for (int f = 0; f < sgTransacciones->rowCount(); ++f) {
        // Rows of other counts are passed over; the first row with this number decides whether the
        // warning is shown, and the search ends there.
        if (sgTransacciones->cells(2, f).toLongLong() != numero) continue;
        if (sgTransacciones->cells(6, f) != "S" &&
            !ui::preguntar("El conteo seleccionado corresponde a un inventario general.\n"
                           "Si decide continuar, el sistema actualizará las existencias de \n"
                           "todo su \nalmacen con los articulos y cantidades contenidas en dicho \n"
                           "conteo.\n\nEsta seguro(a) de continuar con este proceso ?"))
            throw db::Error(ui::kProcesoCancelado);
        break;
    }
    // Reached only once the warning was accepted or not needed. The list holds this one number,
    // and articulo is handed on untouched for the posting to use. A refusal is thrown, so a normal
    // return is always true.
    PostearConteosFisicos(conexion(), {numero}, toma.toInt(), FechaServidor(), {}, articulo);
    return true;
}

void TFProActualizarInvFisico::rechazarDocumentos(const QList<QPair<QString, qint64>>& conteos)
{
    QList<qint64> numeros;
    // Gathers the numbers of the pairs so that the rejection is a single call for the whole
    // selection.
    for (const auto& k : conteos) numeros << k.second;
    RechazarConteosFisicos(conexion(), numeros);
}
