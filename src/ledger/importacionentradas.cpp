/*
 * Checks sheet lines, groups them by location, and writes one balanced entry per location. The map
 * of locations carries the data through each stage: the checks fill its lines and totals, the
 * balance test reads the totals, the period lookup completes it, and the writes walk it in
 * location code order. Bad lines are gathered and thrown together, while unbalanced locations are
 * returned without throwing. Nothing is written until the lines, the balances and the periods have
 * all passed.
 */
#include "ledger/importacionentradas.h"

#include <QMap>
#include <cmath>

#include "core/context/globals.h"
#include "core/documents/procesos.h"
#include "ledger/diario.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace {

// Filled in two stages: description, lines and totals while the sheet is checked, and the period
// only once every location balances. The period must not be read before that.
struct LocalidadImportada {
    QString descripcion;
    PeriodoContable periodo;
    QList<LineaDiario> lineas;
    // Whole cents let the two sides be compared exactly: 0.10 plus 0.20 is 30, the same as 0.30,
    // which sums of doubles would not give.
    qint64 debito = 0, credito = 0;  // cents
};

}  // namespace

bool MarcaImportacionDebito(const QString& marca)
{
    return marca.trimmed().startsWith(QLatin1Char('D'));
}

// The nudge takes the sign of the value, so negatives round away from zero too: -10.005 becomes
// about -1000.500001 cents, then -1001, and returns -10.01. ok is written and read here, so it may
// not be null.
double MontoImportacion(const QString& texto, bool* ok)
{
    const double v = num::leerCampo(texto.trimmed(), ok);
    // A text may read as a number and still be infinite or not a number; llround has no defined
    // result for those, so they are refused like unreadable text.
    if (!*ok || !std::isfinite(v)) {
        *ok = false;
        return 0;
    }
    // A decimal text such as 10.005 is held as 10.00499..: a nudge well under the last digit
    // read rounds it as written.
    return double(std::llround(v * 100.0 + std::copysign(1e-6, v))) / 100.0;
}

ResultadoImportacionEntradas ImportarEntradasDiario(db::Connection& c, const QString& cdi_codigo,
                                                    const QDate& fecha, const QString& concepto,
                                                    const QList<LineaHojaEntradas>& lineas)
{
    if (cdi_codigo.trimmed().isEmpty())
        throw db::Error("Antes de continuar, debe indicar un código de diario.");
    if (!fecha.isValid()) throw db::Error("Antes de continuar, debe indicar una fecha.");
    if (lineas.isEmpty()) throw db::Error(kImportacionSinLineas);
    if (!ExisteCodigoDiario(c, cdi_codigo.trimmed()))
        throw db::Error(kCodigoDiarioNoEncontrado);

    // Every line is checked before anything is written.
    QMap<QString, LocalidadImportada> locs;
    // Spares a query for each repeated account. A non-detail account is kept as false, so its
    // later lines are refused without asking again; an account not found is not kept and is looked
    // up for each line that names it.
    QMap<QString, bool> cuentas;  // detail account or not
    QStringList errores;
    // A line stops at its first fault, so it adds at most one message, but the loop goes on to let
    // the user correct the whole sheet at once.
    for (const LineaHojaEntradas& l : lineas) {
        const QString loc = l.loc_codigo.trimmed();
        const QString cat = l.cat_codigo.trimmed();
        const QString linea = "Línea " + QString::number(l.fila) + ": ";
        if (loc.isEmpty() || cat.isEmpty()) {
            errores << linea + "falta la localidad o la cuenta.";
            continue;
        }
        if (!locs.contains(loc)) {
            db::Query q(c);
            q.sql("select loc.loc_descripcion,")
                .sql("       (select count(*) from usuarios_localidades ul where ul.cia_codigo = loc.cia_codigo")
                .sql("           and ul.loc_codigo = loc.loc_codigo and ul.usr_codigo = :usr) as acceso")
                .sql("  from localidades loc where loc.cia_codigo = :cia and loc.loc_codigo = :loc")
                .bind("usr", gs_usr_codigo)
                .bind("cia", gs_cia_codigo)
                .bind("loc", loc)
                .open();
            if (q.isEmpty()) {
                errores << linea + "localidad " + loc + " no encontrada.";
                continue;
            }
            if (!gs_usr_codigo.trimmed().isEmpty() && q.integer("acceso") == 0) {
                errores << linea + "Usted no tiene acceso a esta localidad. (" + loc + ")";
                continue;
            }
            LocalidadImportada li;
            li.descripcion = q.str("loc_descripcion").trimmed();
            // The location enters the map before its account and amount are checked, so it may end
            // up with no lines. The error recorded for that line stops the run before such a
            // location is used.
            locs.insert(loc, li);
        }
        if (!cuentas.contains(cat)) {
            db::Query q(c);
            q.sql("select cat_tipo from catalogo_cuentas where cia_codigo = :cia and cat_codigo = :cat")
                .bind("cia", gs_cia_codigo)
                .bind("cat", cat)
                .open();
            if (q.isEmpty()) {
                errores << linea + "Cuenta no encontrada. Por favor verifique. (" + cat + ")";
                continue;
            }
            cuentas.insert(cat, q.str("cat_tipo").trimmed() == "D");
        }
        if (!cuentas.value(cat)) {
            errores << linea + kCuentaNoDetalleDiario + " (" + cat + ")";
            continue;
        }
        bool ok = false;
        const double monto = MontoImportacion(l.monto, &ok);
        if (!ok) {
            errores << linea + num::textoNoNumerico(l.monto);
            continue;
        }
        // The location is certain to be in the map by now, so the lookup creates no blank one.
        LocalidadImportada& li = locs[loc];
        LineaDiario d;
        d.cat_codigo = cat;
        (MarcaImportacionDebito(l.marca) ? d.debito : d.credito) = monto;
        d.item = l.fila;  // the staging row keeps the sheet line
        li.debito += num::centavos(d.debito);
        li.credito += num::centavos(d.credito);
        li.lineas << d;
    }
    if (!errores.isEmpty()) throw db::Error(errores.join('\n'));

    ResultadoImportacionEntradas r;
    for (auto it = locs.begin(); it != locs.end(); ++it) {
        // A location with 100.10 against 100.00 compares 10010 with 10000 and is reported with
        // both totals turned back into units.
        if (it->debito != it->credito)
            r.descuadres << DescuadreImportacion{it.key(), it->descripcion, double(it->debito) / 100.0,
                                                 double(it->credito) / 100.0};
    }
    if (!r.descuadres.isEmpty()) return r;
    for (auto it = locs.begin(); it != locs.end(); ++it) {
        try {
            // The period is asked for per location, before the transaction opens, and a refusal
            // gets the location code added so the user knows which one to look at.
            it->periodo = PeriodoAbiertoDeFecha(c, it.key(), fecha);
        } catch (const db::Error& e) {
            throw db::Error(e.text() + " Localidad: " + it.key());
        }
    }

    db::Transaction t(c);
    // The staging rows of this journal code and period only: other codes' rows wait for their
    // own generation.
    QMap<QString, bool> borrados;
    // The delete has no location condition, so staged rows of locations absent from this sheet go
    // as well. Locations sharing a year and period, such as "2024/3", need only one delete.
    for (auto it = locs.begin(); it != locs.end(); ++it) {
        const QString clave = QString::number(it->periodo.pfi_ano) + "/" +
                              QString::number(it->periodo.dpf_codigo);
        if (borrados.contains(clave)) continue;
        borrados.insert(clave, true);
        db::Query d(c);
        d.sql("delete from entradas_diario where cia_codigo = :cia and cdi_codigo = :cdi")
            .sql("   and pfi_ano = :ano and dpf_codigo = :per")
            .bind("cia", gs_cia_codigo)
            .bind("cdi", cdi_codigo.trimmed())
            .bind("ano", it->periodo.pfi_ano)
            .bind("per", it->periodo.dpf_codigo)
            .exec();
    }
    for (auto it = locs.begin(); it != locs.end(); ++it) {
        for (const LineaDiario& l : it->lineas) {
            db::Query s(c);
            s.sql("insert into entradas_diario (cia_codigo, loc_codigo, pfi_ano, dpf_codigo,")
                .sql("       cdi_codigo, ent_item, cat_codigo, cco_codigo, ent_debito, ent_credito)")
                .sql(" values (:cia, :loc, :ano, :per, :cdi, :item, :cat, '', :deb, :cre)")
                .bind("cia", gs_cia_codigo)
                .bind("loc", it.key())
                .bind("ano", it->periodo.pfi_ano)
                .bind("per", it->periodo.dpf_codigo)
                .bind("cdi", cdi_codigo.trimmed())
                .bind("item", l.item)
                .bind("cat", l.cat_codigo)
                .bind("deb", l.debito)
                .bind("cre", l.credito)
                .exec();
        }
    }
    for (auto it = locs.begin(); it != locs.end(); ++it) {
        EntradaDiario e;
        e.loc_codigo = it.key();
        e.cdi_codigo = cdi_codigo.trimmed();
        e.fecha = fecha;
        e.concepto = concepto;
        e.referencia = "Importada";
        e.indicadorAuxiliar = "N";
        int item = 0;
        for (LineaDiario l : it->lineas) {
            l.item = ++item;
            e.lineas << l;
        }
        r.entradas << qMakePair(it.key(), GrabarEntradaDiario(c, e));
    }
    RegistrarProcesoEjecutado(c, "importacion ed", cdi_codigo.trimmed(), "0", QString(), false);
    t.commit();
    return r;
}
