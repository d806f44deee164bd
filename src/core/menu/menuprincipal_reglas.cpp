/*
 * Reads the company, location and module parameters that the main window depends on and leaves
 * them in the working context. VentanasActivacion only looks at those globals, so
 * CargarParametrosFacturacion, CargosPorGenerar and HayNotasClientesDelDia must have run before
 * its answer reflects the database. TextosPorTipoEmpresa stands apart: it reads no globals and
 * works only on the company type it is given.
 */
#include "core/menu/menuprincipal_reglas.h"

#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/context/seguridad.h"
#include "platform/db/query.h"

namespace {

db::Row parametrosFacturacion()
{
    return AbrirParametrosModulo("FAC");
}

db::Row parametrosCuentasCobrar()
{
    return AbrirParametrosModulo("CXC");
}

// A missing parameter row counts as not marked, so an unconfigured company has these options off.
bool marcado(const db::Row& r, const QString& columna)
{
    return !r.isEmpty() && r.str(columna) == "S";
}

}  // namespace

void CargarParametrosMora(const QString& cia_codigo, const QString& loc_codigo)
{
    // Division codes repeat across companies, so the division is the location's own company's.
    db::Query q(Conexion());
    q.sql("select d.div_porciento_mora, d.div_diasgracia_mora")
        .sql("  from divisiones d")
        .sql("  inner join localidades l")
        .sql("     on l.cia_codigo = d.cia_codigo and l.div_codigo = d.div_codigo")
        .sql(" where l.cia_codigo = :cia and l.loc_codigo = :loc")
        .bind("cia", cia_codigo)
        .bind("loc", loc_codigo)
        .open();
    // Both values are overwritten even when no row is found, so the figures of a previously loaded
    // location do not linger.
    gr_div_porciento_mora = q.isEmpty() ? 0 : q.dbl("div_porciento_mora");
    gr_div_diasgracia_mora = q.isEmpty() ? 0 : q.dbl("div_diasgracia_mora");
}

bool HayNotasClientesDelDia(const QDate& fecha)
{
    // A range over the day, so a stored time of day does not hide the note.
    db::Query q(Conexion());
    q.sql("select 1 as hay from nota_cliente")
        .sql(" where cia_codigo = :cia")
        .sql("   and ncl_estado = 'A'")
        .sql("   and ncl_fecha_relacion >= :desde and ncl_fecha_relacion < :hasta")
        .sql(" limit 1")
        .bind("cia", gs_cia_codigo)
        .bind("desde", fecha)
        .bind("hasta", fecha.addDays(1))
        .open();
    // Kept for VentanasActivacion, which opens the receivable inquiry while this is true.
    gb_notas_pendientes = !q.isEmpty();
    return gb_notas_pendientes;
}

// Unlike HayNotasClientesDelDia, this looks at neither the state nor the date of the notes and
// leaves gb_notas_pendientes alone. A blank customer code answers false without a query.
bool HayNotasCliente(const QString& clt_codigo)
{
    if (clt_codigo.trimmed().isEmpty()) return false;
    db::Query q(Conexion());
    q.sql("select 1 as hay from nota_cliente where cia_codigo = :cia and clt_codigo = :clt limit 1")
        .bind("cia", gs_cia_codigo)
        .bind("clt", clt_codigo.trimmed())
        .open();
    return !q.isEmpty();
}

bool CargosPorGenerar(const QDate& hoy)
{
    // Cleared first, so the early return for a missing company does not leave the answer of an
    // earlier call.
    gb_generar_cargos = false;
    db::Query q(Conexion());
    q.sql("select cia_fecha_mora from companias where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    if (q.isEmpty()) return false;
    // A company that never set its late-charge date is past it.
    const QDate fecha = q.date("cia_fecha_mora");
    // The date itself is not yet past: with March 5 stored, charges are due from March 6 on. The
    // receivable parameters are read only once the date has passed.
    if (!fecha.isValid() || hoy > fecha)
        gb_generar_cargos = marcado(parametrosCuentasCobrar(), "generar_cargos_batch");
    return gb_generar_cargos;
}

void CargarParametrosFacturacion()
{
    const db::Row p = parametrosFacturacion();
    // Gives a blank text when the company has no parameter row, as marcado gives false.
    auto texto = [&p](const QString& columna) { return p.isEmpty() ? QString() : p.str(columna); };
    gs_base_itbis_tarjeta = texto("par_base_itbis_tarjeta").trimmed().toLower();
    if (gs_base_itbis_tarjeta.isEmpty()) gs_base_itbis_tarjeta = "Neto";
    gb_facturar_pvta = marcado(p, "par_facturar_pvta");
    gb_ind_backorder = marcado(p, "par_ind_backorder");
    gb_sf_conduce = marcado(p, "par_sf_conduce");
    gb_ind_tres_d = marcado(p, "par_ind_tres_d");
    gb_transparentar_interes = marcado(p, "transparentar_interes_factura");
    gs_tdo_codigo_conduces = texto("par_tdo_codigo_conduces");
    gb_autorizar_inicial_futurista = marcado(p, "par_autorizar_inicial_futurista");

    // Depends on the flag read just above. Without it the external codes are the company's and
    // location's own, and the external customer is cleared so that none stays from an earlier
    // load.
    if (gb_ind_tres_d) {
        CargarCodigosExternos(gs_loc_codigo);
    } else {
        gs_cia_codigo_externa = gs_cia_codigo;
        gs_loc_codigo_externa = gs_loc_codigo;
        gs_clt_codigo_externo.clear();
    }
}

QStringList VentanasActivacion()
{
    if (gb_usr_cajero && gb_facturar_pvta) {
        // The point of sale is already in front, so this activation opens nothing; otherwise each
        // return to the window would ask for it again. A cashier in this mode is not offered the
        // late charges or the notes either.
        if (gs_forma_activa.toUpper() == "FPROPUNTOVENTA") return {};
        return {"Tffondopuntoventa", "TFProPuntoVenta"};
    }
    QStringList out;
    if (gb_generar_cargos) out << "TFproGeneracionCargo";
    if (gb_notas_pendientes) out << "TFConCuentasporCobrarAvanzada";
    return out;
}

QString TdoRecibosIniciales()
{
    const db::Row p = parametrosCuentasCobrar();
    return p.isEmpty() ? QString() : p.str("tdo_recibos_cr");
}

TextosTipoEmpresa TextosPorTipoEmpresa(const QString& tipo_empresa)
{
    // Both menu lists below name the same seven components, so applying the texts of one type
    // replaces every caption set by another. A component added to one list has to be added to the
    // other to keep this true.
    TextosTipoEmpresa t;
    const QString tipo = tipo_empresa.trimmed().toUpper();
    if (tipo == "FERRETERIA") {
        t.btn6 = "Retiros";
        t.btn7 = "Impr. Retiros";
        t.menu = {{"Conduces1", "Retiro de Mercancía"},
                  {"ImpresindeConduces1", "Impresión de Retiros"},
                  {"mniFacturassinConduces1", "Facturas sin Retiros"},
                  {"Conduces2", "Retiros"},
                  {"InicializacindeRetiros1", "Inicialización de Retiros"},
                  {"EnvodeRetiros1", "Envío de Retiros"},
                  {"EntregadeRetiros1", "Entrega de Retiros"}};
        return t;
    }
    // The buttons btn6 and btn7 stay blank here because conducesVisibles is false, while the menu
    // still gets the Conduces captions further down.
    if (tipo == "TORVENLA") {
        t.btninicial = "Prepago";
        t.conducesVisibles = false;
    } else {
        t.btn6 = "Conduces";
        t.btn7 = "Impr. Conduces";
    }
    t.menu = {{"Conduces1", "Conduces"},
              {"ImpresindeConduces1", "Impresión de Conduces"},
              {"mniFacturassinConduces1", "Facturas sin Conduces"},
              {"Conduces2", "Conduces"},
              {"InicializacindeRetiros1", "Inicialización de Despacho"},
              {"EnvodeRetiros1", "Envío de Conduce"},
              {"EntregadeRetiros1", "Entrega de Conduce"}};
    return t;
}
