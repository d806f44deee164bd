/*
 * Builds the ledger's listing queries for the working company and works out the lines of the
 * financial indicator analysis. Each query is put together as a CriteriosReporte and handed to the
 * caller, who owns it. The analysis takes the indicator query, walks its rows and evaluates each
 * formula up to three times over the same connection, keeping the results as text. The working
 * company comes from gs_cia_codigo at the moment of the call, so it has to be set beforehand.
 */
#include "ledger/listadosmayor.h"

#include <cmath>

#include "core/context/globals.h"
#include "ledger/indicadores.h"
#include "ledger/maestros_mayor.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

std::unique_ptr<CriteriosReporte> ConsultaCodigosDiario(db::Connection& c, const QString& desde,
                                                        const QString& hasta)
{
    // The company restriction goes in through the constructor, as a column and its value; the
    // clauses added below carry no company condition of their own.
    auto q = std::make_unique<CriteriosReporte>(c, "cdi.cia_codigo", gs_cia_codigo);
    q->select("select cia.cia_descripcion, cdi.cdi_codigo, cdi.cdi_descripcion")
        .from("codigos_diario cdi join companias cia on cia.cia_codigo = cdi.cia_codigo")
        .rango("cdi.cdi_codigo", desde, hasta)
        .orden("cdi.cia_codigo, cdi.cdi_codigo");
    return q;
}

std::unique_ptr<CriteriosReporte> ConsultaCatalogoCuentas(db::Connection& c, const QString& desde,
                                                          const QString& hasta, int clase,
                                                          bool porDescripcion)
{
    auto q = std::make_unique<CriteriosReporte>(c, "cat.cia_codigo", gs_cia_codigo);
    q->select("select cia.cia_descripcion, cia.cia_direccion, cia.cia_telefono,")
        .select("       cat.cat_codigo, cat.cat_descripcion, cat.cat_cuenta_control,")
        .select("       cat.cat_tipo, cat.cat_nivel, cat.cat_clase")
        .from("catalogo_cuentas cat join companias cia on cia.cia_codigo = cat.cia_codigo")
        .rango("cat.cat_codigo", desde, hasta);
    const QList<ClaseCuenta>& clases = ClasesCuenta();
    // clase is a position in the list, not a class code: position 6 selects class "8", because the
    // codes skip 7. A value outside the list, such as -1, adds no condition and leaves every class
    // in.
    if (clase >= 0 && clase < clases.size())
        q->igual("cat.cat_clase", clases[clase].codigo);
    // Both orders are fixed texts chosen here, so nothing typed on the screen reaches the order
    // clause.
    q->orden(porDescripcion ? "cat.cia_codigo, cat.cat_descripcion"
                            : "cat.cia_codigo, cat.cat_codigo");
    return q;
}

std::unique_ptr<CriteriosReporte> ConsultaIndicadoresFinancieros(db::Connection& c,
                                                                 const QString& desde,
                                                                 const QString& hasta,
                                                                 const QString& ifg_codigo)
{
    // Groups and companies are inner joins, so an indicator whose group does not exist yields no
    // row. The group code is upper-cased before comparing because the master rules store it that
    // way.
    auto q = std::make_unique<CriteriosReporte>(c, "ifi.cia_codigo", gs_cia_codigo);
    // What the listing and the analysis read, no more.
    q->select("select cia.cia_descripcion, ifg.ifg_descripcion, ifi.ifg_codigo, ifi.ifi_codigo,")
        .select("       ifi.ifi_descripcion, ifi.ifi_formula, ifi.ifi_observacion,")
        .select("       ifi.ifi_negrita, ifi.ifi_tipo_linea")
        .from("indicadores_financieros ifi"
              " join indicador_financiero_grupo ifg"
              "   on ifg.cia_codigo = ifi.cia_codigo and ifg.ifg_codigo = ifi.ifg_codigo"
              " join companias cia on cia.cia_codigo = ifi.cia_codigo")
        .rango("ifi.ifi_codigo", desde, hasta)
        .igual("ifi.ifg_codigo", ifg_codigo.trimmed().toUpper())
        .orden("ifi.cia_codigo, ifi.ifg_codigo, ifi.ifi_codigo");
    return q;
}

QString VariacionIndicador(double periodo, double anterior)
{
    // Rounding comes before the zero test, so a previous amount of 0.004 counts as 0 and never
    // becomes a tiny divisor.
    const double p = num::redondearMonto(periodo);
    const double a = num::redondearMonto(anterior);
    if (num::esCero(a)) return p > 0 ? QStringLiteral("100.00") : QStringLiteral("0.00");
    // The sign is dropped: 150 against 200 gives -25 and prints "25.00", the same as 250 against
    // 200.
    return num::formatear(std::fabs((p - a) / a * 100.0), "###,##0.00");
}

namespace {

// Turns an evaluator's text back into a number, so that the variation is worked out from the
// amounts as printed.
double importe(const QString& texto)
{
    return num::leer(texto);
}

}  // namespace

QList<LineaAnalisisIndicador> AnalisisIndicadoresFinancieros(db::Connection& c,
                                                             const CriterioAnalisisIndicadores& k)
{
    // Empty bounds leave the indicator codes open; the group is the one filter the analysis passes
    // on.
    auto q = ConsultaIndicadoresFinancieros(c, {}, {}, k.ifg_codigo);
    QList<LineaAnalisisIndicador> lineas;
    // Each indicator worked out as it is read; its formula reads the balances meanwhile.
    q->consulta().forEach([&](const db::Cursor& r) {
        // A fresh line for each row: whatever is not worked out below stays blank instead of
        // keeping the previous indicator's amount.
        LineaAnalisisIndicador l;
        l.ifg_codigo = r.str("ifg_codigo").trimmed();
        l.ifg_descripcion = r.str("ifg_descripcion").trimmed();
        l.ifi_codigo = r.str("ifi_codigo").trimmed();
        l.ifi_descripcion = r.str("ifi_descripcion").trimmed();
        l.negrita = r.str("ifi_negrita").trimmed().toUpper() == "S";
        l.tipoLinea = r.str("ifi_tipo_linea").trimmed().toUpper();
        const QString formula = r.str("ifi_formula").trimmed();
        // An indicator without formula still gives a line, with its descriptions and rule style
        // but no amounts, which lets it serve as a heading.
        if (!formula.isEmpty()) {
            const QString loc = k.loc_codigo.trimmed();
            // The three evaluations share location, formula, year and period; the options alone
            // tell them apart: movement here, previous month next, and none for the accumulated
            // balance.
            l.periodo = CalcularIndicadorFinanciero(c, loc, formula, k.pfi_ano, k.dpf_codigo,
                                                    {.movimiento = true});
            if (k.anterior) {
                l.anterior = CalcularIndicadorFinanciero(c, loc, formula, k.pfi_ano,
                                                         k.dpf_codigo, {.mesAnterior = true});
                // Needs both texts above, so it stays inside this branch and after them.
                l.variacion = VariacionIndicador(importe(l.periodo), importe(l.anterior));
            }
            if (k.acumulado)
                l.acumulado = CalcularIndicadorFinanciero(c, loc, formula, k.pfi_ano,
                                                          k.dpf_codigo, {});
        }
        lineas.append(l);
    });
    return lineas;
}
