#pragma once

// The ledger side of the payroll tests: the accounts the payroll books to, the journal code "DG",
// the 2025 calendar of the company (month by month, open) and the accounting parameters with the
// benefits account.
//
//   6101 SUELDOS  6102 SUELDOS VENTAS  6103 BONOS  2101 NOMINA POR PAGAR  1101 PRESTAMOS
//   1201 CXC A  1202 CXC B  2201 PRESTACIONES  1102 BANCO

#include <QDate>

#include "support/datos.h"

namespace prueba {

inline void mayorNomina(db::Connection& c)
{
    const QList<QPair<QString, QString>> cuentas = {
        {"6101", "SUELDOS"},    {"6102", "SUELDOS VENTAS"}, {"6103", "BONOS"},
        {"2101", "NOMINA POR PAGAR"}, {"1101", "PRESTAMOS"}, {"1201", "CXC A"},
        {"1202", "CXC B"},      {"2201", "PRESTACIONES"},   {"1102", "BANCO"}};
    for (const auto& [cat, nombre] : cuentas)
        insertarFila(c, "catalogo_cuentas",
                     {{"cia_codigo", "01"}, {"cat_codigo", cat}, {"cat_descripcion", nombre},
                      {"cat_cuenta_control", ""}, {"cat_tipo", "D"},
                      {"cat_clase", cat.left(1)}, {"cat_nivel", 1},
                      {"cat_utiliza_centros", "N"}});
    insertarFila(c, "codigos_diario",
                 {{"cia_codigo", "01"}, {"cdi_codigo", "DG"}, {"cdi_descripcion", "DIARIO"},
                  {"cdi_ultimo_numero", 0}});
    insertarFila(c, "parametros_con",
                 {{"cia_codigo", "01"}, {"pfi_codigo", 1}, {"cat_prestaciones", "2201"}});
    insertarFila(c, "periodo_fiscal",
                 {{"cia_codigo", "01"}, {"pfi_codigo", 1}, {"pfi_descripcion", "2025"},
                  {"pfi_fecha_inicio", QDate(2025, 1, 1)}, {"pfi_fecha_fin", QDate(2025, 12, 31)},
                  {"pfi_estado", "A"}});
    for (int m = 1; m <= 12; ++m) {
        const QDate inicio(2025, m, 1);
        insertarFila(c, "periodo_fiscal_detalle",
                     {{"cia_codigo", "01"}, {"pfi_codigo", 1}, {"pfi_ano", 2025},
                      {"dpf_codigo", m}, {"dpf_fecha_inicio", inicio},
                      {"dpf_fecha_fin", inicio.addMonths(1).addDays(-1)}, {"dpf_estado", "A"},
                      {"dpf_utilidad", 0}, {"dpf_utilidad_acumulada", 0},
                      {"dpf_utilidad_anterior", 0}});
    }
}

}  // namespace prueba
