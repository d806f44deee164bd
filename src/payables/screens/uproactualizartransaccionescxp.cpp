/*
 * Provides two screens that search payable transactions and then post, unpost or reject them. The
 * shared base class asks its overrides for the rows, for the cells of each document and detail
 * line, and for the action on a document. The unposting screen derives from the posting one and
 * changes the state it lists, the texts and the action, and limits the search to one number. Both
 * hand the database work to functions of the posting rules and keep no rules of their own here.
 */
#include "payables/screens/uproactualizartransaccionescxp.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/screens/busquedasedit.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/textos.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"
#include "platform/report/format.h"

namespace {

// A blank field gives a null date, which leaves that end of the range open. Text that is no date
// is refused with the name of the field, so that it is not mistaken for a missing limit.
QDate fechaCampo(const ui::DateEdit* e, const QString& nombre)
{
    if (e->isBlank()) return {};
    const QDate d = e->date();
    if (!d.isValid()) throw Rechazo("La fecha de \"" + nombre + "\" no es válida.");
    return d;
}

}  // namespace

// Delegates to the protected constructor, through which the derived screen passes its own form
// name and title.
TFproActualizarTransaccionesCxp::TFproActualizarTransaccionesCxp(QWidget* parent)
    : TFproActualizarTransaccionesCxp("FproActualizarTransaccionesCxp", "Actualización de Documentos",
                                      parent)
{
}

TFproActualizarTransaccionesCxp::TFproActualizarTransaccionesCxp(const QString& nombreForma,
                                                                 const QString& titulo,
                                                                 QWidget* parent)
    : TFproActualizacionBase(nombreForma, titulo, nombreForma, parent)
{
    ui::Fields& f = criterio();
    edittdo_codigo = f.edit("Tipo Documento", "edittdo_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editDocumento = f.beside("editDocumento", {.readOnly = true, .width = 250});
    editcxp_codigod = f.edit("Desde Número", "editcxp_codigod", {.width = 100, .maxLength = 10});
    editcxp_codigoh = f.edit("Hasta Número", "editcxp_codigoh", {.width = 100, .maxLength = 10});
    editcxp_Fechad = f.date("Desde Fecha", "editcxp_Fechad", {.width = 100});
    editcxp_fechah = f.date("Hasta Fecha", "editcxp_fechah", {.width = 100});
    editsup_codigo = f.edit("Suplidor", "editsup_codigo",
                            {.lookup = true, .upper = true, .width = 100, .maxLength = 10});
    // The criteria fields are added before this call finishes the layout, and the grid is used
    // after it. The two heading lists follow the order of the cells returned by celdasDocumento
    // and celdasDetalle, so a change in one needs the same change in the other.
    terminarDiseno({"Tipo", "Número", "Pag", "Fecha", "Suplidor", "Nombre", "Monto Neto",
                    "Referencia", "Reclasificación", "Tipo Compras"},
                   {"Tipo", "Número", "Tipo Doc", "Número", "Pagaré", "Referencia", "Monto",
                    "Balance Actual"});
    for (int col : {8, 9, 10}) sgTransacciones->setColumnHidden(col, true);
    mmConcepto->hide();
    verificarMetodoCosto = false;
    tituloPreguntas = ui::kConfirmacion;
    // The derived constructor runs after this one and replaces some of these texts, so what is set
    // here is the wording for posting.
    textosActualizacion.desea = "¿Desea ACTUALIZAR esta transacción.?";
    textosActualizacion.seguro = "¿Está seguro(a) de ACTUALIZAR esta transacción.?";
    // The actualizarDocumento overrides in these screens ignore their article argument, so there
    // is no article for the texts to name.
    textosActualizacion.conArticulo = false;
    textosRechazo.desea = "¿Desea  RECHAZAR esta transacción.?";
    textosRechazo.seguro = "¿Está seguro(a) de RECHAZAR esta transacción.?";
    textosRechazo.cancelado = "Proceso Cancelado. ";
    ui::onExit(edittdo_codigo, [this] {
        editDocumento->clear();
        if (!edittdo_codigo->text().trimmed().isEmpty())
            editDocumento->setText(BuscarTipoDocumentoEdit(edittdo_codigo));
    });
}

CriterioTransaccionesCxp TFproActualizarTransaccionesCxp::criterioPantalla() const
{
    CriterioTransaccionesCxp k;
    k.tdo = edittdo_codigo->text().trimmed();
    k.desdeNumero = editcxp_codigod->text();
    k.hastaNumero = editcxp_codigoh->text();
    k.desdeFecha = fechaCampo(editcxp_Fechad, "Desde Fecha");
    k.hastaFecha = fechaCampo(editcxp_fechah, "Hasta Fecha");
    k.sup = editsup_codigo->text().trimmed();
    // The state is not a field on the screen: it is pending here and posted in the derived class,
    // which lets both share this method.
    k.estado = estadoListado_;
    return k;
}

QList<db::Row> TFproActualizarTransaccionesCxp::leerPendientes()
{
    // Read before the rows because celdasDocumento puts this one value in the last cell of every
    // document; reading it at each search picks up a changed parameter.
    tdoCompras_ = TipoComprasCxp(Conexion());
    return BuscarTransaccionesCxp(Conexion(), criterioPantalla());
}

QStringList TFproActualizarTransaccionesCxp::celdasDocumento(const db::Row& r)
{
    return {r.str("tdo_codigo"),
            QString::number(r.integer("cxp_codigo")),
            r.str("pag_codigo"),
            r.date("cxp_fecha").toString("dd/MM/yyyy"),
            r.str("sup_codigo"),
            r.str("sup_nombre"),
            FormatearNumero(r.dbl("monto_documento"), report::kMascaraMonto),
            r.str("cxp_referencia"),
            r.str("tdo_ind_reclasificacion"),
            tdoCompras_};
}

QStringList TFproActualizarTransaccionesCxp::celdasDetalle(const db::Row& r)
{
    // A document without lines still comes as a row, with its line fields null. The empty list
    // keeps it from showing as a detail line of blanks and zeros.
    if (r.isNull("lin_item")) return {};
    return {r.str("tdo_codigo"),
            QString::number(r.integer("cxp_codigo")),
            r.str("lin_tdo"),
            QString::number(r.integer("lin_cxp")),
            r.str("lin_pag"),
            r.str("lin_referencia"),
            FormatearNumero(r.dbl("lin_monto"), report::kMascaraMonto),
            FormatearNumero(r.dbl("lin_balance"), report::kMascaraMonto)};
}

bool TFproActualizarTransaccionesCxp::actualizarDocumento(const QString& tdo, qint64 cxp,
                                                          QString*)
{
    // Any result other than Actualizado is reported to the base as false, without telling the
    // outcomes apart.
    return ActualizarDocumentoCxp(Conexion(), tdo, cxp) == PosteoCxp::Actualizado;
}

void TFproActualizarTransaccionesCxp::rechazarDocumentos(
    const QList<QPair<QString, qint64>>& documentos)
{
    // The listed state goes along, so the rejection knows whether the documents were pending or
    // posted when they were searched.
    RechazarTransaccionesCxp(Conexion(), documentos, estadoListado_);
}

TFproDesActualizarTransaccionesCxp::TFproDesActualizarTransaccionesCxp(QWidget* parent)
    : TFproActualizarTransaccionesCxp("FproDesActualizarTransaccionesCxp",
                                      "DesActualización de Documentos", parent)
{
    // This one value switches both the search and the rejection to posted documents. It can be set
    // here because the base constructor does not read it.
    estadoListado_ = kCxpActualizado;
    btnActualizar->setText("DesActualizar");
    textosActualizacion.desea = "¿Desea DESACTUALIZAR esta transacción.?";
    textosActualizacion.seguro = "¿Está seguro(a) en DESACTUALIZAR esta transacción.?";
    // The upper number can only be a copy of the lower one, which keeps the range at a single
    // number.
    editcxp_codigoh->setReadOnly(true);
    ui::onExit(editcxp_codigod, [this] { editcxp_codigodExit(); });
}

void TFproDesActualizarTransaccionesCxp::editcxp_codigodExit()
{
    editcxp_codigoh->setText(editcxp_codigod->text());
}

QList<db::Row> TFproDesActualizarTransaccionesCxp::leerPendientes()
{
    if (editcxp_codigod->text().trimmed().isEmpty()) {
        // The focus moves before the exception is thrown, so the user returns to the field that
        // has to be filled.
        editcxp_codigod->setFocus();
        throw Rechazo("Debe especificar un número de transacción.");
    }
    // Copied again because a search may start without the focus leaving "Desde Número". Typing 125
    // gives the range 125 to 125, even if an earlier number was still in the second field.
    editcxp_codigoh->setText(editcxp_codigod->text());
    tdoCompras_ = TipoComprasCxp(Conexion());
    return BuscarTransaccionesCxp(Conexion(), criterioPantalla());
}

bool TFproDesActualizarTransaccionesCxp::actualizarDocumento(const QString& tdo, qint64 cxp,
                                                             QString*)
{
    // Success has the same name in both directions: Actualizado here means that the unposting was
    // done, not that the document is posted.
    return DesactualizarDocumentoCxp(Conexion(), tdo, cxp) == PosteoCxp::Actualizado;
}
