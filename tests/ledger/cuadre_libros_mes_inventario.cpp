// The books' month (ledger/cuadre_libros_mes.h): the writers of stock that move no payable, each
// through the rules its window calls: inventory entries and outputs, transfers between the
// month's warehouses, and the mass cost update with its posting.
#include "ledger/cuadre_libros_mes.h"

#include <cmath>

#include "core/context/globals.h"
#include "inventory/ajustes_reglas.h"
#include "inventory/motorexistencias.h"
#include "inventory/posteoinventario.h"
#include "inventory/precios_reglas.h"
#include "inventory/transferencias_reglas.h"
#include "ledger/cuadre_invariantes.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "support/rechazo.h"

namespace cuadre_libros_mes {

namespace {

// What a warehouse holds of an article, in units, to the thousandth below.
double hayEn(db::Connection& c, const QString& alm, const QString& art)
{
    return std::floor(prueba::Existencia(c, alm, art).cantidad / 10.0) / 1000.0;
}

// The cost the entry and transfer windows propose for a line: the company's cost of the stock row.
double costoPropuesto(db::Connection& c, const QString& alm, const QString& art)
{
    const std::optional<db::Row> f = LeerArticuloAlmacen(c, art, alm);
    return f ? CostoSegunMetodo(*f) : 0;
}

}  // namespace

void CuadreLibrosMes::escribirAjuste()
{
    prueba::Sorteo& s = *s_;
    const bool salida = s.una(2);
    const QString alm = s.una(2) ? "01" : "02";
    const bool dolares = !salida && s.una(3);
    const double tasa = dolares ? s.tasaCambio() : 1;
    AjusteInventario a;
    a.tdo_codigo = salida ? "SA" : "EN";
    a.fecha = dia_;
    a.alm_codigo = alm;
    a.mon_codigo = dolares ? "US" : gs_mon_codigo;
    a.tasa = tasa;
    a.cdc_codigo = "AJ";
    a.autorizada = "S";
    QStringList texto;
    for (int i = 0, n = s.entero(1, 3); i < n; ++i) {
        const QString art = s.de(QStringList{"A1", "A2", "A3"});
        double cantidad = s.cantidad();
        // An output takes no more than the warehouse holds, at the stock's cost as the window
        // shows it (to the cent); an entry comes in at a drawn cost.
        double costo = s.precio();
        if (salida) {
            double yaSale = 0;
            for (const LineaAjuste& l : std::as_const(a.lineas))
                if (l.art_codigo == art) yaSale += l.cantidad;
            cantidad = std::min(cantidad, std::floor((hayEn(c(), alm, art) - yaSale) * 1000 + 1e-6) / 1000.0);
            if (cantidad < 0.001) continue;
            costo = num::redondearMonto(costoPropuesto(c(), alm, art));
        } else {
            costo = num::redondearMonto(costo);
            if (costo < 0.01) costo = 0.01;
        }
        a.lineas << LineaAjuste{art, "", cantidad, costo, num::redondearMonto(cantidad * costo)};
        texto << QString("%1 %2 at %3").arg(art).arg(cantidad, 0, 'f', 3).arg(costo, 0, 'f', 4);
    }
    if (a.lineas.isEmpty()) return;
    s.anotar(QString("%1 at %2%3: %4")
                 .arg(salida ? "output" : "entry", alm,
                      dolares ? QString(" in US at %1").arg(tasa, 0, 'f', 4) : QString(),
                      texto.join(" | ")));
    ASSERT_TRUE(GrabarAjusteInventario(c(), a, false)) << mensajesTexto().toStdString();
    ASSERT_EQ(prueba::rechazo([&] { ActualizarMovimiento(c(), a.tdo_codigo, a.numero); }), "");
    ++escritos_[salida ? "salida" : dolares ? "entrada en dolares" : "entrada"];
}

void CuadreLibrosMes::escribirTransferencia()
{
    prueba::Sorteo& s = *s_;
    // From either warehouse to the other, both of this location: the transfer's pending entry
    // is posted at once.
    const bool desde01 = s.una(2);
    Transferencia t;
    t.tdo_codigo = "TR";
    t.fecha = dia_;
    t.alm_codigo = desde01 ? "01" : "02";
    t.loc_destino = "01";
    t.alm_destino = desde01 ? "02" : "01";
    t.tdo_codigo_entrada = "TE";
    t.mtr_codigo = "M1";
    t.cho_codigo = "C1";
    QStringList texto;
    // One time in three the lines take all the warehouse holds of their articles; one time in
    // three they go at the last cost, as a requisition hands them to a company costing at it,
    // which receptions and cost updates leave apart from the average.
    const bool todo = s.una(3);
    const bool ultimo = s.una(3);
    for (const QString& art : {QString("A1"), QString("A2"), QString("A3")}) {
        if (!s.una(2)) continue;
        const double hay = hayEn(c(), t.alm_codigo, art);
        const double cantidad = todo ? hay : std::min(s.cantidad(), hay);
        if (cantidad < 0.001) continue;
        // At the stock's own cost as the window proposes it, or at its last cost.
        const std::optional<db::Row> fila = LeerArticuloAlmacen(c(), art, t.alm_codigo);
        const double costo = ultimo && fila ? fila->dbl("ara_ultimo_costo")
                                            : costoPropuesto(c(), t.alm_codigo, art);
        t.lineas << LineaTransferencia{.art_codigo = art, .cantidad = cantidad, .costo = costo};
        texto << QString("%1 %2 at %3").arg(art).arg(cantidad, 0, 'f', 3).arg(costo, 0, 'f', 4);
    }
    if (t.lineas.isEmpty()) return;
    s.anotar(QString("transfer from %1 to %2: %3").arg(t.alm_codigo, t.alm_destino, texto.join(" | ")));
    // Each article's stock at both ends, before and after, so a moved tie-out shows which.
    const auto filas = [&] {
        QStringList r;
        for (const LineaTransferencia& l : std::as_const(t.lineas))
            for (const QString& alm : {t.alm_codigo, t.alm_destino}) {
                const prueba::FilaExistencia x = prueba::Existencia(c(), alm, l.art_codigo);
                r << QString("%1@%2 %3 worth %4").arg(l.art_codigo, alm)
                         .arg(x.cantidad / 10000.0, 0, 'f', 4).arg(DeCentavos(x.valor), 0, 'f', 2);
            }
        return r.join(", ");
    };
    s.anotar("before: " + filas());
    ASSERT_TRUE(GrabarTransferencia(c(), t)) << mensajesTexto().toStdString();
    ASSERT_EQ(prueba::rechazo([&] { ActualizarMovimiento(c(), "TR", t.numero); }), "");
    db::Query e(c());
    e.sql("select tri_codigo from transacciones_inv where tdo_codigo = 'TE' and tri_referencia = :ref")
        .bind("ref", QString("TR-%1").arg(t.numero))
        .open();
    ASSERT_FALSE(e.isEmpty()) << "the entry the transfer left";
    ASSERT_EQ(prueba::rechazo([&] { ActualizarMovimiento(c(), "TE", e.integer("tri_codigo")); }), "");
    s.anotar("after: " + filas());
    ++escritos_["transferencia"];
}

void CuadreLibrosMes::escribirCostos()
{
    prueba::Sorteo& s = *s_;
    CambioPrecioCosto k;
    k.modo = ModoCambio::Costos;
    k.aumentar = s.una(2);
    k.porciento = s.entero(1, k.aumentar ? 5000 : 9000) / 100.0;
    k.criterio.art = s.una(3) ? QString() : s.de(QStringList{"A1", "A2", "A3"});
    k.almacenes = s.una(2) ? QStringList{"01", "02"} : QStringList{s.una(2) ? "01" : "02"};
    k.cat_concepto = "5103";
    s.anotar(QString("costs of %1 at %2 %3 %4 %")
                 .arg(k.criterio.art.isEmpty() ? QString("every article") : k.criterio.art,
                      k.almacenes.join(", "), k.aumentar ? "up" : "down")
                 .arg(k.porciento, 0, 'f', 2));
    ResultadoCambio r;
    const QString error = prueba::rechazo([&] {
        ValidarCambioPrecioCosto(k);
        r = ActualizarPrecioCosto(c(), k);
    });
    // A warehouse with none of the articles has nothing to update.
    if (error == kSinArticulosCriterio || error == kSinRegistrosActualizar) {
        s.anotar("nothing to update: " + error);
        return;
    }
    ASSERT_EQ(error, "");
    for (const auto& [loc, numero] : std::as_const(r.documentos)) {
        const QString antes = gs_loc_codigo;
        gs_loc_codigo = loc;
        const QString e = prueba::rechazo([&] { ActualizarCostos(c(), "AK", numero); });
        gs_loc_codigo = antes;
        ASSERT_EQ(e, "") << "posting cost update " << numero;
    }
    ++escritos_["costos"];
}

}  // namespace cuadre_libros_mes
