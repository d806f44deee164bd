// A writers' company with a ledger, for the auditor's rows (ledger/cuadre_escritores.h): the
// calendar of the current year, every account the month's accounting lines name put into the
// chart, the month's journal generated and posted by the program's own common generation and
// posting.
#pragma once

#include <QDate>
#include <QStringList>
#include <cstdio>

#include "ledger/cuadre_invariantes.h"
#include "ledger/generacioncomun.h"
#include "ledger/mayorizacion.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/rechazo.h"
#include "support/sorteo.h"
#include <gtest/gtest.h>

namespace cuadre_libro {

// A writers' company (ledger/cuadre_escritores.h) with a ledger: the calendar of the current
// year at location 01, the journal codes, and every account the month's accounting lines name
// (in the tables listed in `tablasContables`) put into the chart as a detail account under its
// class; the month's journal generated and posted by the program's own common generation and
// posting.
template <class Base>
class ConLibro : public Base {
  protected:
    void prepararLibro()
    {
        hoy = QDate::currentDate();
        const int ano = hoy.year();
        this->ejecutar("update parametros_con set pfi_codigo = 1, cat_utilidad = '3101',"
                       " cdi_cierre = 'CI'");
        for (const char* cdi : {"DG", "CI"})
            prueba::insertarFila(this->c(), "codigos_diario",
                                 {{"cia_codigo", "01"}, {"cdi_codigo", cdi},
                                  {"cdi_descripcion", cdi}, {"cdi_ultimo_numero", 0}});
        prueba::insertarFila(this->c(), "periodo_fiscal",
                             {{"cia_codigo", "01"}, {"pfi_codigo", 1},
                              {"pfi_descripcion", QString::number(ano)},
                              {"pfi_fecha_inicio", QDate(ano, 1, 1)},
                              {"pfi_fecha_fin", QDate(ano, 12, 31)}, {"pfi_estado", "A"}});
        for (int m = 1; m <= 12; ++m) {
            const QDate inicio(ano, m, 1);
            QVariantHash f = {{"cia_codigo", "01"}, {"pfi_codigo", 1}, {"pfi_ano", ano},
                              {"dpf_codigo", m}, {"dpf_fecha_inicio", inicio},
                              {"dpf_fecha_fin", inicio.addMonths(1).addDays(-1)},
                              {"dpf_estado", "A"}, {"dpf_utilidad", 0},
                              {"dpf_utilidad_acumulada", 0}, {"dpf_utilidad_anterior", 0}};
            prueba::insertarFila(this->c(), "periodo_fiscal_detalle", f);
            f.insert("loc_codigo", "01");
            prueba::insertarFila(this->c(), "periodo_fiscal_localidad", f);
        }
    }
    // Every account the month's accounting lines name, in the chart as a detail account of its
    // class (its first digit) when it is not there yet.
    void cuentasAlCatalogo()
    {
        for (const QString& tabla : tablasContables) {
            db::Query q(this->c(), "select distinct cat_codigo from " + tabla +
                                       " where coalesce(cat_codigo, '') <> ''");
            q.open();
            for (const db::Row& r : q.rows()) cuentaAlCatalogo(r.str("cat_codigo").trimmed());
        }
    }
    void cuentaAlCatalogo(const QString& cat)
    {
        const QString clase = cat.left(1);
        if (this->contar("catalogo_cuentas", "cat_codigo = '" + clase + "'") == 0)
            prueba::insertarFila(this->c(), "catalogo_cuentas",
                                 {{"cia_codigo", "01"}, {"cat_codigo", clase},
                                  {"cat_descripcion", QString("GRUPO " + clase)},
                                  {"cat_cuenta_control", ""}, {"cat_tipo", "G"},
                                  {"cat_clase", clase}, {"cat_nivel", 1},
                                  {"cat_utiliza_centros", "N"}});
        if (cat != clase && this->contar("catalogo_cuentas", "cat_codigo = '" + cat + "'") == 0)
            prueba::insertarFila(this->c(), "catalogo_cuentas",
                                 {{"cia_codigo", "01"}, {"cat_codigo", cat},
                                  {"cat_descripcion", QString("CTA " + cat)},
                                  {"cat_cuenta_control", clase}, {"cat_tipo", "D"},
                                  {"cat_clase", clase}, {"cat_nivel", 2},
                                  {"cat_utiliza_centros", "N"}});
        else if (cat != clase)
            this->ejecutar("update catalogo_cuentas set cat_tipo = 'D', cat_cuenta_control = :k,"
                           " cat_clase = :k, cat_utiliza_centros = 'N' where cat_codigo = :c",
                           {{"k", clase}, {"c", cat}});
    }
    void generarYMayorizar()
    {
        cuentasAlCatalogo();
        CriterioGeneracionComun k;
        k.ano = QString::number(hoy.year());
        k.mes = hoy.month();
        k.modulos = {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
        k.localidades = {"01"};
        ResultadoGeneracionComun r;
        const QString error = prueba::rechazo([&] { GenerarEntradasComunes(this->c(), k, r); });
        EXPECT_EQ(error, "");
        for (const GrupoNoGenerado& x : r.noGenerados)
            EXPECT_EQ(x.motivo, MotivoNoGenerado::SinLineas) << TextoGrupoNoGenerado(x).toStdString();
        CriterioMayorizacion m;
        m.fechaDesde = QDate(hoy.year(), hoy.month(), 1);
        m.fechaHasta = m.fechaDesde.addMonths(1).addDays(-1);
        const QString e2 = prueba::rechazo([&] { MayorizarEntradas(this->c(), m); });
        EXPECT_TRUE(e2.isEmpty() || e2 == kSinRegistrosMayor) << e2.toStdString();
    }
    // Each balance row to the cent, added up in cents: a sum taken in the engine's floating
    // point loses cents once an account's debits reach the tens of trillions.
    qint64 mayor(const QString& cuenta)
    {
        db::Query q(this->c(), "select coalesce(acc_debito, 0) as d, coalesce(acc_credito, 0) as k"
                               "  from acumulados_cuentas where cia_codigo = '01' and cat_codigo = :c");
        q.bind("c", cuenta).open();
        qint64 r = 0;
        for (const db::Row& f : q.rows()) r += std::llround(f.dbl("d") * 100) - std::llround(f.dbl("k") * 100);
        return r;
    }
    QDate hoy;
    QStringList tablasContables{"facturas_detalle_contable"};
};

// The seed and the document a row is about to draw, before it draws it: a crash then still says
// where it was.
inline void Anunciar(const prueba::Sorteo& s)
{
    std::fprintf(stderr, "QUIMBO_SEMILLA=%llu, document %d\n",
                 static_cast<unsigned long long>(s.semilla()), s.documento());
}

// The cents up to which an average kept at four decimals over `diezmilesimas` of stock may carry
// its value off what was booked: half a ten-thousandth a unit, and the cent it rounds to.
inline qint64 HolguraPromedio(qint64 diezmilesimas)
{
    return diezmilesimas / 2000000 + 1;
}

}  // namespace cuadre_libro
