/*
 * Reads suppliers and attaches their rules to a dataset, so that a row is checked the same way
 * whichever screen edits it. A new row gets defaults and a preview code; posting runs the checks,
 * writing takes the real number, and a log entry follows the save. Refusals are thrown as Rechazo
 * and stop the operation. Queries are limited to the working company in gs_cia_codigo, which must
 * be set beforehand. A last function registers the supplier type rules and the tables that refer
 * to both masters.
 */
#include "purchasing/suplidores_reglas.h"

#include <memory>

#include "core/lookups/busquedas.h"
#include "core/context/errores.h"
#include "core/textos.h"
#include "core/context/globals.h"
#include "core/identificacion.h"
#include "core/maestros.h"
#include "core/documents/numeracion.h"
#include "core/documents/procesos.h"
#include "platform/db/query.h"

using db::FieldKind;
using State = db::TableDataset::State;

DerechosSuplidor LeerDerechosSuplidor(db::Connection& c, const QString& usr_codigo)
{
    return LeerDerechosMaestro(c, usr_codigo, "suplidor");
}

namespace {

// Returns the query already open: an empty result means the company has no supplier counter, which
// its callers read as manual numbering.
db::Query contador(db::Connection& c)
{
    db::Query q(c);
    q.sql("select sec_ultimo from secuencias where cia_codigo = :cia and sec_codigo = 'SUP'")
        .bind("cia", gs_cia_codigo)
        .open();
    return q;
}

// The whole number a typed code stands for; the code is refused otherwise.
qint64 idDeCodigo(const QString& codigo)
{
    bool ok = false;
    // The whole trimmed text must be a number that fits 64 bits, so "12A", a blank code and an
    // overflowing one are all refused. Leading zeros are lost: "007" gives 7.
    const qint64 id = codigo.trimmed().toLongLong(&ok);
    if (!ok) throw Rechazo(kCodigoSuplidorNoNumerico);
    return id;
}

}  // namespace

bool NumeracionAutomaticaSuplidores(db::Connection& c)
{
    // The existence of the row decides, not its value: a counter still at 0 already means
    // automatic numbering.
    return !contador(c).isEmpty();
}

qint64 ProximoCodigoSuplidor(db::Connection& c)
{
    db::Query q = contador(c);
    // A counter at 41 gives 42; without a counter the answer is 1. Nothing is reserved, so two
    // calls in a row can return the same number.
    return (q.isEmpty() ? 0 : q.integer("sec_ultimo")) + 1;
}

db::Row LeerSuplidor(db::Connection& c, const QString& sup_codigo)
{
    db::Query q(c);
    q.sql("select * from suplidores where cia_codigo = :cia and sup_codigo = :sup")
        .bind("cia", gs_cia_codigo)
        .bind("sup", sup_codigo.trimmed())
        .open();
    return q.isEmpty() ? db::Row() : q.row();
}

DescripcionesSuplidor LeerDescripcionesSuplidor(db::Connection& c, const db::Row& suplidor)
{
    auto leer = [&](const char* sql, const QString& codigo) -> QString {
        // A blank code returns at once without a query; a code that is not found also gives blank
        // text.
        if (codigo.trimmed().isEmpty()) return {};
        db::Query q(c);
        q.sql(sql).bind("cia", gs_cia_codigo).bind("cod", codigo.trimmed()).open();
        return q.isEmpty() ? QString() : q.str("descripcion").trimmed();
    };
    const char* tipo =
        "select tsu_descripcion as descripcion from tipos_suplidores"
        " where cia_codigo = :cia and tsu_codigo = :cod";
    // Both queries name their result "descripcion" so that one reader serves them, and this one is
    // used twice, for the payable and for the expense account.
    const char* cuenta =
        "select cat_descripcion as descripcion from catalogo_cuentas"
        " where cia_codigo = :cia and cat_codigo = :cod";
    if (suplidor.isEmpty()) return {};
    return {leer(tipo, suplidor.str("tsu_codigo")), leer(cuenta, suplidor.str("cat_codigo")),
            leer(cuenta, suplidor.str("cat_gasto"))};
}

void AplicarReglasSuplidor(db::TableDataset& t, const OpcionesSuplidor& o)
{
    t.field("sup_codigo", FieldKind::Text, 10).asUpper().withCaption("Código");
    t.field("sup_nombre", FieldKind::Text, 100).asUpper();
    t.field("sup_rnc", FieldKind::Text, 15);
    t.field("sup_cedula", FieldKind::Text, 15);
    t.field("tsu_codigo", FieldKind::Text, 4).asUpper();
    t.field("cat_codigo", FieldKind::Text, 20);
    t.field("cat_gasto", FieldKind::Text, 20);
    t.field("cat_retencion", FieldKind::Text, 20);
    t.field("sup_retencion", FieldKind::Number).withMask("#0.00");
    t.field("sup_dias_entregar", FieldKind::Integer);
    t.setDefault("sup_estado", "A");
    t.setDefault("sup_transparentar_itbis", "N");
    t.setDefault("sup_ind_informal", "N");
    t.setDefault("sup_ind_itbis", "S");
    t.setDefault("sup_dias_entregar", 0);
    t.setDuplicateKeyMessage(kCodigoExiste);

    // Copied out of the options because the handlers below outlive this call.
    const DerechosSuplidor derechos = o.derechos;
    // Without a function in the options, the counter is looked up afresh at each question. The
    // default keeps a reference to the dataset's connection, so that connection must live as long
    // as the handlers.
    const std::function<bool()> automatica =
        o.automatica ? o.automatica : std::function<bool()>([&c = t.connection()] {
            return NumeracionAutomaticaSuplidores(c);
        });
    // Shared by two handlers: beforePost notes whether the row is being created or edited, and
    // afterPost logs it once the insert state can no longer be relied on.
    auto proceso = std::make_shared<QString>();

    db::chain(t.beforeInsert, [derechos](db::TableDataset&) {
        if (!derechos.crear) throw Rechazo(kNoCreaSuplidor);
    });
    // With manual numbering the code starts blank and the user must type it.
    db::chain(t.onNewRecord, [automatica](db::TableDataset& d) {
        d.setValue("cia_codigo", gs_cia_codigo);
        // Only a preview: the counter is taken when the supplier is saved.
        d.setValue("sup_codigo", automatica()
                                     ? QString::number(ProximoCodigoSuplidor(d.connection()))
                                     : QString());
    });
    db::chain(t.beforeEdit, [derechos](db::TableDataset&) {
        if (!derechos.modificar) throw Rechazo(kNoModificaSuplidor);
    });
    db::chain(t.beforeDelete, [derechos](db::TableDataset&) {
        if (!derechos.borrar) throw Rechazo(kNoBorraSuplidor);
    });
    db::chain(t.beforePost, [automatica, proceso](db::TableDataset& d) {
        const bool nuevo = d.state() == State::Insert;
        *proceso = nuevo ? "creando" : "editando";
        // An informal supplier needs a withholding above zero: "S" with 0 is refused, "N" with 0
        // passes.
        if (d.str("sup_ind_informal") == "S" &&
            ConvertirTextoANumero(d.str("sup_retencion")) <= 0)
            throw Rechazo(kFaltaRetencion);
        // A number never left through its field is checked here all the same.
        ValidarRnc(d.str("sup_rnc"));
        ValidarCedula(d.str("sup_cedula"));
        // Only a new row with manual numbering takes its id from the typed code, so "0150" is
        // stored with id 150 and a code with letters is refused here. An edited row keeps its id,
        // and an automatic one gets it in beforeWrite.
        if (nuevo && !automatica()) d.setValue("id", idDeCodigo(d.str("sup_codigo")));
    });
    // The counter is taken inside the save's transaction, after every check: a refused save
    // leaves no gap and two workstations never get the same code.
    db::chain(t.beforeWrite, [automatica](db::TableDataset& d) {
        if (d.state() != State::Insert || !automatica()) return;
        const qint64 n = SiguienteSecuencia(d.connection(), "SUP", true);
        // Replaces the preview. If the screen showed 42 and another workstation saved first with
        // it, this row is stored as 43, with the same number in code and id.
        d.setValue("sup_codigo", QString::number(n));
        d.setValue("id", n);
    });
    // Reads the code after the write, so the log carries the number really stored and not the
    // preview.
    db::chain(t.afterPost, [proceso](db::TableDataset& d) {
        RegistrarProcesoCodigo(*proceso, "suplidor", d.str("sup_codigo"),
                               "USUARIO: " + gs_usr_codigo, "Suplidor");
    });
}

QString AplicarTipoSuplidor(db::TableDataset& d, const QString& tsu_codigo)
{
    if (tsu_codigo.trimmed().isEmpty()) return {};
    db::Row tipo;
    const QString descripcion = BuscarTipoSuplidor(tsu_codigo.trimmed(), &tipo);
    // The type's accounts overwrite those of the supplier, even with blanks if the type has none.
    // An unknown type, or a dataset that is only being browsed, leaves them untouched.
    if (d.isEditing() && !tipo.isEmpty()) {
        d.setValue("cat_codigo", tipo.str("cat_codigo").trimmed());
        d.setValue("cat_gasto", tipo.str("cat_gasto").trimmed());
    }
    return descripcion;
}

// Checks in order that the account exists in this company, is of class "2" and is of type "D", and
// throws at the first failure, so the message names the first rule broken.
void ValidarCuentaPasivo(db::Connection& c, const QString& cat_codigo)
{
    db::Query q(c);
    q.sql("select cat_clase, cat_tipo from catalogo_cuentas")
        .sql(" where cia_codigo = :cia and cat_codigo = :cat")
        .bind("cia", gs_cia_codigo)
        .bind("cat", cat_codigo.trimmed())
        .open();
    if (q.isEmpty()) throw Rechazo(kCuentaNoEncontrada);
    if (q.str("cat_clase").trimmed() != "2") throw Rechazo(kCuentaNoPasivo);
    if (q.str("cat_tipo").trimmed() != "D") throw Rechazo(kCuentaNoDetalle);
}

void RegistrarReglasCompras()
{
    RegistrarReglasMaestro("tipos_suplidores", [](db::TableDataset& t) {
        t.field("tsu_codigo", FieldKind::Text, 4).asUpper().asRequired().withCaption("Código");
        t.field("tsu_descripcion", FieldKind::Text, 50).withCaption("Descripción");
        t.field("tsu_ind_relacionado", FieldKind::Text, 1).asUpper();
        t.field("mon_codigo", FieldKind::Text, 4).asUpper();
        t.field("cat_codigo", FieldKind::Text, 20);
        t.field("tsu_comentario", FieldKind::Text, 200);
        t.setDefault("tsu_ind_relacionado", "N");
        t.setDefault("tsu_estado", "A");
        // A typed account is always validated; a blank one is refused only when the company keeps
        // accounting. That flag is read at each post, not when the rules are registered.
        db::chain(t.beforePost, [](db::TableDataset& d) {
            const QString cuenta = d.str("cat_codigo").trimmed();
            if (!cuenta.isEmpty())
                ValidarCuentaPasivo(d.connection(), cuenta);
            else if (gb_cia_contabilidad)
                throw Rechazo(kFaltaCuenta);
        });
    });
    // A supplier or a type still named by documents is not deleted nor renamed.
    RegistrarReferencias("tipos_suplidores", {{"suplidores", {"cia_codigo", "tsu_codigo"}}});
    // Each entry gives a table and the columns that point to the supplier. The company is part of
    // the key, so the same code used in another company does not count as a reference.
    RegistrarReferencias("suplidores", {{"transacciones_inv", {"cia_codigo", "sup_codigo"}},
                                        {"transacciones_cxp", {"cia_codigo", "sup_codigo"}},
                                        {"orden_compra", {"cia_codigo", "sup_codigo"}},
                                        {"cotizacion_compra", {"cia_codigo", "sup_codigo"}}});
}
