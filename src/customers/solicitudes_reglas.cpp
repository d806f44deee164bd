/*
 * Carries a credit application from new to approved or annulled, as column values kept in
 * solicitud_credito and its lines. NuevaSolicitud and TomarClienteSolicitud fill the values in
 * memory, GrabarSolicitud stores them and gives the number, lines come in by hand or from a
 * pro-forma, and RecalcularSolicitud derives the header's amounts from them. In solicitud_credito
 * clt_codigo is the application's number and codigo_cliente the customer; in clientes clt_codigo
 * is the customer. The state goes from 'P' to 'A' or 'N', and a broken rule leaves as a Rechazo.
 * Company, location and user come from the gs_ globals, which must be set beforehand.
 */
#include "customers/solicitudes_reglas.h"

#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cmath>

#include "core/lookups/busquedas.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/documents/numeracion.h"
#include "core/context/parametros.h"
#include "core/documents/procesos.h"
#include "core/textos.h"
#include "core/context/seguridad.h"
#include "customers/clientes_reglas.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/office/plantillartf.h"
#include "platform/ui/messages.h"

namespace {

// The customer's columns an application keeps a copy of, in the order they are taken.
const QStringList kColumnasCliente = {
    "clt_nombres",         "clt_apellidos",          "clt_apodo",          "clt_cedula",
    "clt_direccion",       "clt_descripcion",        "clt_telefono",       "clt_celular",
    "clt_contacto",        "clt_estado_civil",       "clt_sexo",           "loc_codigo",
    "pro_codigo",          "sec_codigo",             "tcl_codigo",         "ven_codigo",
    "cob_codigo",          "ver_codigo",             "clt_fecha_nacimiento", "clt_paga_itbis",
    "clt_limite_credito",  "clt_balance",            "cpa_codigo",         "clt_descuento",
    "clt_dias_descuento",  "clt_cs_cheque_devuelto", "clt_rnc",            "clt_razon_social",
    "clt_propietario",     "stc_codigo",             "clt_fax",            "clt_dias_facturar",
    "clt_cantidad_facturas", "ncf_codigo",           "cgr_codigo",         "clt_comision",
    "clt_agrupado_por",    "clt_referencia",         "ref_codigo",         "ref_monto_pagar",
    "clt_tipo",            "clt_email",              "perfil",             "clt_enviar_a",
    "cat_codigo",          "clt_casa_propia_alquilada", "pal_codigo",      "clt_observaciones"};

// Columns the application's save writes (the table's own, less the invoice's).
const QStringList kColumnasSolicitud = [] {
    // The key, cia_codigo and clt_codigo, is left out because GrabarSolicitud binds it apart, in
    // the insert's values and in the update's where. A name added here goes into the SQL both as a
    // column and as a parameter, so it must be a real column of solicitud_credito.
    QStringList c = {"codigo_cliente",  "clt_fecha_ingreso", "clt_estado",      "clt_ind_facturada",
                     "monto_inicial",   "monto_pendiente",   "cuotas",          "monto_cuota"};
    // kColumnasCliente has to stay defined above this list: objects of one source file are
    // initialised in the order they are written, and the other way round this would append an
    // empty list.
    c += kColumnasCliente;
    return c;
}();

// A column missing from the hash, a null value and a text of blanks come out the same, as an empty
// string, so one isEmpty() covers the three cases in the checks.
QString texto(const QVariantHash& s, const QString& columna)
{
    return s.value(columna).toString().trimmed();
}

// A refusal whose state forbids any change.
void exigirModificable(const QString& clt_estado)
{
    // The comparison is exact, so callers pass the state trimmed. Any other state, a blank one
    // included, goes through.
    if (clt_estado == "A") throw Rechazo(kSolicitudAprobadaNoModificable);
    if (clt_estado == "N") throw Rechazo(kSolicitudNulaNoModificable);
}

void exigirDerechoAprobar(db::Connection& c)
{
    if (gs_usr_codigo.trimmed().isEmpty()) return;
    // The map may lack the menu item altogether; the default of false makes that count as no
    // right.
    const auto opciones = OpcionesMenuUsuario(c, gs_cia_codigo, gs_modulo, gs_usr_codigo);
    // A company and module without option groups leave every item open.
    if (opciones && !opciones->value(kOpcionAprobacionSolicitud, false))
        throw Rechazo(kSinDerechoAprobar);
}

// Rounds to cents, halves away from zero: 128.5714 becomes 12857.14, then 12857, then 128.57. The
// amounts of lines and headers go through here so that stored figures add up in cents.
double redondear(double v)
{
    return std::round(v * 100.0) / 100.0;
}

}  // namespace

QString TextoEstadoSolicitud(const QString& clt_estado)
{
    // Stored states may carry padding or lower case, so "p " also reads as Pendiente.
    const QString e = clt_estado.trimmed().toUpper();
    if (e == "P") return QStringLiteral("Pendiente");
    if (e == "A") return QStringLiteral("Aprobada");
    if (e == "N") return QStringLiteral("Nula");
    return {};
}

// Reads the counter without moving it: with sec_ultimo at 41 it gives 42, and it gives 42 again
// until an application is saved. Two workstations can therefore be shown the same number; the one
// that counts is drawn by GrabarSolicitud.
qint64 ProximoNumeroSolicitud(db::Connection& c)
{
    db::Query q(c);
    q.sql("select sec_ultimo from secuencias")
        .sql(" where cia_codigo = :cia and sec_codigo = :sec")
        .bind("cia", gs_cia_codigo)
        .bind("sec", kSecuenciaSolicitudes)
        .open();
    if (q.isEmpty()) {
        // The message is shown here, so the Rechazo that follows carries no text. AprobarSolicitud
        // uses the same pair for some of its refusals.
        ui::mostrarError(kSinSecuenciaSolicitudes);
        throw Rechazo(QString());
    }
    return q.integer("sec_ultimo") + 1;
}

// Builds the values in memory and stores nothing. It sets neither clt_codigo, whose absence tells
// GrabarSolicitud to insert, nor codigo_cliente, without which that save is refused.
QVariantHash NuevaSolicitud(db::Connection& c)
{
    Q_UNUSED(c);
    return {{"cia_codigo", gs_cia_codigo},
            {"clt_paga_itbis", "S"},
            {"clt_estado", "P"},
            {"clt_casa_propia_alquilada", "A"},
            {"clt_fecha_ingreso", FechaServidor()},
            {"clt_ind_facturada", "N"},
            {"loc_codigo", gs_loc_codigo},
            {"clt_limite_credito", 0.0},
            {"monto_inicial", 0.0},
            {"monto_pendiente", 0.0}};
}

QString SolicitudAbiertaDe(db::Connection& c, const QString& codigo_cliente,
                           const QString& excepto)
{
    // The search covers the whole company, whatever the location. `excepto` is for an application
    // already stored, which would otherwise find itself as the open one.
    db::Query q(c);
    q.sql("select clt_codigo from solicitud_credito")
        .sql(" where cia_codigo = :cia and codigo_cliente = :clt and clt_estado = 'P'")
        .bind("cia", gs_cia_codigo)
        .bind("clt", codigo_cliente.trimmed());
    // A blank text binds as null, which no comparison matches: the condition only with a number.
    if (!excepto.trimmed().isEmpty())
        q.sql("   and clt_codigo <> :excepto").bind("excepto", excepto.trimmed());
    // The order goes in last because the optional condition above still belongs to the where. With
    // several pending applications the first by clt_codigo is returned.
    q.sql(" order by clt_codigo").open();
    return q.isEmpty() ? QString() : q.str("clt_codigo").trimmed();
}

void TomarClienteSolicitud(db::Connection& c, QVariantHash& solicitud,
                           const QString& codigo_cliente)
{
    db::Query q(c);
    q.sql("select * from clientes where cia_codigo = :cia and clt_codigo = :clt")
        .bind("cia", gs_cia_codigo)
        .bind("clt", codigo_cliente.trimmed())
        .open();
    if (q.isEmpty()) throw Rechazo(kClienteNoExisteSolicitud);
    const db::Row cliente = q.row();
    solicitud.insert("codigo_cliente", codigo_cliente.trimmed());
    // Overwrites what the hash held in these columns, among them defaults of NuevaSolicitud such
    // as loc_codigo, clt_paga_itbis and clt_limite_credito, and the ref_codigo set by
    // TomarPrefacturaSolicitud. So the customer is taken after the defaults and before the
    // pro-forma.
    for (const QString& columna : kColumnasCliente) solicitud.insert(columna, cliente.value(columna));
}

db::Row LeerSolicitud(db::Connection& c, const QString& numero)
{
    // Finds the application in any state and location; callers that change it test clt_estado
    // themselves, and AnularSolicitud also tests the location.
    db::Query q(c);
    q.sql("select * from solicitud_credito where cia_codigo = :cia and clt_codigo = :num")
        .bind("cia", gs_cia_codigo)
        .bind("num", numero.trimmed())
        .open();
    return q.isEmpty() ? db::Row() : q.row();
}

// The order follows the rest of a line's key within the application: warehouse, article type,
// article. An application without lines gives an empty list, which GrabarSolicitud uses to decide
// whether to recompute.
QList<db::Row> LeerLineasSolicitud(db::Connection& c, const QString& numero)
{
    db::Query q(c);
    q.sql("select * from solicitud_credito_articulo")
        .sql(" where cia_codigo = :cia and clt_codigo = :num")
        .sql(" order by alm_codigo, tpi_codigo, art_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("num", numero.trimmed())
        .open();
    return q.rows();
}

// A blank clt_codigo means insert, any other value means update of that application. The hash is
// changed on the way: it receives the new number and the upper-cased remarks. It must hold the
// complete set of columns, since both statements write the whole of kColumnasSolicitud and a
// column missing from the hash is bound as an empty value instead of keeping what was stored.
QString GrabarSolicitud(db::Connection& c, QVariantHash& s)
{
    if (texto(s, "codigo_cliente").isEmpty()) throw Rechazo(kFaltaClienteSolicitud);
    if (texto(s, "tcl_codigo").isEmpty()) throw Rechazo(kFaltaTipoCliente);
    if (texto(s, "cob_codigo").isEmpty()) throw Rechazo(kFaltaCobrador);
    if (texto(s, "ven_codigo").isEmpty()) throw Rechazo(kFaltaVendedor);

    // The transaction opens before the stored state is read, so the test, the number drawn, the
    // write and the recomputed amounts belong to one unit.
    db::Transaction t(c);
    QString numero = texto(s, "clt_codigo");
    const bool nueva = numero.isEmpty();
    if (!nueva) {
        // The state stored decides, not the one in hand: another workstation may have approved
        // the application meanwhile.
        const db::Row guardada = LeerSolicitud(c, numero);
        if (guardada.isEmpty()) throw Rechazo(kSolicitudNoEncontrada);
        exigirModificable(guardada.str("clt_estado").trimmed());
    }
    s.insert("clt_observaciones", s.value("clt_observaciones").toString().toUpper());
    if (nueva) {
        // The number is drawn in the same transaction as the insert that uses it, and after the
        // required fields were checked, so a form lacking its customer or seller does not reach
        // the counter.
        numero = QString::number(SiguienteSecuencia(c, kSecuenciaSolicitudes, false));
        s.insert("clt_codigo", numero);
        db::Query ins(c);
        // join puts the separator between names only, so the first parameter's colon is written
        // before it: the list becomes ":codigo_cliente, :clt_fecha_ingreso, ..." and matches the
        // column list position by position.
        ins.sql("insert into solicitud_credito (cia_codigo, clt_codigo, " +
                kColumnasSolicitud.join(", ") + ")")
            .sql("values (:cia_codigo, :clt_codigo, :" + kColumnasSolicitud.join(", :") + ")")
            .bind("cia_codigo", gs_cia_codigo)
            .bind("clt_codigo", numero);
        for (const QString& col : kColumnasSolicitud) ins.bind(col, s.value(col));
        ins.exec();
    } else {
        QStringList asignaciones;
        // Gives pairs such as "cuotas = :cuotas", whose parameter names are the ones bound by the
        // loop below.
        for (const QString& col : kColumnasSolicitud) asignaciones << col + " = :" + col;
        db::Query upd(c);
        upd.sql("update solicitud_credito set " + asignaciones.join(", "))
            .sql(" where cia_codigo = :cia_codigo and clt_codigo = :clt_codigo")
            .bind("cia_codigo", gs_cia_codigo)
            .bind("clt_codigo", numero);
        for (const QString& col : kColumnasSolicitud) upd.bind(col, s.value(col));
        upd.exec();
    }
    // The amounts follow the lines whenever there are any.
    if (!LeerLineasSolicitud(c, numero).isEmpty()) RecalcularSolicitud(c, numero);
    t.commit();
    return numero;
}

// Reads the lines and the header as they are stored, so it has to run after the lines and after
// monto_inicial and cuotas are written. Pass the number already trimmed, since two of the
// statements bind it as given.
void RecalcularSolicitud(db::Connection& c, const QString& numero)
{
    db::Query suma(c);
    // sum gives null when there are no lines; coalesce turns that into a total of 0.
    suma.sql("select coalesce(sum(art_total), 0) as total from solicitud_credito_articulo")
        .sql(" where cia_codigo = :cia and clt_codigo = :num")
        .bind("cia", gs_cia_codigo)
        .bind("num", numero)
        .open();
    const db::Row s = LeerSolicitud(c, numero);
    const double total = redondear(suma.dbl("total"));
    // For example, lines adding up to 1000.00 with an initial payment of 100.00 leave 900.00
    // pending, and with 7 instalments each is 900 / 7 = 128.5714, stored as 128.57.
    const double pendiente = redondear(total - s.dbl("monto_inicial"));
    const int cuotas = s.toInt("cuotas");
    // No instalments yet: nothing to divide among.
    const double cuota = cuotas > 0 ? redondear(pendiente / cuotas) : 0.0;
    db::Query upd(c);
    upd.sql("update solicitud_credito")
        .sql("   set clt_limite_credito = :total, monto_pendiente = :pendiente,")
        .sql("       monto_cuota = :cuota")
        .sql(" where cia_codigo = :cia and clt_codigo = :num")
        .bind("total", total)
        .bind("pendiente", pendiente)
        .bind("cuota", cuota)
        .bind("cia", gs_cia_codigo)
        .bind("num", numero)
        .exec();
}

// The checks and the cost lookup come first and write nothing; the transaction further down covers
// just the replacement of the line and the new header amounts. A refusal therefore leaves the
// application's lines as they were.
void GrabarLineaSolicitud(db::Connection& c, const QString& numero, const LineaSolicitud& l)
{
    const db::Row s = LeerSolicitud(c, numero);
    if (s.isEmpty()) throw Rechazo(kSolicitudNoEncontrada);
    exigirModificable(s.str("clt_estado").trimmed());

    const QString alm = l.alm.trimmed();
    if (alm.isEmpty()) throw Rechazo(kFaltaAlmacenSolicitud);
    db::Row almacen;
    BuscarAlmacen(alm, true, &almacen);
    // The row stays empty when the lookup does not accept the warehouse, and the refusal then
    // carries no text.
    if (almacen.isEmpty()) throw Rechazo(QString());
    if (almacen.str("alm_ind_facturable").trimmed() != "S") throw Rechazo(kAlmacenNoValidoSolicitud);

    // The type resolved here has to be used in all the statements below: it is part of the
    // article's key and of the line's, so with the typed blank the delete would miss the line it
    // should replace.
    const QString tpi = l.tpi.trimmed().isEmpty() ? gs_tpi_codigo : l.tpi.trimmed();
    db::Query art(c);
    art.sql("select art_descripcion, art_referencia, art_controla_existencia from articulos")
        .sql(" where cia_codigo = :cia and tpi_codigo = :tpi and art_codigo = :art")
        .bind("cia", gs_cia_codigo)
        .bind("tpi", tpi)
        .bind("art", l.art.trimmed())
        .open();
    if (art.isEmpty()) throw Rechazo(kArticuloNoEncontradoSolicitud);

    // Stays 0 for an article without stock control and for one with no stock row in this
    // warehouse; both then get a margin of 100.
    double costo = 0;
    if (art.str("art_controla_existencia").trimmed() == "S") {
        db::Query ara(c);
        ara.sql("select ara_costo_promedio, ara_ultimo_costo from articulos_almacen")
            .sql(" where cia_codigo = :cia and tpi_codigo = :tpi and alm_codigo = :alm")
            .sql("   and art_codigo = :art")
            .bind("cia", gs_cia_codigo)
            .bind("tpi", tpi)
            .bind("alm", alm)
            .bind("art", l.art.trimmed())
            .open();
        // Any setting other than "P" takes the last cost. With a price of 150, an average cost of
        // 120 and a last cost of 125, "P" gives a margin of (150 / 120 - 1) x 100 = 25, and the
        // other setting gives 20.
        if (!ara.isEmpty())
            costo = gs_costo_utilizado == "P" ? ara.dbl("ara_costo_promedio")
                                              : ara.dbl("ara_ultimo_costo");
    }
    // Without a cost the whole price is margin.
    const double margen =
        costo > 0 ? redondear((l.precio / costo - 1.0) * 100.0) : 100.0;
    // The price is stored as typed and only the total is rounded: 3 at 33.333 is 99.999, stored as
    // 100.00. The header adds up these rounded totals.
    const double total = redondear(l.cantidad * l.precio);

    db::Transaction t(c);
    db::Query borrar(c);
    // Deleting first lets one path serve both a new line and a changed one. The line is known by
    // warehouse, type and article, so typing the same article again replaces its quantity and
    // price, while the same article from another warehouse is a separate line.
    borrar.sql("delete from solicitud_credito_articulo")
        .sql(" where cia_codigo = :cia and clt_codigo = :num and alm_codigo = :alm")
        .sql("   and tpi_codigo = :tpi and art_codigo = :art")
        .bind("cia", gs_cia_codigo)
        .bind("num", numero.trimmed())
        .bind("alm", alm)
        .bind("tpi", tpi)
        .bind("art", l.art.trimmed())
        .exec();
    db::Query ins(c);
    ins.sql("insert into solicitud_credito_articulo (cia_codigo, clt_codigo, alm_codigo,")
        .sql("  tpi_codigo, art_codigo, art_cantidad, art_precio, art_total, descripcion_articulo,")
        .sql("  referencia_articulo, art_costo_unitario, art_margen_beneficio)")
        .sql("values (:cia, :num, :alm, :tpi, :art, :cantidad, :precio, :total, :descripcion,")
        .sql("  :referencia, :costo, :margen)")
        .bind("cia", gs_cia_codigo)
        .bind("num", numero.trimmed())
        .bind("alm", alm)
        .bind("tpi", tpi)
        .bind("art", l.art.trimmed())
        .bind("cantidad", l.cantidad)
        .bind("precio", l.precio)
        .bind("total", total)
        .bind("descripcion", art.str("art_descripcion"))
        .bind("referencia", art.str("art_referencia"))
        .bind("costo", costo)
        .bind("margen", margen)
        .exec();
    // Comes before the commit so that the lines and the header's amounts change together.
    RecalcularSolicitud(c, numero.trimmed());
    t.commit();
}

// The right is tested before anything is read; then come the customer, the state and the required
// codes, all ahead of the first update. The required codes are tested again here on the stored
// row, since approval works from the table and not from a form.
void AprobarSolicitud(db::Connection& c, const QString& numero)
{
    exigirDerechoAprobar(c);
    db::Transaction t(c);
    const db::Row s = LeerSolicitud(c, numero);
    if (s.isEmpty()) throw Rechazo(kSolicitudNoEncontrada);

    // Without this test the update of clientes below would match no row and raise no error, and
    // the application would end up approved with no limit granted.
    db::Query cliente(c);
    cliente.sql("select clt_codigo from clientes where cia_codigo = :cia and clt_codigo = :clt")
        .bind("cia", gs_cia_codigo)
        .bind("clt", s.str("codigo_cliente").trimmed())
        .open();
    if (cliente.isEmpty()) {
        ui::mostrarError(kClienteAprobacionNoExiste);
        throw Rechazo(QString());
    }
    exigirModificable(s.str("clt_estado").trimmed());
    if (s.str("tcl_codigo").trimmed().isEmpty()) throw Rechazo(kFaltaTipoCliente);
    if (s.str("cob_codigo").trimmed().isEmpty()) {
        ui::mostrarError(kFaltaCobrador);
        throw Rechazo(QString());
    }
    if (s.str("ven_codigo").trimmed().isEmpty()) {
        ui::mostrarError(kFaltaVendedor);
        throw Rechazo(QString());
    }

    const QString observaciones = s.str("clt_observaciones").toUpper();
    db::Query upd(c);
    // The limit is set, not added to the old one: a customer at 10000 with an application for
    // 25000 ends at 25000, and a smaller application lowers the limit. The customer's remarks are
    // replaced in the same way.
    upd.sql("update clientes set clt_limite_credito = :limite, clt_observaciones = :obs")
        .sql(" where cia_codigo = :cia and clt_codigo = :clt")
        .bind("limite", s.dbl("clt_limite_credito"))
        .bind("obs", observaciones)
        .bind("cia", gs_cia_codigo)
        .bind("clt", s.str("codigo_cliente").trimmed())
        .exec();
    db::Query est(c);
    // The condition on 'P' keeps the update away from a row that is not pending. The remarks are
    // written back so that the application and the customer hold the same upper-cased text.
    est.sql("update solicitud_credito set clt_estado = 'A', clt_observaciones = :obs")
        .sql(" where cia_codigo = :cia and clt_codigo = :num and clt_estado = 'P'")
        .bind("obs", observaciones)
        .bind("cia", gs_cia_codigo)
        .bind("num", numero.trimmed())
        .exec();
    // Logged before the commit, as part of the approval's transaction, with the limit to two
    // decimals, such as 25000.00.
    RegistrarProcesoEjecutado(c, "APROBACION SOLICITUD CREDITO", kSecuenciaSolicitudes,
                              numero.trimmed(),
                              "Aprobada por " + gs_usr_codigo + "; limite de credito del cliente " +
                                  s.str("codigo_cliente").trimmed() + ": " +
                                  QString::number(s.dbl("clt_limite_credito"), 'f', 2),
                              false);
    t.commit();
}

// Changes just the state and writes the log; the customer's limit and remarks are not touched,
// since a pending application has not yet passed anything on to the customer.
void AnularSolicitud(db::Connection& c, const QString& numero)
{
    db::Transaction t(c);
    // An application of another location gets the same refusal as a number that does not exist.
    const db::Row s = LeerSolicitud(c, numero);
    // Only the working location's pending applications can be reached here.
    if (s.isEmpty() || s.str("loc_codigo").trimmed() != gs_loc_codigo.trimmed())
        throw Rechazo(kSolicitudNoEncontrada);
    exigirModificable(s.str("clt_estado").trimmed());
    db::Query est(c);
    est.sql("update solicitud_credito set clt_estado = 'N'")
        .sql(" where cia_codigo = :cia and clt_codigo = :num and clt_estado = 'P'")
        .bind("cia", gs_cia_codigo)
        .bind("num", numero.trimmed())
        .exec();
    RegistrarProcesoEjecutado(c, "ANULACION SOLICITUD CREDITO", kSecuenciaSolicitudes,
                              numero.trimmed(), "Anulada por " + gs_usr_codigo, false);
    t.commit();
}

// The name depends on the number alone: base folder "C:/datos" and number " 57 " give
// "C:/datos/documentos/pagare notarial SCR-57.rtf". Generating the note again thus lands on the
// same file.
QString RutaPagareSolicitud(const QString& carpetaBase, const QString& numero)
{
    return QDir(carpetaBase).filePath("documentos/pagare notarial " + kSecuenciaSolicitudes + "-" +
                                      numero.trimmed() + ".rtf");
}

// Reads the application through its view and adds the guarantor's data; without a guarantor the
// codebtor's values are blank, so their placeholders are still part of the list.
QList<QPair<QString, QString>> ValoresPagareSolicitud(db::Connection& c, const QString& numero)
{
    db::Query vista(c);
    vista.sql("select * from viewsolicitud_credito where cia_codigo = :cia and clt_codigo = :num")
        .bind("cia", gs_cia_codigo)
        .bind("num", numero.trimmed())
        .open();
    if (vista.isEmpty()) return {};
    const db::Row s = vista.row();
    // With false a guarantor is accepted even if the identity number is missing.
    const db::Row f = LeerFiadorCliente(c, s.str("codigo_cliente"), false);
    const QDate fecha = s.date("clt_fecha_ingreso");
    const QString cedula = s.str("clt_cedula");
    const QString trimmed = cedula.trimmed();
    // The first character decides the wording: a number starting with a digit is introduced as a
    // cédula, one starting with a letter as a passport, and a blank one also falls to the passport
    // text.
    const bool esCedula = !trimmed.isEmpty() && trimmed.at(0).isDigit();
    // The trailing blank is part of each placeholder and tells apart names that begin alike:
    // "@diafactura " does not match inside "@diafacturaenletras ", which would otherwise be cut in
    // the middle.
    return {
        {"@codeudor ", f.isEmpty() ? QString() : f.str("fcl_nombre")},
        {"@cedulacodeudor ", f.isEmpty() ? QString() : f.str("fcl_cedula")},
        {"@telefonocodeudor ", f.isEmpty() ? QString() : f.str("fcl_telefono")},
        {"@direccioncodeudor ", f.isEmpty() ? QString() : f.str("fcl_direccion")},
        {"@telefonocliente ", s.str("clt_telefono")},
        {"@identificacion ", cedula},
        {"@fechafactura ", fecha.toString("dd/MM/yyyy")},
        {"@diafactura ", fecha.toString("dd")},
        {"@diafacturaenletras ", ConvertirDiasALetras(fecha.day())},
        {"@mesfactura ", ObtenerNombreMes(fecha.month())},
        {"@mesfacturaenletras ", ObtenerNombreMes(fecha.month())},
        {QStringLiteral("@añofactura "), fecha.toString("yyyy")},
        {"@cliente ", s.str("clt_nombres").trimmed() + " " + s.str("clt_apellidos").trimmed()},
        {"@cedulacliente ",
         (esCedula ? QStringLiteral("cédula de identidad y electoral No. ")
                   : QStringLiteral("Pasaporte No. ")) +
             cedula},
        {"@direccioncliente ", s.str("clt_direccion")},
    };
}

// Template and values are gathered before the file is touched. The path is returned once the
// document has been written; a failed write throws out of GuardarDocumentoRtf instead.
QString GenerarPagareSolicitud(db::Connection& c, const QString& numero,
                               const QString& carpetaBase)
{
    const QByteArray plantilla =
        LeerPlantillaDocumento(QDir(carpetaBase).filePath(kPlantillaPagareSolicitud));
    const QString ruta = RutaPagareSolicitud(carpetaBase, numero);
    GuardarDocumentoRtf(ruta, office::llenarPlantillaRtf(plantilla, ValoresPagareSolicitud(c, numero)));
    return ruta;
}

db::Row LeerFiadorCliente(db::Connection& c, const QString& clt_codigo, bool conCedula)
{
    db::Query q(c);
    q.sql("select fcl_nombre, fcl_cedula, fcl_telefono, fcl_direccion, fcl_estado_civil")
        .sql("  from fiadores_clientes where cia_codigo = :cia and clt_codigo = :clt")
        .bind("cia", gs_cia_codigo)
        .bind("clt", clt_codigo.trimmed());
    // Guarantors without an identity number are filtered in the query, so another guarantor of the
    // same customer who has one can still be returned.
    if (conCedula) q.sql("   and fcl_cedula is not null and trim(fcl_cedula) <> ''");
    q.open();
    return q.isEmpty() ? db::Row() : q.row();
}

// Any failure to open, a denied read as much as a missing file, gives an empty array, so the
// caller cannot tell it from an empty template.
QByteArray LeerPlantillaDocumento(const QString& ruta)
{
    QFile entrada(ruta);
    return entrada.open(QIODevice::ReadOnly) ? entrada.readAll() : QByteArray();
}

void GuardarDocumentoRtf(const QString& ruta, const QByteArray& rtf)
{
    // The result is not tested because a folder that could not be made shows up at once as a
    // failure to open the file.
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failure halfway
    // leaves the earlier document whole. The order of the condition matters: commit runs only
    // after all the bytes were accepted.
    QSaveFile salida(ruta);
    if (!salida.open(QIODevice::WriteOnly) || salida.write(rtf) != rtf.size() || !salida.commit()) {
        qWarning() << "documento:" << ruta << salida.errorString();
        throw Rechazo(QStringLiteral("No se pudo escribir el documento ") + ruta);
    }
}

// ---------------------------------------------------------------- pro-forma invoices

namespace {

// The pro-forma document type of the invoicing parameters; blank when none is set.
QString tipoPrefactura(db::Connection& c)
{
    // Missing parameters and a blank type mean the same to the callers: no filter by document
    // type.
    db::Query q(c);
    q.sql("select tdo_prefactura from parametros_fac where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    return q.isEmpty() ? QString() : q.str("tdo_prefactura").trimmed();
}

}  // namespace

db::Row LeerPrefacturaSolicitud(db::Connection& c, const QString& prf_codigo)
{
    // The number is bound as an integer, so " 12 " is looked up as 12, while "12A" or a blank
    // gives an empty row without asking the database.
    bool ok = false;
    const qint64 numero = prf_codigo.trimmed().toLongLong(&ok);
    if (!ok) return {};
    const QString tdo = tipoPrefactura(c);
    db::Query q(c);
    q.sql("select * from prefacturas")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and prf_codigo = :prf")
        .sql("   and prf_estado = 'P'")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("prf", numero);
    // When no type is set, the same number may exist under several document types; the order below
    // then makes the first by tdo_codigo the one taken.
    if (!tdo.isEmpty()) q.sql(" and tdo_codigo = :tdo").bind("tdo", tdo);
    q.sql(" order by tdo_codigo").open();
    return q.isEmpty() ? db::Row() : q.row();
}

// Runs in a fixed order: find the pro-forma, test the application's state, copy the payment terms
// into the hash, save to obtain a number, insert the lines under it and recompute. The pro-forma
// itself stays pending; closing it is the separate step of CerrarPrefacturaSolicitud.
QString TomarPrefacturaSolicitud(db::Connection& c, QVariantHash& s, const QString& prf_codigo)
{
    const db::Row prf = LeerPrefacturaSolicitud(c, prf_codigo);
    if (prf.isEmpty()) throw Rechazo(kPrefacturaNoExiste);
    // GrabarSolicitud repeats this test, but by then the hash would already hold the pro-forma's
    // terms; testing here refuses an approved or annulled application with the caller's values
    // untouched. A new application has no number and skips it.
    if (texto(s, "clt_codigo").isEmpty() == false) {
        const db::Row guardada = LeerSolicitud(c, texto(s, "clt_codigo"));
        if (!guardada.isEmpty()) exigirModificable(guardada.str("clt_estado").trimmed());
    }
    s.insert("ref_codigo", prf.str("prf_codigo").trimmed());
    s.insert("monto_inicial", prf.dbl("prf_inicial"));
    s.insert("cuotas", prf.toInt("prf_cantidad_cuotas"));
    s.insert("monto_cuota", prf.dbl("prf_monto_cuota"));
    // Opened around the save as well, so that the header and the lines copied below belong
    // together.
    db::Transaction t(c);
    const QString numero = GrabarSolicitud(c, s);
    // Taking the same pro-forma again replaces its lines rather than failing on their keys.
    db::Query ins(c);
    // The not exists passes over lines the application already holds: with article A stored and a
    // pro-forma of A and B, just B is inserted and A keeps its quantity and price. The left join
    // lets through an article missing from articulos, with no description. Totals come from
    // dpf_neto, not from quantity times price as in GrabarLineaSolicitud, and the margin is stored
    // as 0.
    ins.sql("insert into solicitud_credito_articulo (cia_codigo, clt_codigo, alm_codigo,")
        .sql("       tpi_codigo, art_codigo, art_precio, art_cantidad, art_total,")
        .sql("       descripcion_articulo, referencia_articulo, art_costo_unitario,")
        .sql("       art_margen_beneficio)")
        .sql("select d.cia_codigo, :num, d.alm_codigo, d.tpi_codigo, d.art_codigo,")
        .sql("       coalesce(d.dpf_precio_itbis, 0), coalesce(d.dpf_cantidad, 0),")
        .sql("       coalesce(d.dpf_neto, 0), art.art_descripcion, art.art_referencia,")
        .sql("       d.dpf_costo_unitario, 0")
        .sql("  from prefacturas_detalle d")
        .sql("  left join articulos art on art.cia_codigo = d.cia_codigo")
        .sql("   and art.tpi_codigo = d.tpi_codigo and art.art_codigo = d.art_codigo")
        .sql(" where d.cia_codigo = :cia and d.loc_codigo = :loc and d.tdo_codigo = :tdo")
        .sql("   and d.prf_codigo = :prf")
        .sql("   and not exists (select 1 from solicitud_credito_articulo x")
        .sql("        where x.cia_codigo = d.cia_codigo and x.clt_codigo = :num2")
        .sql("          and x.alm_codigo = d.alm_codigo and x.tpi_codigo = d.tpi_codigo")
        .sql("          and x.art_codigo = d.art_codigo)")
        .bind("num", numero)
        .bind("num2", numero)
        .bind("cia", gs_cia_codigo)
        .bind("loc", prf.str("loc_codigo").trimmed())
        .bind("tdo", prf.str("tdo_codigo").trimmed())
        .bind("prf", prf.integer("prf_codigo"))
        .exec();
    // Needed even though GrabarSolicitud recomputes, because a new application had no lines at
    // that point. The instalment copied from the pro-forma is replaced in the table by pending /
    // instalments, while the hash keeps the copied figure.
    RecalcularSolicitud(c, numero);
    t.commit();
    s.insert("clt_codigo", numero);
    return numero;
}

// Meant to run after the application is saved, since a closed pro-forma is no longer found by
// LeerPrefacturaSolicitud.
void CerrarPrefacturaSolicitud(db::Connection& c, const QString& prf_codigo)
{
    bool ok = false;
    const qint64 numero = prf_codigo.trimmed().toLongLong(&ok);
    // A blank or non-numeric code means there is no pro-forma to close, which is not an error.
    if (!ok) return;
    try {
        db::Transaction t(c);
        db::Query q(c);
        // With the condition on 'P', a second call for the same pro-forma matches no row and ends
        // quietly.
        q.sql("update prefacturas set prf_estado = 'A'")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc and prf_codigo = :prf")
            .sql("   and prf_estado = 'P'")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("prf", numero);
        // Read inside the try, so a database error here is reported in the same way as one in the
        // update.
        const QString tdo = tipoPrefactura(c);
        if (!tdo.isEmpty()) q.sql(" and tdo_codigo = :tdo").bind("tdo", tdo);
        q.exec();
        t.commit();
    } catch (const db::Error& e) {
        // The database's own text goes to the log because the Rechazo carries only a general
        // reason. Errors of other types are not caught here and pass through to the caller.
        qWarning() << "prefactura" << numero << e.text();
        throw Rechazo(kProcesoCanceladoSolicitud + "la prefactura no pudo ser cerrada.");
    }
}
