/*
 * Turns the payroll lines of one period into the fixed-width text of a bank transfer, one header
 * and then one detail record per selected employee. SeleccionarNominaElectronica resolves the
 * period, reads the lines and nets them by employee; LineasNominaElectronica lays that selection
 * out in the format read by LeerCuentaNominaElectronica, and EscribirNominaElectronica puts the
 * finished lines on disk. Both the selection and the account belong to the company in the global
 * gs_cia_codigo, so it must not change between the two reads. Conditions that stop the transfer
 * are thrown as Rechazo with the text for the user.
 */
#include "payroll/nominaelectronica.h"

#include <QDir>
#include <cmath>

#include "core/lookups/criterios.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "payroll/netonomina.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/office/fixedtext.h"
#include "platform/ui/numeros.h"

namespace {

// Used when a period number was given but has no row; a number of zero or less is refused with
// kNomEleFaltaPeriodo instead.
const QString kNomElePeriodoNoEncontrado =
    QStringLiteral("Periodo no encontrado. Por favor verifique.");

// The net in the short form: as many decimals as it has significant ones, no point (1500,
// 15005, 150025).
QString formaCortaNomEle(double neto)
{
    // Working in whole cents keeps the remainder tests exact: 1500.50 is 150050, which divides by
    // 10 but not by 100, so the result is 15005.
    const qint64 c = num::centavos(neto);
    if (c % 100 == 0) return QString::number(c / 100);
    if (c % 10 == 0) return QString::number(c / 10);
    return QString::number(c);
}

// Cuts at the right only. trimmed() would also take leading blanks and shift every column of a
// fixed-width record.
QString sinBlancosFinales(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
    return s.left(n);
}

// Blankness is judged on the trimmed text, but a value that is present comes back as it was, with
// its own blanks.
QString otroSiVacio(const QString& v, const QString& otro)
{
    return v.trimmed().isEmpty() ? otro : v;
}

}  // namespace

// The singular is for exactly one employee; zero reads "0 empleados".
QString TextoArchivoNominaElectronica(const QString& ruta, qsizetype empleados, double total)
{
    return "Archivo de transferencia escrito en " + QDir::toNativeSeparators(ruta) + ": " +
           QString::number(empleados) + (empleados == 1 ? " empleado" : " empleados") +
           ", total " + num::formatearMonto(total) + ".";
}

QString TextoNetoNegativoNominaElectronica(const QString& emp_codigo)
{
    return "El empleado '" + emp_codigo + "' tiene un neto negativo.";
}

// inicio and fin are assigned only once a row has been found, so a refusal leaves the caller's
// dates as they were.
void PeriodoNominaElectronica(db::Connection& c, const QString& tno_codigo, int nom_ano,
                              int nom_periodo, QDate& inicio, QDate& fin)
{
    if (nom_periodo <= 0) throw Rechazo(kNomEleFaltaPeriodo);
    db::Query q(c);
    // The key here leaves out the locality, so several rows may match; the order by loc_codigo
    // makes the dates come from the first locality every time.
    q.sql("select tno_fecha_inicio, tno_fecha_fin from tipos_nominas_periodos")
        .sql(" where cia_codigo = :cia and tno_codigo = :tno and tno_ano = :ano")
        .sql("   and tno_periodo = :periodo order by loc_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("tno", tno_codigo.trimmed())
        .bind("ano", nom_ano)
        .bind("periodo", nom_periodo)
        .open();
    if (q.isEmpty()) throw Rechazo(kNomElePeriodoNoEncontrado);
    inicio = q.date("tno_fecha_inicio");
    fin = q.date("tno_fecha_fin");
}

SeleccionNominaElectronica SeleccionarNominaElectronica(db::Connection& c,
                                                        const OpcionesNominaElectronica& o)
{
    SeleccionNominaElectronica s;
    // Must come before the main query: it refuses a bad period early, and the year filter below is
    // taken from s.inicio.
    PeriodoNominaElectronica(c, o.tno_codigo, o.nom_ano, o.nom_periodo, s.inicio, s.fin);

    CriteriosReporte q(c, "nom.cia_codigo", gs_cia_codigo);
    // Each row is one payroll line, not one employee. Membership of the payroll type is tested
    // with exists because a join could repeat a line and count its amount twice. Company, payroll
    // type, employee, locality and transaction type are required matches: a line lacking one of
    // them drops out.
    q.select("select nom.tno_codigo, nom.emp_codigo, nom.nom_monto, tno.tno_descripcion,\n"
             "       cia.cia_descripcion, cia.cia_rnc, cia.cia_email, emp.id, emp.emp_nombres,\n"
             "       emp.emp_apellidos, emp.emp_cedula, emp.emp_cuenta_banco,\n"
             "       emp.emp_cuenta_banco_tipo, emp.emp_cuenta_banco_dv, emp.emp_codigo_banco,\n"
             "       emp.emp_codigo_operacion_banco, ttr.ttr_origen")
        // Areas, departments, sections and positions are optional on an employee: outer
        // joins, so an employee without them is paid too.
        .from("nominas nom"
              " left join areas are on are.cia_codigo = nom.cia_codigo"
              " and are.are_codigo = nom.are_codigo"
              " left join departamentos dep on dep.cia_codigo = nom.cia_codigo"
              " and dep.are_codigo = nom.are_codigo and dep.dep_codigo = nom.dep_codigo"
              " left join secciones sec on sec.cia_codigo = nom.cia_codigo"
              " and sec.are_codigo = nom.are_codigo and sec.dep_codigo = nom.dep_codigo"
              " and sec.sec_codigo = nom.sec_codigo"
              " left join posiciones pos on pos.cia_codigo = nom.cia_codigo"
              " and pos.pos_codigo = nom.pos_codigo")
        .from("companias cia")
        .from("tipos_nominas tno")
        .from("empleados emp")
        .from("localidades loc")
        .from("tipos_transacciones ttr")
        .where("cia.cia_codigo = nom.cia_codigo")
        .where("tno.cia_codigo = nom.cia_codigo and tno.tno_codigo = nom.tno_codigo")
        .igual("nom.tno_codigo", o.tno_codigo)
        .where("nom.nom_periodo = :periodo")
        .bind("periodo", o.nom_periodo)
        .where("nom.nom_ano = :ano")
        .bind("ano", s.inicio.year())
        .igual("nom.loc_codigo", o.loc_codigo)
        .igual("nom.are_codigo", o.are_codigo)
        .igual("nom.dep_codigo", o.dep_codigo)
        .igual("nom.sec_codigo", o.sec_codigo)
        .igual("nom.pos_codigo", o.pos_codigo)
        .igual("nom.ttr_codigo", o.ttr_codigo)
        .where("nom.nom_tipo = :tipo")
        .bind("tipo", o.regalia ? "R" : "N")
        .where("emp.cia_codigo = nom.cia_codigo and emp.emp_codigo = nom.emp_codigo")
        .igual("emp.emp_codigo", o.emp_codigo)
        .where(CondicionPagoChequeNomina(false))
        .where("exists (select 1 from empleados_tipos_nominas etn"
               " where etn.cia_codigo = nom.cia_codigo and etn.emp_codigo = nom.emp_codigo"
               " and etn.tno_codigo = :etn)")
        .bind("etn", o.tno_codigo.trimmed())
        .where("loc.cia_codigo = nom.cia_codigo and loc.loc_codigo = nom.loc_codigo")
        .where("ttr.cia_codigo = nom.cia_codigo and ttr.ttr_codigo = nom.ttr_codigo");
    // Without a chosen transaction type, only types flagged as affecting the payroll count, and
    // for the regalia those flagged for it as well. A type chosen by the user is taken whatever
    // its flags.
    if (o.ttr_codigo.trimmed().isEmpty()) {
        q.where("ttr.ttr_afecta_nomina = 'S'");
        if (o.regalia) q.where("ttr.ttr_afecta_regalia = 'S'");
    }
    // An employee without area or department comes first on both engines (a null sorts first
    // on one and last on the other).
    q.orden("nom.tno_codigo, coalesce(nom.are_codigo, ''), coalesce(nom.dep_codigo, ''),"
            " nom.emp_codigo");
    const QList<db::Row> filas = q.abrir().rows();
    // Besides informing the user, this guarantees the row that first() takes below and the
    // employee that last() closes after the loop.
    if (filas.isEmpty()) throw Rechazo(kNomEleSinRegistros);

    // The query is limited to one company, so its data is the same in every row and the first one
    // serves.
    const db::Row& p = filas.first();
    s.cia_rnc = p.str("cia_rnc");
    s.cia_descripcion = p.str("cia_descripcion");
    s.cia_email = p.str("cia_email");
    double neto = 0;
    QString actual;
    for (const db::Row& f : filas) {
        const QString emp = f.str("emp_codigo");
        // Control break on the employee code, which relies on the order of the query. The isEmpty
        // test opens the first employee even if its code equals the still empty actual.
        if (s.empleados.isEmpty() || emp != actual) {
            // The net of an employee is known only when the next one starts. With contributions of
            // 1000 and -59.10 for one employee and 800 for the next, 940.90 is stored on reaching
            // the third row, and the 800 after the loop.
            if (!s.empleados.isEmpty()) s.empleados.last().neto = num::redondearMonto(neto);
            neto = 0;
            actual = emp;
            EmpleadoNominaElectronica e;
            e.emp_codigo = emp.trimmed();
            // Kept as a variant so that a null id can still be told apart when the short detail is
            // written.
            e.id = f.value("id");
            e.nombre = f.str("emp_nombres").trimmed() + " " + f.str("emp_apellidos").trimmed();
            // The identity and bank fields keep their blanks, since the layout passes several of
            // them to raw() as stored and trims the others itself.
            e.cedula = f.str("emp_cedula");
            e.cuenta = f.str("emp_cuenta_banco");
            e.cuentaTipo = f.str("emp_cuenta_banco_tipo");
            e.cuentaDv = f.str("emp_cuenta_banco_dv");
            e.codigoBanco = f.str("emp_codigo_banco");
            e.codigoOperacion = f.str("emp_codigo_operacion_banco");
            e.tno_codigo = f.str("tno_codigo").trimmed();
            e.tno_descripcion = f.str("tno_descripcion").trimmed();
            s.empleados << e;
        }
        neto += NetoLineaNomina(f.str("ttr_origen"), f.dbl("nom_monto"));
    }
    // No further row closes the last employee, so its net is stored here.
    s.empleados.last().neto = num::redondearMonto(neto);
    // The header carries the sum of the detail records as they are written, so the bank finds
    // the file adding up.
    qint64 total = 0;
    // Adding the rounded nets as integer cents avoids the drift of summing doubles.
    for (const EmpleadoNominaElectronica& e : s.empleados) total += num::centavos(e.neto);
    s.total = static_cast<double>(total) / 100.0;
    return s;
}

// An account that does not exist is refused with the same message as one left blank. The format
// decides the layout of the records; the other value goes into the short header.
CuentaNominaElectronica LeerCuentaNominaElectronica(db::Connection& c, const QString& ban_codigo,
                                                    const QString& cta_numero)
{
    if (ban_codigo.trimmed().isEmpty()) throw Rechazo(kNomEleFaltaBanco);
    if (cta_numero.trimmed().isEmpty()) throw Rechazo(kNomEleFaltaCuenta);
    db::Query q(c);
    q.sql("select cta_formato_impresion, cta_codigo_nomele from bancos_cuentas")
        .sql(" where cia_codigo = :cia and ban_codigo = :ban and cta_numero = :cta")
        .bind("cia", gs_cia_codigo)
        .bind("ban", ban_codigo.trimmed())
        .bind("cta", cta_numero.trimmed())
        .open();
    if (q.isEmpty()) throw Rechazo(kNomEleFaltaCuenta);
    return {q.str("cta_formato_impresion"), q.str("cta_codigo_nomele")};
}

QStringList LineasNominaElectronica(const SeleccionNominaElectronica& s,
                                    const CuentaNominaElectronica& cuenta, const QDateTime& ahora)
{
    // Checked for all employees before any line is built, so one negative net stops the whole
    // transfer. A net of zero passes.
    for (const EmpleadoNominaElectronica& e : s.empleados)
        if (num::centavos(e.neto) < 0) throw Rechazo(TextoNetoNegativoNominaElectronica(e.emp_codigo));

    const QString formato = cuenta.formato.trimmed();
    // Header and detail are chosen separately: format 6 pairs the short header with the long
    // detail, 7 and 21 use both short ones, and any other value, blank included, uses both long
    // ones.
    const bool cabeceraCorta = formato == "6" || formato == "7" || formato == "21";
    const bool detalleCorto = formato == "7" || formato == "21";
    const int cantidad = static_cast<int>(s.empleados.size());
    const QDate fin = s.fin;
    QStringList lineas;

    office::FixedRecord h;
    if (cabeceraCorta) {
        // The date is the end of the period as month, day and two-digit year: 31 March 2024 gives
        // 3, 31 and "24".
        h.text("H", 1)
            .raw(cuenta.codigoNomele)
            .number(fin.month(), 2)
            .number(fin.day(), 2)
            .zeros(QString::number(fin.year()).mid(2, 2), 2)
            .amount(s.total, 13)
            .number(cantidad, 6);
    } else {
        // Fields are found by position, so changing a width or the order moves everything after
        // it. Two dates go in: first the end of the period, later the moment given in ahora, with
        // hour and minute.
        h.text("H", 1)
            .text(s.cia_rnc.trimmed(), 15)
            .text(s.cia_descripcion.trimmed(), 35)
            .text("0000001", 7)
            .text("01", 2)
            .number(fin.year(), 4)
            .number(fin.month(), 2)
            .number(fin.day(), 2)
            .text("00000000000", 11)
            .text("0000000000000", 13)
            .number(cantidad, 11)
            .amount(s.total, 12)
            .text("000000000000000", 15)
            .number(ahora.date().year(), 4)
            .number(ahora.date().month(), 2)
            .number(ahora.date().day(), 2)
            .number(ahora.time().hour(), 2)
            .number(ahora.time().minute(), 2)
            .text(s.cia_email.trimmed(), 40)
            .text(" ", 1)
            .text(QString(), 136);
    }
    // Trailing blanks are dropped, so lines differ in length and the blank filler closing a long
    // record does not reach the file.
    lineas << sinBlancosFinales(h.str());

    // Numbers the long details from 1 in each call; the short ones carry no sequence.
    int secuencia = 0;
    for (const EmpleadoNominaElectronica& e : s.empleados) {
        office::FixedRecord d;
        if (detalleCorto) {
            // A null id is written as 0. Formats 7 and 21 differ only in the closing constant, ten
            // digits against seven.
            d.text("N", 7)
                .number(e.id.isNull() ? 0 : e.id.toLongLong(), 4)
                .zeros(e.cuenta, 10)
                .zeros(formaCortaNomEle(e.neto), 13)
                .text(formato == "7" ? "0000000000" : "0000001", formato == "7" ? 10 : 7);
        } else {
            // The document type depends on length alone: 11 or more characters after trimming give
            // "CE", anything shorter, even an empty identity, "PS". A blank bank or operation code
            // is replaced by its constant, while the account type and check digit go in as stored.
            d.text("N", 1)
                .text(s.cia_rnc.trimmed(), 15)
                .text("0000001", 7)
                .number(++secuencia, 7)
                .text(e.cuenta.trimmed(), 20)
                .raw(e.cuentaTipo)
                .text("214", 3)
                .raw(otroSiVacio(e.codigoBanco, "10101070"))
                .raw(e.cuentaDv)
                .raw(otroSiVacio(e.codigoOperacion, "22"))
                .amount(e.neto, 13)
                .text(e.cedula.trimmed().size() >= 11 ? "CE" : "PS", 2)
                .raw(e.cedula)
                .text(QString(), 4)
                .text(e.nombre, 35)
                .text(QString(), 12)
                .text(QString(), 40)
                .text(QString(), 4)
                .text(" ", 1);
        }
        lineas << sinBlancosFinales(d.str());
    }
    return lineas;
}

// Takes lines already complete, so a refusal while selecting or laying out happens before the file
// is touched.
void EscribirNominaElectronica(const QString& path, const QStringList& lineas)
{
    office::TextFileWriter::writeLines(path, lineas);
}
