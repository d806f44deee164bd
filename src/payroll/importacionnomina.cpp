/*
 * Imports a sheet of hours worked or of loan instalments into horas_trabajadas or
 * empleados_prestamos, the whole sheet or nothing. ImportarHojaNomina checks the titles, loads the
 * company's codes once, then turns each non-blank row into a struct through a FilaHoja, which
 * collects the row's faults instead of stopping at the first. One fault anywhere ends the run
 * before anything is written, so the writers receive only checked rows with distinct keys. They
 * delete and insert row by row inside a single transaction. Checks and writes both use the company
 * in gs_cia_codigo, which has to be set beforehand. TextoImportacionNomina turns the result into
 * the user's message.
 */
#include "payroll/importacionnomina.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <cmath>

#include "core/context/globals.h"
#include "ledger/importacionentradas.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/office/xlsx.h"
#include "platform/ui/numeros.h"

namespace {

// The largest amount a loan row takes (its columns hold cents of a float).
constexpr double kMaximoMontoPrestamo = 9999999999.99;

// One sheet row read as the table needs it; the faults found on the way.
class FilaHoja {
  public:
    // The row index counts from 0 with the titles in row 0, and must lie inside the sheet because
    // vacia() reads it with at().
    FilaHoja(const office::SheetData& hoja, int fila) : hoja_(hoja), fila_(fila) {}

    // Cells holding only blanks count as empty too, so a row of stray spaces is skipped by the
    // import instead of being reported for each missing column.
    bool vacia() const
    {
        const QVariantList& celdas = hoja_.rows.at(fila_);
        for (const QVariant& v : celdas)
            if (v.isValid() && !v.toString().trimmed().isEmpty()) return false;
        return true;
    }
    QString texto(int col) const { return hoja_.text(fila_, col).trimmed(); }

    // A number typed or stored in the cell; blank reads as 0 when se permite vacío.
    double numero(int col, const QString& titulo, bool vacioEsCero)
    {
        const QVariant v = hoja_.cell(fila_, col);
        // A cell stored as a number is taken as it is; only text goes through the parser, so the
        // way a number is displayed does not matter.
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int ||
            v.typeId() == QMetaType::LongLong)
            return v.toDouble();
        const QString t = texto(col);
        if (t.isEmpty()) {
            // The 0 returned here is also what a faulty cell gives, so a caller that must tell
            // them apart looks at whether errores grew.
            if (!vacioEsCero) falta(titulo);
            return 0;
        }
        bool ok = false;
        const double n = num::leerCampo(t, &ok);
        if (!ok || !std::isfinite(n)) {
            error(titulo + " '" + t + "' no es un número");
            return 0;
        }
        return n;
    }
    // A whole number above 0.
    int entero(int col, const QString& titulo)
    {
        // numero() reports its own faults and returns 0; comparing the count before and after
        // keeps one bad cell from also being reported as not being a whole number.
        const int antes = static_cast<int>(errores.size());
        const double n = numero(col, titulo, false);
        if (errores.size() > antes) return 0;
        // 3 passes, while 3.5, 0 and -1 are refused. The upper limit also keeps the value inside
        // the range of int for the cast below.
        if (n != std::floor(n) || n <= 0 || n > 999999999) {
            error(titulo + " '" + texto(col) + "' no es un número entero mayor que 0");
            return 0;
        }
        return static_cast<int>(n);
    }
    // Cents of an amount, rounded as the journal import rounds.
    double monto(int col, const QString& titulo)
    {
        const QVariant v = hoja_.cell(fila_, col);
        // Only a cell stored as a double is rounded directly; any other content is read from its
        // text, where a blank is a fault, since an amount has no default.
        if (v.typeId() == QMetaType::Double) return num::redondearMonto(v.toDouble());
        const QString t = texto(col);
        if (t.isEmpty()) {
            falta(titulo);
            return 0;
        }
        bool ok = false;
        const double m = MontoImportacion(t, &ok);
        if (!ok) error(titulo + " '" + t + "' no es un monto");
        return m;
    }
    QDate fecha(int col, const QString& titulo)
    {
        const QVariant v = hoja_.cell(fila_, col);
        // Cells that hold a real date skip the text formats; a time of day, if there is one, is
        // dropped.
        if (v.typeId() == QMetaType::QDate) return v.toDate();
        if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
        const QString t = texto(col);
        if (t.isEmpty()) {
            falta(titulo);
            return {};
        }
        // Day comes before month: "05/03/2025" and "5/3/2025" are both 5 March 2025. The second
        // format takes the single digits that the first refuses, and the ISO form "2025-03-05" is
        // tried last.
        QDate d = QDate::fromString(t, "dd/MM/yyyy");
        if (!d.isValid()) d = QDate::fromString(t, "d/M/yyyy");
        if (!d.isValid()) d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid()) error(titulo + " '" + t + "' no es una fecha (dd/mm/aaaa)");
        return d;
    }
    // A blank code is reported here and returned empty; the later checks against the tables skip
    // empty codes so that it is not reported again as nonexistent.
    QString codigo(int col, const QString& titulo)
    {
        const QString t = texto(col);
        if (t.isEmpty()) falta(titulo);
        return t;
    }

    void falta(const QString& titulo) { error("falta " + titulo); }
    void error(const QString& texto) { errores << texto; }

    // Grows only through error() and falta(). The readers compare its size before and after
    // reading a cell to know whether that read failed, so nothing should be removed from it
    // midway.
    QStringList errores;

  private:
    // Held by reference, so the sheet must outlive this object.
    const office::SheetData& hoja_;
    int fila_;
};

// Turns the 0-based row into the number a spreadsheet shows: row 4 gives "Fila 5: ".
QString fila(int n)
{
    return "Fila " + QString::number(n + 1) + ": ";
}

// The company's codes of a table, read once.
QSet<QString> codigos(db::Connection& c, const QString& sql)
{
    db::Query q(c);
    q.sql(sql).bind("cia", gs_cia_codigo).open();
    QSet<QString> s;
    // Takes the first column only, so a query that needs several values joins them into one.
    // Trimming matches the codes to the sheet's, which are trimmed as well.
    for (const db::Row& r : q.rows()) s.insert(r.values().value(0).toString().trimmed());
    return s;
}

// The company's codes, loaded once before the rows are read so that checking a row needs no query.
// The sets of pairs and triples hold their parts joined with "/", and each lookup must build its
// key in the same order.
struct Maestros {
    QSet<QString> empleados, tipos, parametrosHoras, periodos, enlaces, empleadosTipos;
    QHash<QString, QString> origen;  // transaction type -> "I" or "D"

    explicit Maestros(db::Connection& c)
    {
        empleados = codigos(c, "select emp_codigo from empleados where cia_codigo = :cia");
        tipos = codigos(c, "select tno_codigo from tipos_nominas where cia_codigo = :cia");
        parametrosHoras =
            codigos(c, "select tno_codigo from tipos_nominas_parametros where cia_codigo = :cia");
        // Year and period are part of the key, as in "QUIN/2025/3"; leerHoras builds the same text
        // from its whole numbers.
        periodos = codigos(c, "select tno_codigo || '/' || tno_ano || '/' || tno_periodo"
                              "  from tipos_nominas_periodos where cia_codigo = :cia");
        enlaces = codigos(c, "select ttr_codigo || '/' || tno_codigo"
                             "  from tipos_transacciones_nominas where cia_codigo = :cia");
        empleadosTipos = codigos(c, "select emp_codigo || '/' || tno_codigo"
                                    "  from empleados_tipos_nominas where cia_codigo = :cia");
        db::Query q(c);
        q.sql("select ttr_codigo, ttr_origen from tipos_transacciones where cia_codigo = :cia")
            .bind("cia", gs_cia_codigo)
            .open();
        for (const db::Row& r : q.rows())
            origen.insert(r.str("ttr_codigo").trimmed(), r.str("ttr_origen").trimmed());
    }

    // The employee and the payroll type, and the employee listed in it.
    void empleadoEnNomina(FilaHoja& f, const QString& emp, const QString& tno) const
    {
        // Each code is judged separately, and the link between them only when both exist, so a
        // mistyped employee gives one fault rather than two.
        const bool hayEmp = !emp.isEmpty() && empleados.contains(emp);
        const bool hayTno = !tno.isEmpty() && tipos.contains(tno);
        if (!emp.isEmpty() && !hayEmp) f.error("el empleado '" + emp + "' no existe");
        if (!tno.isEmpty() && !hayTno) f.error("el tipo de nómina '" + tno + "' no existe");
        if (hayEmp && hayTno && !empleadosTipos.contains(emp + "/" + tno))
            f.error("el empleado '" + emp + "' no tiene el tipo de nómina '" + tno +
                    "' (pestaña Tipos Nóminas del empleado)");
    }
};

struct FilaHoras {
    int fila = 0;
    QString emp, tno;
    int ano = 0, periodo = 0;
    double normales = 0, extras = 0, extraordinarias = 0, feriadas = 0;
};

// One instalment of a loan. The pair numero and cuota tells instalments apart, and monto and
// balance are already rounded to cents.
struct FilaPrestamo {
    int fila = 0;
    QString emp, ttr, tno;
    int numero = 0, cuota = 0;
    QDate vence;
    double monto = 0, balance = 0;
};

// Must name the same columns as the delete in escribirHoras: two sheet rows with equal keys would
// otherwise overwrite each other there.
QString claveHoras(const FilaHoras& h)
{
    return h.emp + "/" + h.tno + "/" + QString::number(h.ano) + "/" + QString::number(h.periodo);
}

// The payroll type is left out on purpose of the match, as in the delete of escribirPrestamos: the
// same instalment listed under two payroll types counts as a repeat.
QString clavePrestamo(const FilaPrestamo& p)
{
    return p.emp + "/" + p.ttr + "/" + QString::number(p.numero) + "/" +
           QString::number(p.cuota);
}

// Reads every column even after a fault, so the user sees all that is wrong with the row at once.
// The struct is returned in any case; f.errores tells whether it can be used.
FilaHoras leerHoras(FilaHoja& f, int n, const Maestros& m)
{
    const QStringList& t = ColumnasHojaNomina(HojaNomina::Horas);
    FilaHoras h;
    h.fila = n;
    h.emp = f.codigo(0, t[0]);
    h.tno = f.codigo(1, t[1]);
    h.ano = f.entero(2, t[2]);
    h.periodo = f.entero(3, t[3]);
    // The order of these pointers follows sheet columns 4 to 7, so a change to the column list has
    // to be made here too.
    double* horas[] = {&h.normales, &h.extras, &h.extraordinarias, &h.feriadas};
    for (int i = 0; i < 4; ++i) {
        // Blank hours read as 0. The range is tested on the value as typed, before it is rounded
        // to hundredths: 8.126 is stored as 8.13.
        const double v = f.numero(4 + i, t[4 + i], true);
        if (v < 0 || v > kMaximoHorasPeriodo)
            f.error(t[4 + i] + " '" + f.texto(4 + i) + "' debe estar entre 0 y " +
                    QString::number(kMaximoHorasPeriodo));
        *horas[i] = std::round(v * 100.0) / 100.0;
    }
    m.empleadoEnNomina(f, h.emp, h.tno);
    // An unknown payroll type was already reported by empleadoEnNomina; going on would add faults
    // that only follow from it.
    if (m.tipos.contains(h.tno)) {
        if (!m.parametrosHoras.contains(h.tno))
            f.error("el tipo de nómina '" + h.tno +
                    "' no tiene sus parámetros de horas (pestaña Parametros Horas): la generación "
                    "no leería estas horas");
        // entero() returns 0 for a year or period it refused, so the period is looked up only when
        // both were read well.
        if (h.ano > 0 && h.periodo > 0 &&
            !m.periodos.contains(h.tno + "/" + QString::number(h.ano) + "/" +
                                 QString::number(h.periodo)))
            f.error("el tipo de nómina '" + h.tno + "' no tiene el periodo " +
                    QString::number(h.periodo) + " del año " + QString::number(h.ano));
    }
    return h;
}

// Like leerHoras, it reads the whole row and leaves its faults in f. Beyond the cells themselves,
// it requires a transaction type that is a deduction and is linked to the row's payroll type.
FilaPrestamo leerPrestamo(FilaHoja& f, int n, const Maestros& m)
{
    const QStringList& t = ColumnasHojaNomina(HojaNomina::Prestamos);
    FilaPrestamo p;
    p.fila = n;
    p.emp = f.codigo(0, t[0]);
    p.ttr = f.codigo(1, t[1]);
    p.tno = f.codigo(2, t[2]);
    p.numero = f.entero(3, t[3]);
    p.cuota = f.entero(4, t[4]);
    p.vence = f.fecha(5, t[5]);
    // Counted right before the amount is read, so faults of earlier columns do not suppress the
    // range check, while an unreadable amount, returned as 0, is not also reported as out of
    // range.
    const int antes = static_cast<int>(f.errores.size());
    p.monto = f.monto(6, t[6]);
    // The amount is compared after rounding, so one that rounds to 0.00 is refused.
    if (f.errores.size() == antes && (p.monto <= 0 || p.monto > kMaximoMontoPrestamo))
        f.error(t[6] + " debe ser mayor que 0 y no pasar de 9,999,999,999.99");
    // A fresh count, because the amount above may have added a fault that says nothing about the
    // balance. Unlike the amount, a balance of 0 is accepted.
    const int antesBalance = static_cast<int>(f.errores.size());
    p.balance = f.monto(7, t[7]);
    if (f.errores.size() == antesBalance && (p.balance < 0 || p.balance > kMaximoMontoPrestamo))
        f.error(t[7] + " no puede ser negativo ni pasar de 9,999,999,999.99");
    m.empleadoEnNomina(f, p.emp, p.tno);
    if (!p.ttr.isEmpty()) {
        if (!m.origen.contains(p.ttr)) {
            f.error("el tipo de transacción '" + p.ttr + "' no existe");
        } else {
            if (m.origen.value(p.ttr) != "D")
                f.error("el tipo de transacción '" + p.ttr + "' no es una deducción");
            // Checked only for a payroll type that exists; an unknown one has its own fault
            // already.
            if (m.tipos.contains(p.tno) && !m.enlaces.contains(p.ttr + "/" + p.tno))
                f.error("el tipo de transacción '" + p.ttr +
                        "' no está enlazado al tipo de nómina '" + p.tno +
                        "' (pestaña Tipos Nóminas del tipo de transacción): la generación no "
                        "descontaría la cuota");
        }
    }
    return p;
}

// The titles of the first row, compared without regard to case or blanks around them.
bool titulosCorrectos(const office::SheetData& hoja, HojaNomina h)
{
    const QStringList& t = ColumnasHojaNomina(h);
    // Titles must stand in the listed order from the first column on; columns to the right of the
    // list are not looked at.
    for (int col = 0; col < t.size(); ++col)
        if (hoja.text(0, col).trimmed().compare(t[col], Qt::CaseInsensitive) != 0) return false;
    return true;
}

// Replaces the stored hours of each employee, payroll type, year and period, and returns how many
// sheet rows found something to replace. It opens no transaction itself: the caller holds one, so
// a delete is not left without its insert.
int escribirHoras(db::Connection& c, const QList<FilaHoras>& filas)
{
    int reemplazadas = 0;
    for (const FilaHoras& h : filas) {
        db::Query borrar(c);
        borrar.sql("delete from horas_trabajadas where cia_codigo = :cia and emp_codigo = :emp")
            .sql("   and tno_codigo = :tno and tno_ano = :ano and tno_periodo = :periodo")
            .bind("cia", gs_cia_codigo)
            .bind("emp", h.emp)
            .bind("tno", h.tno)
            .bind("ano", h.ano)
            .bind("periodo", h.periodo);
        // Adds 1 per sheet row however many stored rows the delete removed. As keys do not repeat
        // within the sheet, the delete cannot hit a row inserted earlier in this run.
        reemplazadas += borrar.exec() > 0 ? 1 : 0;
        db::Query q(c);
        q.sql("insert into horas_trabajadas (cia_codigo, emp_codigo, tno_codigo, tno_ano,")
            .sql("  tno_periodo, htr_normales, htr_extras, htr_extraordinarias, htr_feriadas)")
            .sql("values (:cia, :emp, :tno, :ano, :periodo, :normales, :extras, :extraordinarias,")
            .sql("  :feriadas)")
            .bind("cia", gs_cia_codigo)
            .bind("emp", h.emp)
            .bind("tno", h.tno)
            .bind("ano", h.ano)
            .bind("periodo", h.periodo)
            .bind("normales", h.normales)
            .bind("extras", h.extras)
            .bind("extraordinarias", h.extraordinarias)
            .bind("feriadas", h.feriadas)
            .exec();
    }
    return reemplazadas;
}

// Same scheme as escribirHoras, also inside the caller's transaction.
int escribirPrestamos(db::Connection& c, const QList<FilaPrestamo>& filas)
{
    int reemplazadas = 0;
    for (const FilaPrestamo& p : filas) {
        // The instalment is replaced whatever further key part a stored row has, so a row
        // written by an earlier tool is not deducted twice.
        db::Query borrar(c);
        // The payroll type is not part of the condition, so an instalment stored under one payroll
        // type is moved, not doubled, when the sheet gives it another.
        borrar.sql("delete from empleados_prestamos where cia_codigo = :cia and ttr_codigo = :ttr")
            .sql("   and pre_numero = :numero and pre_numero_cuota = :cuota")
            .sql("   and emp_codigo = :emp")
            .bind("cia", gs_cia_codigo)
            .bind("ttr", p.ttr)
            .bind("numero", p.numero)
            .bind("cuota", p.cuota)
            .bind("emp", p.emp);
        reemplazadas += borrar.exec() > 0 ? 1 : 0;
        db::Query q(c);
        q.sql("insert into empleados_prestamos (cia_codigo, ttr_codigo, pre_numero,")
            .sql("  pre_numero_cuota, emp_codigo, pre_simbolo, tno_codigo, pre_fecha_vence,")
            .sql("  pre_monto_cuota, pre_balance, pre_tipo)")
            .sql("values (:cia, :ttr, :numero, :cuota, :emp, '', :tno, :vence, :monto, :balance, 1)")
            .bind("cia", gs_cia_codigo)
            .bind("ttr", p.ttr)
            .bind("numero", p.numero)
            .bind("cuota", p.cuota)
            .bind("emp", p.emp)
            .bind("tno", p.tno)
            .bind("vence", p.vence)
            .bind("monto", p.monto)
            .bind("balance", p.balance)
            .exec();
    }
    return reemplazadas;
}

}  // namespace

// The one definition of each sheet's layout: it serves the title check, the names in the fault
// messages and the text listing the expected titles. leerHoras and leerPrestamo read by position,
// so reordering or inserting a title means changing their indexes. The lists are static, so the
// returned reference stays valid.
const QStringList& ColumnasHojaNomina(HojaNomina h)
{
    static const QStringList horas = {"Empleado",     "Nomina",
                                      "Año",          "Periodo",
                                      "Horas Normales", "Horas Extras",
                                      "Horas Extraordinarias", "Horas Feriadas"};
    static const QStringList prestamos = {"Empleado", "Tipo Transacción", "Nomina",
                                          "Préstamo", "Cuota",            "Fecha Vence",
                                          "Monto Cuota", "Balance"};
    return h == HojaNomina::Horas ? horas : prestamos;
}

QString NombreHojaNomina(HojaNomina h)
{
    return h == HojaNomina::Horas ? QStringLiteral("horas trabajadas")
                                  : QStringLiteral("préstamos de empleados");
}

// Returns faults in r.errores, with filas and reemplazadas set only after a successful write. It
// opens its own transaction.
ResultadoImportacionNomina ImportarHojaNomina(db::Connection& c, HojaNomina h,
                                              const office::SheetData& hoja)
{
    ResultadoImportacionNomina r;
    // Wrong titles end the run at once: with the columns in doubt, faults of the rows below would
    // mean nothing.
    if (hoja.rowCount() == 0 || !titulosCorrectos(hoja, h)) {
        r.errores << fila(0) + "los títulos no son los de la hoja de " + NombreHojaNomina(h) +
                         "; deben ser: " + ColumnasHojaNomina(h).join(", ") + ".";
        return r;
    }
    const Maestros m(c);
    QList<FilaHoras> horas;
    QList<FilaPrestamo> prestamos;
    // Holds only rows without faults. The stored index is 0-based, hence the + 1 when it is shown
    // to the user.
    QHash<QString, int> vistas;  // key -> first sheet row
    for (int n = 1; n < hoja.rowCount(); ++n) {
        FilaHoja f(hoja, n);
        if (f.vacia()) continue;
        QString clave;
        if (h == HojaNomina::Horas) {
            horas << leerHoras(f, n, m);
            clave = claveHoras(horas.last());
        } else {
            prestamos << leerPrestamo(f, n, m);
            clave = clavePrestamo(prestamos.last());
        }
        // A faulty row may have 0 or an empty text in its key, so comparing it would report false
        // repeats. The check runs after the row is read but before its faults are copied, so a
        // repeat is listed with them.
        if (f.errores.isEmpty()) {
            if (vistas.contains(clave))
                f.error("repite la fila " + QString::number(vistas.value(clave) + 1));
            else
                vistas.insert(clave, n);
        }
        for (const QString& e : f.errores) r.errores << fila(n) + e + ".";
    }
    // Faulty rows are added to the lists too, so both are empty only when all the rows under the
    // titles were blank.
    if (horas.isEmpty() && prestamos.isEmpty() && r.errores.isEmpty())
        r.errores << QStringLiteral("El archivo no tiene filas para importar.");
    if (!r.errores.isEmpty()) return r;

    // One transaction covers the whole sheet, and the commit comes after the last row is written.
    db::Transaction t(c);
    r.reemplazadas = h == HojaNomina::Horas ? escribirHoras(c, horas) : escribirPrestamos(c, prestamos);
    t.commit();
    // Reached only without faults, so the list's size is the number of rows written; blank rows
    // are not in it.
    r.filas = static_cast<int>(h == HojaNomina::Horas ? horas.size() : prestamos.size());
    return r;
}

QString TextoImportacionNomina(HojaNomina h, const ResultadoImportacionNomina& r)
{
    if (!r.errores.isEmpty()) {
        // Limits the length of the message: with 23 faults, the first 20 are shown, followed by
        // "... y 3 más.".
        constexpr int kMostrados = 20;
        QStringList l{"El archivo tiene errores; no se importó nada:"};
        l << r.errores.mid(0, kMostrados);
        if (r.errores.size() > kMostrados)
            l << "... y " + QString::number(r.errores.size() - kMostrados) + " más.";
        return l.join('\n');
    }
    // Noun and participle follow the count: "1 fila de horas trabajadas importada", "3 filas de
    // horas trabajadas importadas".
    QString t = QString::number(r.filas) + (r.filas == 1 ? " fila" : " filas") + " de " +
                NombreHojaNomina(h) + " importada" + (r.filas == 1 ? "" : "s");
    if (r.reemplazadas > 0)
        t += " (" + QString::number(r.reemplazadas) + " ya existía" +
             (r.reemplazadas == 1 ? "" : "n") + " y se reemplazó" +
             (r.reemplazadas == 1 ? "" : "ron") + ")";
    return t + ".";
}
