#pragma once

// A company with a small chart, the journal code "DG", the calendar 1 of 2025 (company and
// location "01" periods, month by month) and the ledger parameters; builders for cost centres,
// indicator groups and indicators, entries stored under a number of their own, document types
// and posted documents of each module with their accounting lines.
//
//   1 ACTIVOS (G) > 11 CORRIENTE (G) > 1101 CAJA (D)          class 1
//   2 PASIVOS (G) > 2101 PROVEEDORES (D)                      class 2
//   3 CAPITAL (G) > 3101 UTILIDAD (D)                         class 3
//   4 INGRESOS (G) > 4101 VENTAS (D)                          class 4
//   6 GASTOS (G) > 6101 ALQUILER (D)                          class 6

#include <QDate>
#include <QHash>
#include <algorithm>
#include <tuple>

#include "core/context/globals.h"
#include "ledger/cierres.h"
#include "ledger/diario.h"
#include "ledger/mayorizacion.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace prueba {

// A document's accounting lines: (account, debit, credit).
using LineasDocumento = QList<std::tuple<QString, double, double>>;

class Mayor : public BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ADMIN";
        cuenta("1", "", "G", "1");
        cuenta("11", "1", "G", "1");
        cuenta("1101", "11", "D", "1");
        cuenta("2", "", "G", "2");
        cuenta("2101", "2", "D", "2");
        cuenta("3", "", "G", "3");
        cuenta("3101", "3", "D", "3");
        cuenta("4", "", "G", "4");
        cuenta("4101", "4", "D", "4");
        cuenta("6", "", "G", "6");
        cuenta("6101", "6", "D", "6");
        insertarFila(c(), "codigos_diario",
                     {{"cia_codigo", "01"}, {"cdi_codigo", "DG"}, {"cdi_descripcion", "DIARIO"},
                      {"cdi_ultimo_numero", 0}});
        insertarFila(c(), "codigos_diario",
                     {{"cia_codigo", "01"}, {"cdi_codigo", "CI"}, {"cdi_descripcion", "CIERRE"},
                      {"cdi_ultimo_numero", 0}});
        insertarFila(c(), "parametros_con",
                     {{"cia_codigo", "01"}, {"pfi_codigo", 1}, {"cat_utilidad", "3101"},
                      {"cdi_cierre", "CI"}, {"inventario_periodico", "S"}});
        insertarFila(c(), "periodo_fiscal",
                     {{"cia_codigo", "01"}, {"pfi_codigo", 1}, {"pfi_descripcion", "2025"},
                      {"pfi_fecha_inicio", QDate(2025, 1, 1)},
                      {"pfi_fecha_fin", QDate(2025, 12, 31)}, {"pfi_estado", "A"}});
        periodos("01", 2025);
    }

    void cuenta(const QString& cat, const QString& control, const QString& tipo,
                const QString& clase)
    {
        insertarFila(c(), "catalogo_cuentas",
                     {{"cia_codigo", "01"}, {"cat_codigo", cat}, {"cat_descripcion", QString("CTA " + cat)},
                      {"cat_cuenta_control", control}, {"cat_tipo", tipo}, {"cat_clase", clase},
                      {"cat_nivel", control.isEmpty() ? 1 : (control.size() < 2 ? 2 : 3)},
                      {"cat_utiliza_centros", "N"}});
    }

    // Months 1 to 12 of the year at the location, and at company level when not there yet.
    void periodos(const QString& loc, int ano)
    {
        for (int m = 1; m <= 12; ++m) {
            const QDate inicio(ano, m, 1);
            QVariantHash fila = {{"cia_codigo", "01"},
                                 {"pfi_codigo", 1},
                                 {"pfi_ano", ano},
                                 {"dpf_codigo", m},
                                 {"dpf_fecha_inicio", inicio},
                                 {"dpf_fecha_fin", inicio.addMonths(1).addDays(-1)},
                                 {"dpf_estado", "A"},
                                 {"dpf_utilidad", 0},
                                 {"dpf_utilidad_acumulada", 0},
                                 {"dpf_utilidad_anterior", 0}};
            if (contar("periodo_fiscal_detalle", QString("pfi_ano = %1 and dpf_codigo = %2")
                                                     .arg(ano)
                                                     .arg(m)) == 0)
                insertarFila(c(), "periodo_fiscal_detalle", fila);
            fila.insert("loc_codigo", loc);
            insertarFila(c(), "periodo_fiscal_localidad", fila);
        }
    }

    // A document of one module table with its accounting lines (account, debit, credit).
    void documento(const QString& modulo, const QString& tdo, qint64 numero, const QDate& fecha,
                   const LineasDocumento& lineas, const QString& loc = "01", const QString& estado = "A")
    {
        struct Tablas {
            QString encabezado, lineas, numero, numeroLinea, pre, debito, credito, estadoLinea,
                item;
        };
        static const QHash<QString, Tablas> t = {
            {"FAC",
             {"facturas", "facturas_detalle_contable", "fac_codigo", "fac_codigo", "fac",
              "tdc_debito", "tdc_credito", "tdc_estado", "tdc_item"}},
            {"DEV",
             {"devoluciones_ventas", "facturas_detalle_contable", "dev_codigo", "fac_codigo", "dev",
              "tdc_debito", "tdc_credito", "tdc_estado", "tdc_item"}},
            {"INV",
             {"transacciones_inv", "transacciones_inv_contable", "tri_codigo", "tri_codigo", "tri",
              "tdc_debito", "tdc_credito", "tdc_estado", "tdc_item"}},
            {"CXC",
             {"transacciones_cxc", "transacciones_cxc_contable", "cxc_codigo", "cxc_codigo", "cxc",
              "tdc_debito", "tdc_credito", "tdc_estado", "tdc_item"}},
            {"CXP",
             {"transacciones_cxp", "transacciones_cxp_det_contable", "cxp_codigo", "cxp_codigo",
              "cxp", "tdc_debito", "tdc_credito", "tdc_estado", "tdc_item"}},
            {"CAJ",
             {"desembolsos_caja", "desembolsos_caja_dcontable", "dec_codigo", "dec_codigo", "dec",
              "dec_debito", "dec_credito", "dec_estado", "dcd_item"}},
        };
        const Tablas& x = t.value(modulo);
        QVariantHash h = {{"cia_codigo", "01"},      {"loc_codigo", loc},
                          {"tdo_codigo", tdo},       {x.numero, numero},
                          {x.pre + "_fecha", fecha}, {x.pre + "_estado", estado}};
        if (modulo == "CXP") h.insert("cxp_item", 1);
        if (modulo == "CXC") h.insert("cxc_item", 1);
        if (modulo == "CAJ") h.insert("caj_codigo", "C1");
        prueba::insertarFila(c(), x.encabezado, h);
        int item = 0;
        for (const auto& [cuenta, debito, credito] : lineas) {
            QVariantHash l = {
                {"cia_codigo", "01"},   {"loc_codigo", loc},
                {"tdo_codigo", tdo},    {x.numeroLinea, numero},
                {x.item, ++item},       {modulo == "CAJ" ? "dec_fecha" : "tdc_fecha", fecha},
                {"cat_codigo", cuenta}, {x.debito, debito},
                {x.credito, credito},   {x.estadoLinea, "A"}};
            if (modulo == "CAJ") l.insert("caj_codigo", "C1");
            prueba::insertarFila(c(), x.lineas, l);
        }
    }

    // A document type of the company with its kind, side and the modules it touches.
    void tipo(const QString& tdo, const QString& clase, const QString& debitoCredito,
              const QString& cxc, const QString& cxp, const QString& existencia)
    {
        prueba::insertarFila(c(), "tipos_documentos",
                             {{"cia_codigo", "01"},
                              {"tdo_codigo", tdo},
                              {"tdo_descripcion", QString("TIPO " + tdo)},
                              {"tdo_tipo", clase},
                              {"tdo_debito_credito", debitoCredito},
                              {"tdo_afecta_cxc", cxc},
                              {"tdo_afecta_cxp", cxp},
                              {"tdo_afecta_existencia", existencia}});
    }

    // Saves an entry of "DG" dated the 10th of the month of 2025 at the location and posts the
    // month.
    void asientoMayorizado(int mes, const QList<LineaDiario>& lineas, const QString& loc = "01")
    {
        EntradaDiario e;
        e.loc_codigo = loc;
        e.cdi_codigo = "DG";
        e.fecha = QDate(2025, mes, 10);
        e.lineas = lineas;
        GrabarEntradaDiario(c(), e);
        CriterioMayorizacion k;
        k.fechaDesde = QDate(2025, mes, 1);
        k.fechaHasta = k.fechaDesde.addMonths(1).addDays(-1);
        MayorizarEntradas(c(), k);
    }

    // Closes the location's months up to March: January and February marked closed, March by
    // the monthly close, after an entry of March is posted there.
    void cerrarHastaMarzo(const QString& loc = "01")
    {
        ejecutar(
            "update periodo_fiscal_localidad set dpf_estado = 'C'"
            " where loc_codigo = :loc and pfi_ano = 2025 and dpf_codigo <= 2",
            {{"loc", loc}});
        asientoMayorizado(
            3, {{.cat_codigo = "1101", .debito = 10.10}, {.cat_codigo = "2101", .credito = 10.10}},
            loc);
        CierreMensual(c(), 2025, 3, "", loc);
    }

    // A journal entry header stored under a number of its own, as a typed or imported entry
    // leaves it (annulled by default, so it holds no period open).
    void entradaExistente(const QString& cdi, qint64 dig, const QString& estado = "N",
                          const QString& loc = "01")
    {
        insertarFila(c(), "diario_general",
                     {{"cia_codigo", "01"}, {"loc_codigo", loc}, {"cdi_codigo", cdi},
                      {"dig_codigo", dig}, {"pfi_ano", 2025}, {"dpf_codigo", 1},
                      {"dig_fecha", QDate(2025, 1, 15)}, {"dig_concepto", "TECLEADA"},
                      {"dig_total_debito", 0}, {"dig_total_credito", 0}, {"dig_estado", estado},
                      {"dig_indicador_auxiliar", "N"}});
    }

    void centroCosto(const QString& cco, const QString& descripcion = "CENTRO",
                     const QString& cia = "01")
    {
        insertarFila(c(), "centros_costos",
                     {{"cia_codigo", cia}, {"cco_codigo", cco}, {"cco_descripcion", descripcion}});
    }

    void grupoIndicador(const QString& ifg, const QString& descripcion, const QString& cia = "01")
    {
        insertarFila(c(), "indicador_financiero_grupo",
                     {{"cia_codigo", cia}, {"ifg_codigo", ifg}, {"ifg_descripcion", descripcion},
                      {"ifg_estado", "A"}});
    }

    struct Indicador {
        QString ifg = "G1";
        QString ifi;
        QString descripcion;
        QString formula;
        QString tipoLinea;
        QString negrita = "N";
        QString observacion;
        QString cia = "01";
    };
    void indicador(const Indicador& i)
    {
        insertarFila(c(), "indicadores_financieros",
                     {{"cia_codigo", i.cia}, {"ifg_codigo", i.ifg}, {"ifi_codigo", i.ifi},
                      {"ifi_descripcion", i.descripcion}, {"ifi_formula", i.formula},
                      {"ifi_tipo_linea", i.tipoLinea}, {"ifi_negrita", i.negrita},
                      {"ifi_observacion", i.observacion}});
    }

    double acumulado(const QString& tabla, const QString& cat, const QString& columna,
                     int periodo = 3, const QString& extra = {})
    {
        db::Query q(c());
        q.sql("select " + columna + " as v from " + tabla)
            .sql(" where cia_codigo = '01' and pfi_ano = 2025 and dpf_codigo = :p")
            .sql("   and cat_codigo = :cat" + extra)
            .bind("p", periodo)
            .bind("cat", cat)
            .open();
        return q.isEmpty() ? -999999 : q.dbl("v");
    }

    double utilidad(const QString& tabla, int periodo = 3, const QString& loc = {})
    {
        db::Query q(c());
        q.sql("select dpf_utilidad as v from " + tabla)
            .sql(" where cia_codigo = '01' and pfi_ano = 2025 and dpf_codigo = :p" +
                 (loc.isEmpty() ? QString() : " and loc_codigo = '" + loc + "'"))
            .bind("p", periodo)
            .open();
        return q.dbl("v");
    }

    // The rows of the select, one text line each, the same on both engines: text trimmed,
    // amounts to the cent, dates as yyyy-MM-dd, null as "-". tipos has one letter per column:
    // t text, m amount, n whole number, d date.
    QStringList filasTexto(const QString& titulo, const QString& select, const QString& tipos)
    {
        db::Query q(c(), select);
        q.open();
        const QStringList columnas = q.columnNames();
        QStringList r{"# " + titulo};
        for (const db::Row& f : q.rows()) {
            QStringList v;
            for (int i = 0; i < columnas.size(); ++i) {
                const QString& col = columnas[i];
                if (f.isNull(col)) {
                    v << "-";
                } else if (tipos.at(i) == 'm') {
                    const qint64 centavos = qRound64(f.dbl(col) * 100);
                    v << QString::number(centavos / 100.0, 'f', 2);
                } else if (tipos.at(i) == 'n') {
                    v << QString::number(f.integer(col));
                } else if (tipos.at(i) == 'd') {
                    v << f.date(col).toString(Qt::ISODate);
                } else {
                    v << f.str(col).trimmed();
                }
            }
            r << v.join('|');
        }
        // Sorted here: the engines' collations may order text keys differently.
        std::sort(r.begin() + 1, r.end());
        return r;
    }

    QString estado(const QString& cdi, qint64 dig, const QString& loc = "01")
    {
        db::Query q(c());
        q.sql("select dig_estado from diario_general where cia_codigo = '01'")
            .sql("   and loc_codigo = :loc and cdi_codigo = :cdi and dig_codigo = :dig")
            .bind("loc", loc)
            .bind("cdi", cdi)
            .bind("dig", dig)
            .open();
        return q.isEmpty() ? QString() : q.str("dig_estado");
    }
};

}  // namespace prueba
