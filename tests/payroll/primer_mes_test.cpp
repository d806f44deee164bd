// A shop's first back-office month on a new database, set up as the README's "Before the first
// purchase" says, through the screens where the windows allow it (the supplier invoice type, the
// asset, the import of hours and loans, the transfer file) and the rules the screens call
// elsewhere: a purchase order received, posted and partly returned, the supplier's invoice and a
// service invoice, a check request paying what is owed, a capital deposit, a fortnight's payroll
// with an hourly employee and a loan instalment paid by transfer, a month of depreciation; then
// the month's journal generation and posting, and the statements. Every posted document reaches
// the ledger, and the statements agree with what the month did.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <tuple>

#include "banks/posteobancos.h"
#include "banks/solicitudcheques.h"
#include "banks/transaccionbanco.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "core/screens/udefdocumentosinventariocompras.h"
#include "ledger/activosfijos.h"
#include "ledger/estadosfinancieros.h"
#include "ledger/generacion.h"
#include "ledger/generacioncomun.h"
#include "ledger/mayorizacion.h"
#include "payables/antiguedad_cxp.h"
#include "payables/facturascxp.h"
#include "payroll/actualizacionnomina.h"
#include "payroll/chequesnomina.h"
#include "payroll/debitonomina.h"
#include "payroll/generacionnomina.h"
#include "payroll/nomina_reglas.h"
#include "payroll/reports/urepnominaelectronica.h"
#include "payroll/screens/uproimportarnomina.h"
#include "platform/db/query.h"
#include "platform/db/tabledataset.h"
#include "platform/office/xlsx.h"
#include "platform/ui/navegador.h"
#include "platform/ui/numeros.h"
#include "purchasing/devolucion_reglas.h"
#include "purchasing/ordenes_reglas.h"
#include "purchasing/posteocompras.h"
#include "purchasing/posteofacturascxp.h"
#include "purchasing/recepcion_reglas.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

using prueba::insertarFila;
using namespace ordenes;

const QDate kDia(2026, 3, 10);

class PrimerMesOficina : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ADMIN";
        gs_tpi_codigo = "01";
        gs_alm_default = "01";
        gs_mon_codigo = "RD$";
        gs_costo_utilizado = "P";
        gr_cia_itbis = 18;
        gb_loc_ind_ncf = true;
        (*mensajes)->setFallback(true);
    }

    // ---- The README's "Before the first purchase", step by step ----

    void mayor()
    {
        // The chart: groups and detail accounts of each class.
        struct Cuenta {
            const char* cat;
            const char* control;
            const char* tipo;
            const char* descripcion;
        };
        static const Cuenta cuentas[] = {
            {"1", "", "G", "ACTIVOS"},
            {"1102", "1", "D", "BANCO POPULAR"},
            {"1201", "1", "D", "INVENTARIO DE MERCANCIA"},
            {"1301", "1", "D", "ITBIS PAGADO"},
            {"1303", "1", "D", "PRESTAMOS A EMPLEADOS"},
            {"1502", "1", "D", "DEPRECIACION ACUMULADA"},
            {"2", "", "G", "PASIVOS"},
            {"2101", "2", "D", "CUENTAS POR PAGAR SUPLIDORES"},
            {"2102", "2", "D", "MERCANCIA RECIBIDA POR FACTURAR"},
            {"2201", "2", "D", "RETENCIONES A EMPLEADOS"},
            {"2202", "2", "D", "APORTES PATRONALES POR PAGAR"},
            {"3", "", "G", "CAPITAL"},
            {"3101", "3", "D", "CAPITAL PAGADO"},
            {"3201", "3", "D", "RESULTADO DEL PERIODO"},
            {"6", "", "G", "GASTOS"},
            {"6101", "6", "D", "SUELDOS"},
            {"6102", "6", "D", "APORTES PATRONALES"},
            {"6201", "6", "D", "GASTO DE DEPRECIACION"},
            {"6301", "6", "D", "ALQUILER"},
        };
        for (const Cuenta& k : cuentas)
            insertarFila(c(), "catalogo_cuentas",
                         {{"cia_codigo", "01"},
                          {"cat_codigo", k.cat},
                          {"cat_descripcion", k.descripcion},
                          {"cat_cuenta_control", k.control},
                          {"cat_tipo", k.tipo},
                          {"cat_clase", QString(k.cat).left(1)},
                          {"cat_nivel", QString(k.control).isEmpty() ? 1 : 2},
                          {"cat_utiliza_centros", "N"}});
        // The fiscal year 2026, month by month, at the company and at location 01.
        insertarFila(c(), "periodo_fiscal",
                     {{"cia_codigo", "01"}, {"pfi_codigo", 1}, {"pfi_descripcion", "2026"},
                      {"pfi_fecha_inicio", QDate(2026, 1, 1)},
                      {"pfi_fecha_fin", QDate(2026, 12, 31)}, {"pfi_estado", "A"}});
        for (int m = 1; m <= 12; ++m)
            for (const char* tabla : {"periodo_fiscal_detalle", "periodo_fiscal_localidad"}) {
                QVariantHash fila = {{"cia_codigo", "01"},
                                     {"pfi_codigo", 1},
                                     {"pfi_ano", 2026},
                                     {"dpf_codigo", m},
                                     {"dpf_fecha_inicio", QDate(2026, m, 1)},
                                     {"dpf_fecha_fin", QDate(2026, m, 1).addMonths(1).addDays(-1)},
                                     {"dpf_estado", "A"},
                                     {"dpf_utilidad", 0},
                                     {"dpf_utilidad_acumulada", 0},
                                     {"dpf_utilidad_anterior", 0}};
                if (QLatin1String(tabla) == QLatin1String("periodo_fiscal_localidad"))
                    fila.insert("loc_codigo", "01");
                insertarFila(c(), tabla, fila);
            }
        // The ledger parameters: the accounts the postings book to, the depreciation's journal
        // code of the new database, and "Inventario periódico" cleared: the shop controls stock.
        insertarFila(c(), "parametros_con",
                     {{"cia_codigo", "01"},
                      {"pfi_codigo", 1},
                      {"cat_utilidad", "3201"},
                      {"cat_inventario", "1201"},
                      {"cat_itbis_pagado", "1301"},
                      {"cat_gasto_afp", "6102"},
                      {"cat_gasto_sfs", "6102"},
                      {"cat_gasto_infotep", "6102"},
                      {"cat_gasto_riesgo_laboral", "6102"},
                      {"cat_pasivo_afp", "2202"},
                      {"cat_pasivo_sfs", "2202"},
                      {"cat_pasivo_infotep", "2202"},
                      {"cat_pasivo_riesgo_laboral", "2202"},
                      {"cdi_activos_fijos", "EACF"},
                      {"inventario_periodico", "N"}});
    }

    // The supplier invoice type made on "Parametrización > Inventario y Compras" as the README
    // says: "Compra", "Afecta Cuentas por Pagar" and "Entrada de Diario"; nothing else is made
    // by hand, its counter included.
    void tipoFacturaSuplidorEnPantalla()
    {
        ui::Navegador nav;
        ui::Navegador::setPrincipal(&nav);
        {
            auto* p = new TFDefDocumentosInventarioCompras;
            p->show();
            QApplication::setActiveWindow(p);
            QApplication::processEvents();
            ASSERT_TRUE(nav.pulsar(ui::Navegador::Insertar));
            p->dbedittdo_codigo->setText("FS");
            p->dbedittdo_descripcion->setText("FACTURA DE SUPLIDOR");
            const int i = p->cbTipo->findText("Compra");
            ASSERT_GE(i, 0);
            p->cbTipo->setCurrentIndex(i);
            p->cbTipoSeleccion(i);
            bool marcada = false;
            for (QCheckBox* b : p->casillas)
                if (b->text() == "Entrada de Diario") {
                    if (!b->isChecked()) b->click();
                    marcada = b->isChecked();
                }
            EXPECT_TRUE(marcada);
            EXPECT_TRUE(nav.pulsar(ui::Navegador::Grabar)) << (*mensajes)->last().toStdString();
            delete p;
        }
        ui::Navegador::setPrincipal(nullptr);
        EXPECT_EQ(contar("tipos_documentos", "tdo_codigo = 'FS' and tdo_tipo = 'CO' and "
                                             "tdo_afecta_cxp = 'S' and tdo_ediario_banco = 'E'"),
                  1);
        EXPECT_EQ(contar("secuencia_documentos_loc",
                         "tdo_codigo = 'FS' and loc_codigo = '01' and tdo_secuencia = 0"),
                  1);
    }

    void compras()
    {
        // The purchase type of the new database writes its accounting lines, its credit on the
        // goods received until the supplier's invoice comes; the supplier invoice type is made
        // on "Inventario y Compras" as a "Compra" that affects payables.
        ejecutar("update tipos_documentos set tdo_ediario_banco = 'E', cat_codigo = '2102'"
                 " where tdo_codigo = 'CO'");
        tipoFacturaSuplidorEnPantalla();
        insertarFila(c(), "tipos_suplidores",
                     {{"cia_codigo", "01"}, {"tsu_codigo", "LOC"},
                      {"tsu_descripcion", "LOCALES"}, {"cat_codigo", "2101"}});
        for (const auto& [sup, nombre] :
             QList<QPair<QString, QString>>{{"S1", "FERRETERIA MAYOR"}, {"S2", "INMOBILIARIA"}})
            insertarFila(c(), "suplidores",
                         {{"cia_codigo", "01"}, {"sup_codigo", sup}, {"sup_nombre", nombre},
                          {"tsu_codigo", "LOC"}, {"sup_estado", "A"}, {"sup_ind_itbis", "S"},
                          {"sup_ind_informal", "N"}, {"sup_transparentar_itbis", "N"},
                          {"cat_codigo", "2101"}});
        prueba::articulo(c(), {.art = "A1", .descripcion = "CEMENTO", .lin = "", .sbl = ""});
        prueba::articulo(c(), {.art = "A2", .descripcion = "VARILLA", .lin = "", .sbl = ""});
    }

    void bancos()
    {
        insertarFila(c(), "bancos", {{"cia_codigo", "01"}, {"ban_codigo", "BP"},
                                     {"ban_descripcion", "BANCO POPULAR"}, {"ban_estado", "A"}});
        insertarFila(c(), "bancos_cuentas",
                     {{"cia_codigo", "01"}, {"ban_codigo", "BP"}, {"cta_numero", "100"},
                      {"cta_descripcion", "OPERACIONES"}, {"cat_codigo", "1102"},
                      {"mon_codigo", "RD$"}, {"cta_formato_impresion", "1"},
                      {"cta_chk_automaticos", "S"}, {"cta_dpt_automaticos", "S"},
                      {"cta_deb_automaticos", "S"}, {"cta_chk_numero", 0},
                      {"cta_dpt_numero", 0}, {"cta_deb_numero", 0}});
        // The starting payables payment type pays checks and debits.
        insertarFila(c(), "parametros_bco",
                     {{"cia_codigo", "01"}, {"tdo_pago_cheques", "PGS"},
                      {"tdo_pago_debito", "PGS"}, {"par_validar_neto", "N"},
                      {"bco_efecto_debito", "D"}});
        insertarFila(c(), "secuencias", {{"cia_codigo", "01"}, {"sec_codigo", "SCK"},
                                         {"sec_ultimo", 0}, {"sec_estado", "A"}});
    }

    void nomina()
    {
        // Rates as the law gives them; the caps left blank: the whole salary.
        insertarFila(c(), "parametros_nom",
                     {{"cia_codigo", "01"}, {"par_secuencia_empleados", "M"},
                      {"par_constante_salario", 23.83}, {"par_constante_prestacione", 23.83},
                      {"par_afp_empleador", 7.10}, {"par_afp_empleado", 2.87},
                      {"par_sfs_empleador", 7.09}, {"par_sfs_empleado", 3.04},
                      {"par_accidente_trabajo", 1.20}, {"par_infotep", 1.00}});
        // A fortnightly payroll paid from account 100 ("Cta. Bco."), its ledger account the bank's.
        insertarFila(c(), "tipos_nominas",
                     {{"cia_codigo", "01"}, {"tno_codigo", "QUIN"},
                      {"tno_descripcion", "QUINCENAL"}, {"tno_frecuencia", "Q"},
                      {"tno_fecha_inicio", QDate(2026, 1, 1)},
                      {"tno_fecha_fin", QDate(2026, 12, 31)}, {"tno_periodo_actual", 5},
                      {"cat_codigo", "1102"}, {"tno_cta_banco", "100"}, {"tno_horas", "N"}});
        insertarFila(c(), "tipos_nominas_periodos",
                     {{"cia_codigo", "01"}, {"tno_codigo", "QUIN"}, {"loc_codigo", "01"},
                      {"tno_ano", 2026}, {"tno_periodo", 5},
                      {"tno_fecha_inicio", QDate(2026, 3, 1)},
                      {"tno_fecha_fin", QDate(2026, 3, 15)}, {"tno_estado", "P"}});
        // "Parametros Horas": the surcharges of the hours of employees paid by the hour.
        insertarFila(c(), "tipos_nominas_parametros",
                     {{"cia_codigo", "01"}, {"tno_codigo", "QUIN"}, {"tnp_horas_extras", 35},
                      {"tnp_horas_extraordinarias", 100}, {"tnp_horas_feriadas", 100}});
        // Salary, AFP and SFS, each linked to the payroll type with the frequency the link
        // screen gives a new one.
        struct Tipo {
            const char* ttr;
            const char* descripcion;
            const char* origen;
            const char* cat;
            const char* rol;
        };
        static const Tipo tipos[] = {{"SUE", "SUELDO", "I", "6101", "1"},
                                     {"AFP", "AFP", "D", "2201", "4"},
                                     {"SFS", "SFS", "D", "2201", "9"},
                                     {"PRE", "PRESTAMO", "D", "1303", ""}};
        for (const Tipo& t : tipos) {
            insertarFila(c(), "tipos_transacciones",
                         {{"cia_codigo", "01"}, {"ttr_codigo", t.ttr},
                          {"ttr_descripcion", t.descripcion}, {"ttr_abreviatura", t.ttr},
                          {"ttr_origen", t.origen}, {"cat_codigo", t.cat},
                          {"ttr_afecta_nomina", "S"}, {"ttr_afecta_regalia", "N"},
                          {"ttr_afecta_isr", QString(t.origen) == "I" ? "S" : "N"},
                          {"ttr_estado", "A"}, {"ttr_frecuencia_pago", "T"}});
            insertarFila(c(), "tipos_transacciones_nominas",
                         {{"cia_codigo", "01"}, {"ttr_codigo", t.ttr}, {"tno_codigo", "QUIN"},
                          {"tno_descripcion", "QUINCENAL"},
                          {"ttn_frecuencia_activacion", FrecuenciasActivacionNomina().first().first}});
            if (*t.rol)
                ejecutar("update equivalencias_transacciones set ttr_codigo = :t"
                         " where cia_codigo = '01' and etr_codigo = :r",
                         {{"t", t.ttr}, {"r", t.rol}});
        }
        // An employee as the employee screen asks for him: no area, no department; no income
        // tax withheld.
        insertarFila(c(), "empleados",
                     {{"cia_codigo", "01"}, {"emp_codigo", "E1"}, {"emp_nombres", "ANA"},
                      {"emp_apellidos", "ROSARIO"}, {"emp_cedula", "001-0000001-1"},
                      {"emp_tipo", "F"}, {"emp_estado", "A"}, {"loc_codigo", "01"},
                      {"tno_codigo", "QUIN"}, {"emp_sueldo", 28500.50},
                      {"emp_fecha_ingreso", QDate(2025, 6, 2)}, {"emp_pago_cheque", "N"},
                      {"emp_cuenta_banco", "7770001"}, {"emp_ind_impuesto", "N"},
                      {"emp_ind_afp", "S"}, {"emp_ind_sfs", "S"}, {"emp_ind_pension", "N"},
                      {"emp_ind_segsoc", "N"}, {"emp_ind_segmed", "N"},
                      {"emp_ind_pago_horas", "N"}, {"emp_ind_horas_extras", "N"}});
        // A helper paid by the hour ("Pago por Horas"), his hours imported each fortnight.
        insertarFila(c(), "empleados",
                     {{"cia_codigo", "01"}, {"emp_codigo", "E2"}, {"emp_nombres", "PEDRO"},
                      {"emp_apellidos", "MOTA"}, {"emp_cedula", "001-0000002-1"},
                      {"emp_tipo", "F"}, {"emp_estado", "A"}, {"loc_codigo", "01"},
                      {"tno_codigo", "QUIN"}, {"emp_sueldo", 25000},
                      {"emp_fecha_ingreso", QDate(2025, 6, 2)}, {"emp_pago_cheque", "N"},
                      {"emp_cuenta_banco", "7770002"}, {"emp_ind_impuesto", "N"},
                      {"emp_ind_afp", "S"}, {"emp_ind_sfs", "S"}, {"emp_ind_pension", "N"},
                      {"emp_ind_segsoc", "N"}, {"emp_ind_segmed", "N"},
                      {"emp_ind_pago_horas", "S"}, {"emp_ind_horas_extras", "N"}});
        for (const char* emp : {"E1", "E2"})
            insertarFila(c(), "empleados_tipos_nominas",
                         {{"cia_codigo", "01"}, {"emp_codigo", emp}, {"tno_codigo", "QUIN"},
                          {"tno_descripcion", "QUINCENAL"}});
    }

    // A workbook as the shop keeps it: titles in the first row.
    static void libro(const QString& ruta, const QStringList& titulos,
                      const QList<QVariantList>& filas)
    {
        office::Workbook wb;
        wb.addSheet("Hoja1").writeTable(0, 0, titulos, filas);
        wb.save(ruta);
    }

    // "AyF > Nomina > Procesos > Importar Horas y Préstamos": E2's hours of the fortnight and an
    // instalment of E1's loan, each sheet chosen, loaded and imported on the screen.
    void horasYPrestamosEnPantalla()
    {
        QTemporaryDir dir;
        const QString horas = dir.filePath("horas.xlsx");
        const QString prestamos = dir.filePath("prestamos.xlsx");
        libro(horas,
              {"Empleado", "Nomina", "Año", "Periodo", "Horas Normales", "Horas Extras",
               "Horas Extraordinarias", "Horas Feriadas"},
              {{"E2", "QUIN", 2026.0, 5.0, 80.5, 0.0, 0.0, 0.0}});
        libro(prestamos,
              {"Empleado", "Tipo Transacción", "Nomina", "Préstamo", "Cuota", "Fecha Vence",
               "Monto Cuota", "Balance"},
              {{"E1", "PRE", "QUIN", 1.0, 1.0, QDate(2026, 3, 15), 1000.0, 3000.0},
               {"E1", "PRE", "QUIN", 1.0, 2.0, QDate(2026, 3, 31), 1000.0, 2000.0}});
        auto* p = new TFproImportarHorasPrestamos;
        p->show();
        QApplication::processEvents();
        for (const auto& [ruta, rb, hecho] :
             QList<std::tuple<QString, QRadioButton*, QString>>{
                 {horas, p->rbHoras, "1 fila de horas trabajadas importada."},
                 {prestamos, p->rbPrestamos, "2 filas de préstamos de empleados importadas."}}) {
            rb->click();
            p->elegirArchivo = [r = ruta] { return r; };
            p->btnExaminar->click();
            p->btnSubir->click();
            p->btnImportar->click();
            EXPECT_EQ((*mensajes)->last(), hecho);
        }
        delete p;
    }

    void activos()
    {
        insertarFila(c(), "categorias_activos_fijos",
                     {{"cia_codigo", "01"}, {"caf_codigo", "MOB"},
                      {"caf_descripcion", "MOBILIARIO"}, {"caf_porciento", 10},
                      {"caf_valor_depreciar", 0}, {"caf_vida_util", 10}});
        // The asset saved as the asset screen saves it: without a category it is refused by
        // name, with one it takes its code from the counter.
        db::TableDataset a(c(), "activos_fijos", {"cia_codigo", "acf_codigo"});
        a.setFilter("cia_codigo", "01");
        a.setDefault("cia_codigo", "01");
        AplicarReglasMaestro(a);
        a.open();
        a.append();
        a.setValue("acf_descripcion", "ESTANTERIA");
        a.setValue("acf_fecha_adquisicion", QDate(2026, 2, 20));
        a.setValue("acf_fecha_inicio_dep", QDate(2026, 3, 1));
        a.setValue("acf_valor_original", 61234.56);
        a.setValue("loc_codigo", "01");
        a.setValue("cat_valor_original", "1502");
        a.setValue("cat_dep_acumulada", "1502");
        a.setValue("cat_gasto_dep", "6201");
        try {
            a.post();
            ADD_FAILURE() << "saved without a category";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.text(), "Debe especificar la Categoria del activo: de ella salen el "
                                "porciento a depreciar y la vida útil.");
        }
        a.setValue("caf_codigo", "MOB");
        a.post();
        EXPECT_EQ(a.str("acf_codigo"), "1");
        EXPECT_EQ(contar("activos_fijos", "acf_estado = 'U' and acf_vida_util = 10 and "
                                          "abs(acf_valor_libro - 61234.56) < 0.001"),
                  1);
    }

    // ---- The month ----

    double numero(const QString& sql, const QVariantHash& p = {})
    {
        db::Query q(c());
        q.sql(sql);
        for (auto it = p.cbegin(); it != p.cend(); ++it) q.bind(it.key(), it.value());
        q.open();
        return q.isEmpty() ? 0 : q.row().values().value(0).toDouble();
    }

    // The order of five cement bags and three rods, received and posted; its number.
    qint64 compraRecibida()
    {
        OrdenCompra o;
        o.tdo_codigo = "OC";
        o.fecha = QDate(2026, 3, 2);
        o.alm_codigo = "01";
        o.sup_codigo = "S1";
        o.cpa_codigo = "CR30";
        o.mon_codigo = "RD$";
        o.tasa = 1;
        const CondicionesOrden k{.tasaItbis = 18};
        for (const auto& [art, cantidad, costo] :
             QList<std::tuple<QString, double, double>>{{"A1", 5, 4000}, {"A2", 3, 1381.95}}) {
            LineaOrden l;
            l.art_codigo = art;
            l.art_descripcion = art;
            l.unm_codigo = "UND";
            l.cantidad = cantidad;
            l.costoDigitado = costo;
            CalcularLineaOrden(l, k);
            o.lineas << l;
        }
        EXPECT_TRUE(GrabarOrdenCompra(c(), o)) << (*mensajes)->last().toStdString();
        AutorizarOrdenCompra(c(), "OC", o.numero);

        Recepcion r;
        r.tdo_codigo = "CO";
        r.fecha = r.fechaRecepcion = QDate(2026, 3, 4);
        r.referencia = "F-9001";
        r.ncf = "B0100004512";
        r.tdo_codigo_orden = "OC";
        r.ord_codigo = o.numero;
        r.ord_fecha = o.fecha;
        r.sup_codigo = "S1";
        r.alm_codigo = "01";
        r.cpa_codigo = "CR30";
        r.mon_codigo = "RD$";
        const CondicionesItbis itbis{.localidadNcf = true, .tipoNcf = true};
        for (const db::Row& f : LeerOrdenParaRecepcion(c(), "OC", o.numero)) {
            LineaRecepcion l;
            l.art_codigo = f.str("art_codigo").trimmed();
            l.unm_codigo = f.str("unm_codigo").trimmed();
            l.cantidad = f.dbl("dti_cantidad_pendiente");
            l.costo = f.dbl("dti_costo_unitario");
            l.indImpuesto = "S";
            l.porcientoItbis = 18;
            CalcularLineaRecepcion(l, itbis);
            r.lineas << l;
        }
        EXPECT_EQ(r.lineas.size(), 2);
        EXPECT_TRUE(GrabarRecepcion(c(), r, false)) << (*mensajes)->last().toStdString();
        EXPECT_EQ(ActualizarCompra(c(), "CO", r.numero, false), Posteo::Actualizado);
        return r.numero;
    }
};
QUIMBO_EN_MOTORES(PrimerMesOficina);

TEST_P(PrimerMesOficina, TheMonthReachesTheLedgerAndTheStatementsAgreeWithIt)
{
    mayor();
    compras();
    bancos();
    nomina();
    activos();

    // ---- Purchasing: received, posted, one rod returned before the supplier invoices ----
    const qint64 compra = compraRecibida();
    ASSERT_GT(compra, 0);
    EXPECT_NEAR(numero("select tri_costo_neto from transacciones_inv where tdo_codigo = 'CO'"),
                28492.10, 0.001);
    DevolucionCompra d;
    d.tdo_codigo = "DVC";
    d.fecha = QDate(2026, 3, 6);
    d.referencia = "NC-17";
    d.tdo_compra = "CO";
    d.numeroCompra = compra;
    d.fechaCompra = QDate(2026, 3, 4);
    d.sup_codigo = "S1";
    d.alm_codigo = "01";
    d.cpa_codigo = "CR30";
    LineaDevolucionCompra l{.art_codigo = "A2", .unm_codigo = "UND", .cantidad = 1,
                            .costo = 1381.95, .tasaItbis = 18};
    CalcularLineaDevolucion(l);
    d.lineas << l;
    ASSERT_TRUE(GrabarDevolucionCompra(c(), d)) << (*mensajes)->last().toStdString();
    ASSERT_EQ(ActualizarDevolucionCompra(c(), "DVC", d.numero), Posteo::Actualizado);
    // Nothing owed yet: the return is the supplier's open credit.
    EXPECT_NEAR(numero("select cxp_balance from transacciones_cxp where tdo_codigo = 'DVC'"),
                1630.70, 0.001);

    // ---- Payables: the supplier's invoice of the goods, and a month's rent ----
    auto factura = [&](const QString& sup, const QString& ref, double bruto, double itbis,
                       const QList<ContableFacturaCxp>& contables) {
        FacturaCxp f;
        f.tdo_codigo = "FS";
        f.fecha = kDia;
        f.sup_codigo = sup;
        f.cpa_codigo = "CR30";
        f.referencia = ref;
        f.concepto = "FACTURA " + ref;
        f.montos.bruto = bruto;
        f.montos.itbis = itbis;
        f.cantidadCuotas = 1;
        f.montoCuotas = f.montos.neto();
        f.cuotas = GenerarCuotasFacturaCxp(f.montos.neto(), 1, f.fecha);
        f.contables = contables;
        const ResultadoGrabarFcp r = GrabarFacturaCxp(c(), f);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(ActualizarFacturaCxp(c(), "FS", f.numero), PosteoCxp::Actualizado);
        return f.numero;
    };
    const qint64 mercancia = factura("S1", "F-9001", 24145.85, 4346.25,
                                     {{"01", "2102", {}, 28492.10, 0}, {"01", "2101", {}, 0, 28492.10}});
    factura("S2", "ALQ-03", 8559.41, 1540.69,
            {{"01", "6301", {}, 8559.41, 0}, {"01", "1301", {}, 1540.69, 0},
             {"01", "2101", {}, 0, 10100.10}});
    // The return's credit went to the invoice at once.
    EXPECT_NEAR(numero("select cxp_balance from transacciones_cxp where tdo_codigo = 'DVC'"), 0,
                0.001);
    const QList<DocumentoBanco> ofrecidos =
        DocumentosPendientesSuplidor(c(), "01", "01", "S1", {});
    ASSERT_EQ(ofrecidos.size(), 1);
    EXPECT_NEAR(ofrecidos[0].pendiente, 26861.40, 0.001);

    // ---- Banks: the check request pays what was offered; the owner's capital is deposited ----
    SolicitudCheque s;
    s.ban_codigo = "BP";
    s.cta_numero = "100";
    s.fecha = QDate(2026, 3, 12);
    s.beneficiario_codigo = "S1";
    s.beneficiario = "FERRETERIA MAYOR";
    s.monto = ofrecidos[0].pendiente;
    s.concepto = "PAGO FACTURA F-9001";
    s.mon_codigo = "RD$";
    s.mon_tasa = 1;
    s.documentos = ofrecidos;
    s.contables = {{.loc_codigo = "01", .cat_codigo = "2101", .debito = s.monto},
                   {.loc_codigo = "01", .cat_codigo = "1102", .credito = s.monto}};
    GrabadorSolicitudCheque gs;
    ASSERT_TRUE(gs.grabar(c(), s, "01")) << gs.error().toStdString();
    qint64 cheque = 0;
    ASSERT_TRUE(AprobarSolicitudCheque(c(), {"BP", "100", s.bat_numero}, "01", &cheque));
    ASSERT_TRUE(ActualizarTransaccionBanco(c(), {"BP", "100", "CHK", cheque}));
    EXPECT_NEAR(numero("select cxp_balance from transacciones_cxp where tdo_codigo = 'FS'"
                       " and cxp_codigo = :n",
                       {{"n", mercancia}}),
                0, 0.001);

    TransaccionBanco dep;
    dep.ban_codigo = "BP";
    dep.cta_numero = "100";
    dep.bat_tipo = "DPT";
    dep.fecha = QDate(2026, 3, 1);
    dep.beneficiario = "APORTE DE CAPITAL";
    dep.monto = 100000;
    dep.mon_codigo = "RD$";
    dep.mon_tasa = 1;
    dep.concepto = "APORTE DE CAPITAL";
    dep.contables = {{.loc_codigo = "01", .cat_codigo = "1102", .debito = 100000},
                     {.loc_codigo = "01", .cat_codigo = "3101", .credito = 100000}};
    GrabadorTransaccionBanco gd;
    ASSERT_TRUE(gd.grabar(c(), dep)) << gd.error().toStdString();
    ASSERT_TRUE(ActualizarTransaccionBanco(c(), {"BP", "100", "DPT", dep.bat_numero}));

    // ---- Payroll: the first fortnight of March, E2's hours and E1's loan imported, paid by
    // transfer ----
    horasYPrestamosEnPantalla();
    (*mensajes)->clear();
    ASSERT_TRUE(GenerarNomina(c(), {.tno_codigo = "QUIN", .ano = 2026, .periodo = 5}))
        << (*mensajes)->last().toStdString();
    // Everyone is paid: no employee is named as paid nothing.
    for (const QString& t : (*mensajes)->texts())
        EXPECT_FALSE(t.startsWith("Empleados sin pago")) << t.toStdString();
    const auto linea = [&](const QString& emp, const QString& ttr) {
        return numero("select nom_monto from nominas where emp_codigo = :e and ttr_codigo = :t",
                      {{"e", emp}, {"t", ttr}});
    };
    EXPECT_NEAR(linea("E1", "SUE"), 14250.25, 0.001);
    EXPECT_NEAR(linea("E1", "AFP"), 408.98, 0.001);
    EXPECT_NEAR(linea("E1", "SFS"), 433.21, 0.001);
    EXPECT_NEAR(linea("E1", "PRE"), 1000.00, 0.001);  // only the instalment due by the 15th
    // 80.5 hours at 25,000.00 / 23.83 / 8 an hour; AFP 2.87 % and SFS 3.04 % of that pay.
    EXPECT_NEAR(linea("E2", "SUE"), 10556.55, 0.001);
    EXPECT_NEAR(linea("E2", "AFP"), 302.97, 0.001);
    EXPECT_NEAR(linea("E2", "SFS"), 320.92, 0.001);
    ASSERT_TRUE(ActualizarNomina(c(), {.cia_codigo = "01", .tno_codigo = "QUIN", .ano = 2026,
                                       .anoLineas = 2026, .periodo = 5, .loc_codigo = "01",
                                       .usr_codigo = "ADMIN"}))
        << (*mensajes)->last().toStdString();
    const PeriodoChequesNomina p = PrepararChequesNomina(c(), "QUIN", 2026, 5, "01", "N");
    const VistaDebitoNomina v = BuscarDebitoNomina(c(), p);
    const ClaveTransaccionBanco debito = GenerarDebitoNomina(c(), p, v);
    ASSERT_TRUE(ActualizarTransaccionBanco(c(), debito));
    // E1's 14,250.25 less 408.98, 433.21 and the 1,000.00 instalment; E2's 10,556.55 less
    // 302.97 and 320.92.
    const double transferencia = 12408.06 + 9932.66;
    EXPECT_NEAR(numero("select bat_monto from bancos_transacciones where bat_tipo = 'DEB'"),
                transferencia, 0.001);

    // The bank's file, written on "Nómina Electrónica": both employees, though neither has an
    // area, department, section or position, and the screen says where it went.
    {
        QTemporaryDir dir;
        const QString ruta = dir.filePath("Nomina.txt");
        auto* r = new TFrepNominaElectronica;
        r->show();
        QApplication::processEvents();
        r->elegirArchivo = [&](const QString&) { return ruta; };
        r->edittno_codigo->setText("QUIN");
        r->editnom_ano->setText("2026");
        r->editnom_periodo->setText("5");
        r->editnom_periodoExit();
        r->editban_codigo->setText("BP");
        r->editcta_numero->setText("100");
        r->btnImprimir->click();
        EXPECT_EQ((*mensajes)->last(), "Archivo de transferencia escrito en " +
                                           QDir::toNativeSeparators(ruta) +
                                           ": 2 empleados, total 22,340.72.");
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray archivo = f.readAll();
        EXPECT_TRUE(archivo.contains("ANA ROSARIO")) << archivo.toStdString();
        EXPECT_TRUE(archivo.contains("PEDRO MOTA")) << archivo.toStdString();
        delete r;
    }

    // ---- Fixed assets: March's depreciation ----
    EXPECT_TRUE(ActivosOmitidosDepreciacion(c(), 2026, 3).isEmpty());
    EXPECT_EQ(CalcularDepreciacion(c(), 2026, 3), 1);
    CriterioGeneracion af;
    af.pfi_ano = 2026;
    af.dpf_codigo = 3;
    af.cdi_codigo = "EACF";
    af.desde = QDate(2026, 3, 1);
    af.hasta = QDate(2026, 3, 31);
    const ResumenGeneracion depreciacion = ResumirLineasContables(c(), OrigenActivosFijos(), af);
    EXPECT_EQ(GenerarEntradaContable(c(), OrigenActivosFijos(), af, depreciacion), 1);

    // ---- The month's journal generation: every group of every document of the month ----
    CriterioGeneracionComun k;
    k.ano = "2026";
    k.mes = 3;
    for (int i = 0; i <= 14; ++i) k.modulos << i;
    k.localidades = {"01"};
    ResultadoGeneracionComun r;
    GenerarEntradasComunes(c(), k, r);
    QStringList generados;
    for (const EntradaComun& e : r.entradas) generados << e.cdi_codigo;
    EXPECT_EQ(generados, QStringList({"EBCO", "ECXP", "EINV"}));
    for (const GrupoNoGenerado& g : r.noGenerados)
        EXPECT_EQ(g.motivo, MotivoNoGenerado::SinLineas) << TextoGrupoNoGenerado(g).toStdString();
    // Nothing of the month left out: every accounting line of a posted document is in an entry.
    for (const auto& [tabla, estado] :
         QList<QPair<QString, QString>>{{"transacciones_inv_contable", "tdc_estado"},
                                        {"transacciones_cxp_det_contable", "tdc_estado"},
                                        {"bancos_detalle_contable", "bdc_estado"}}) {
        EXPECT_GT(contar(tabla), 0) << tabla.toStdString();
        EXPECT_EQ(contar(tabla, "coalesce(" + estado + ", 'P') <> 'G'"), 0) << tabla.toStdString();
    }
    // The payroll's lines were taken by its transfer; the assets' month by their entry.
    EXPECT_EQ(contar("nominas", "coalesce(nom_entrada_generada, 'N') <> 'S'"), 0);

    CriterioMayorizacion m;
    m.fechaDesde = QDate(2026, 3, 1);
    m.fechaHasta = QDate(2026, 3, 31);
    EXPECT_GT(MayorizarEntradas(c(), m), 0);
    EXPECT_EQ(contar("diario_general", "dig_estado <> 'M'"), 0);

    // ---- The statements ----
    const QList<FilaBalanceEstado> balanza =
        LeerBalances(c(), AlcanceBalances{}, 2026, 3);
    QMap<QString, double> saldo;  // debit minus credit of the month, per detail account
    qint64 debitos = 0, creditos = 0;
    for (const FilaBalanceEstado& f : balanza) {
        if (f.cat_tipo.trimmed() != "D") continue;
        saldo.insert(f.cat_codigo.trimmed(), num::redondearMonto(f.acc_balance_actual));
        debitos += num::centavos(f.acc_debito);
        creditos += num::centavos(f.acc_credito);
    }
    EXPECT_EQ(debitos, creditos) << "trial balance";
    // Payables: a credit balance, the rent still owed, as the aging says.
    double antiguedad = 0;
    const report::Data filas =
        LeerAntiguedadCxp(c(), {.corte = QDate::currentDate(), .hoy = QDate::currentDate()});
    for (int i = 0; i < filas.rowCount(); ++i)
        antiguedad += filas.value(i, "cxp_balance").toDouble();
    EXPECT_NEAR(antiguedad, 10100.10, 0.001);
    EXPECT_NEAR(saldo.value("2101"), -antiguedad, 0.001);
    EXPECT_NEAR(saldo.value("2102"), 0, 0.001);
    // Salaries and the employer's shares in the result: AFP 7.10 %, SFS 7.09 %, risk 1.20 %
    // and INFOTEP 1 % of the fortnight's 14,250.25, each to the cent.
    // E2's shares on his 10,556.55: 749.52, 748.46, 126.68 and 105.57.
    const double aportes = 1011.77 + 1010.34 + 171.00 + 142.50 + 749.52 + 748.46 + 126.68 + 105.57;
    EXPECT_NEAR(saldo.value("6101"), 14250.25 + 10556.55, 0.001);
    EXPECT_NEAR(saldo.value("6102"), aportes, 0.001);
    EXPECT_NEAR(saldo.value("2202"), -aportes, 0.001);
    EXPECT_NEAR(saldo.value("2201"), -(408.98 + 433.21 + 302.97 + 320.92), 0.001);
    EXPECT_NEAR(saldo.value("1303"), -1000.00, 0.001);  // the instalment the loan is paid by
    EXPECT_NEAR(saldo.value("6201"), 510.29, 0.001);
    EXPECT_NEAR(saldo.value("1102"), 100000 - 26861.40 - transferencia, 0.001);
    EXPECT_NEAR(saldo.value("1201"), 24145.85 - 1381.95, 0.001);

    const EstadoFinanciero resultados = ConstruirEstado(TipoEstado::Resultados, balanza);
    const double perdida = 14250.25 + 10556.55 + aportes + 8559.41 + 510.29;
    EXPECT_NEAR(resultados.utilidad.periodo, -perdida, 0.001);
    const EstadoFinanciero situacion = ConstruirEstado(TipoEstado::Situacion, balanza);
    double activos = 0;
    for (const FilaEstado& f : situacion.filas)
        if (f.cat_clase.trimmed() == "1" && f.cat_tipo.trimmed() == "D")
            activos += f.acc_balance_actual;
    EXPECT_NEAR(activos, 100000 - 26861.40 - transferencia + 24145.85 - 1381.95 + 4346.25 -
                             248.75 + 1540.69 - 510.29 - 1000.00,
                0.001);
    EXPECT_NEAR(situacion.pasivoCapital.actual, activos, 0.001);
}

}  // namespace
