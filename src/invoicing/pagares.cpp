/*
 * Fills the legal papers of a financed invoice from database rows and saves them as RTF copies
 * under the base folder. Both note entry points go through llenarPagare, which checks the names,
 * gathers the values, picks the template by whether a guarantor was found, and writes; the
 * contract follows the same path with its own value list and one fixed template. The invoice is
 * looked up in the working company and location held in the globals, so those must be set
 * beforehand. Values are complete before the output is written, so a refusal while checking or
 * reading leaves no new copy.
 */
#include "invoicing/pagares.h"

#include <QDir>
#include <QFile>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/textos.h"
#include "customers/cartas_reglas.h"
#include "customers/solicitudes_reglas.h"
#include "invoicing/impresionfactura.h"
#include "platform/db/query.h"
#include "platform/report/format.h"

namespace {

// An invalid date, such as a null column, gives empty text here and in dia, mes and anio, so its
// placeholder is filled with nothing.
QString fecha(const QDate& d)
{
    return d.isValid() ? d.toString("dd/MM/yyyy") : QString();
}

QString dia(const QDate& d)
{
    return d.isValid() ? d.toString("dd") : QString();
}

// The validity test comes first because an invalid QDate has month 0, which names no month.
QString mes(const QDate& d)
{
    return d.isValid() ? ObtenerNombreMes(d.month()) : QString();
}

QString anio(const QDate& d)
{
    return d.isValid() ? d.toString("yyyy") : QString();
}

QString enLetras(double monto)
{
    return ConvertirMontoALetras(monto, true);
}

// The file names carry the type and the document's name: neither may lead out of the folders.
void exigirNombreSeguro(const QString& parte)
{
    // A colon is refused too because on Windows it can introduce a drive. The test for two dots is
    // plain containment, so a harmless name such as "a..b" is also refused.
    if (parte.contains('/') || parte.contains('\\') || parte.contains(':') || parte.contains(".."))
        throw Rechazo(kPlantillaFueraDeCarpeta);
}

// Runs before any query. The type is checked as a name as well because it becomes part of the
// copy's file name; the number needs only to be positive, since its digits cannot form a path.
void exigirFactura(const QString& tdo, qint64 fac)
{
    if (tdo.trimmed().isEmpty()) throw Rechazo(kImpresionSinTipo);
    if (fac <= 0) throw Rechazo(kImpresionSinNumero);
    exigirNombreSeguro(tdo.trimmed());
}

db::Row leerVista(db::Connection& c, const QString& tdo, qint64 fac)
{
    db::Query q(c);
    q.sql("select * from viewfacturas where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and fac_codigo = :fac")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo.trimmed())
        .bind("fac", fac)
        .open();
    // Throwing here lets the callers read columns from the returned row without testing it for
    // empty.
    if (q.isEmpty()) throw Rechazo(kImpresionNoEncontrada);
    return q.row();
}

// The note is dated with the credit application's entry date while the application's own note
// template is installed; an application that does not exist leaves the invoice date.
QDate fechaDocumento(db::Connection& c, const db::Row& v, const QString& carpetaBase)
{
    const QString solicitud = v.str("numero_solicitud_credito").trimmed();
    // Both conditions must hold: the invoice names an application and the template file is present
    // in this base folder. The same invoice can therefore carry a different date on two
    // installations.
    if (!solicitud.isEmpty() && QFile::exists(QDir(carpetaBase).filePath(kPlantillaPagareSolicitud))) {
        db::Query q(c);
        q.sql("select clt_fecha_ingreso from solicitud_credito")
            .sql(" where cia_codigo = :cia and clt_codigo = :num")
            .bind("cia", gs_cia_codigo)
            .bind("num", solicitud)
            .open();
        // A missing application and one with no valid entry date are treated alike: both fall
        // through to the invoice date.
        if (!q.isEmpty() && q.row().date("clt_fecha_ingreso").isValid())
            return q.row().date("clt_fecha_ingreso");
    }
    return v.date("fac_fecha");
}

// Adds up the balances of all the invoice's receivable rows, one per cxc_item. The aggregate
// returns a row even when nothing matches, and coalesce turns its null into 0.
double balanceCxc(db::Connection& c, const QString& tdo, qint64 fac)
{
    db::Query q(c);
    q.sql("select coalesce(sum(cxc_balance), 0) as balance from transacciones_cxc")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxc_codigo = :fac")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo.trimmed())
        .bind("fac", fac)
        .open();
    return q.dbl("balance");
}

// "2  NEVERA " per line, each on its own paragraph.
QString articulos(db::Connection& c, const QString& tdo, qint64 fac)
{
    db::Query q(c);
    q.sql("select dfa_cantidad, art_descripcion from vwfacturas_detalle")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and fac_codigo = :fac order by dfa_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo.trimmed())
        .bind("fac", fac)
        .open();
    QString texto;
    // Format 'g' with 15 digits drops trailing zeros: 2.0 prints as "2" and 2.5 as "2.5".
    for (const db::Row& r : q.rows())
        texto += QString::number(r.dbl("dfa_cantidad"), 'g', 15) + "  " + r.str("art_descripcion") +
                 " \n";
    return texto;
}

// Joins both relative paths to the base folder, fills the template in memory and returns the full
// path of the copy. Callers must have checked the type and document name, since no check is made
// here.
QString escribir(const QString& carpetaBase, const ArchivosPagare& a,
                 const office::ValoresPlantilla& valores)
{
    const QDir base(carpetaBase);
    const QByteArray plantilla = LeerPlantillaDocumento(base.filePath(a.plantilla));
    const QString ruta = base.filePath(a.copia);
    GuardarDocumentoRtf(ruta, office::llenarPlantillaRtf(plantilla, valores, true));
    return ruta;
}

// The template and the values come from one reading of the guarantor, so the guarantor's clauses
// and data always agree. An empty document name passes the check and selects the notarial note.
QString llenarPagare(db::Connection& c, const QString& tdo, qint64 fac, const QString& documento,
                     bool comun, const QString& carpetaBase)
{
    exigirFactura(tdo, fac);
    exigirNombreSeguro(documento);
    const DatosPagare d = ValoresPagareFactura(c, tdo, fac, comun, carpetaBase);
    return escribir(carpetaBase, ArchivosDocumentoFactura(documento, d.conGarante, tdo.trimmed(), fac),
                    d.valores);
}

}  // namespace

// For type "FA" and number 12, an empty name gives "pagare notarialFA-12.rtf", with no space
// before the type, while "venta condicional" gives "venta condicional FA-12.rtf". The copy's name
// does not tell whether there is a guarantor, so a refill replaces the earlier copy even if that
// has changed.
ArchivosPagare ArchivosDocumentoFactura(const QString& documento, bool conGarante,
                                        const QString& tdo, qint64 fac)
{
    const QString sufijo = tdo.trimmed() + "-" + QString::number(fac) + ".rtf";
    if (documento.trimmed().isEmpty())
        return {conGarante ? "files/pagare notarial con garante.rtf" : "files/pagare notarial.rtf",
                "documentos/pagare notarial" + sufijo};
    const QString d = documento.trimmed();
    return {"files/" + d + (conGarante ? " con garante.rtf" : ".rtf"), "documentos/" + d + " " + sufijo};
}

// Builds the list in pieces so that the entries for comun keep their place in the order. Most keys
// end in a space, which keeps "@monto " from being the beginning of "@montoenletras ".
DatosPagare ValoresPagareFactura(db::Connection& c, const QString& tdo, qint64 fac, bool comun,
                                 const QString& carpetaBase)
{
    const db::Row v = leerVista(c, tdo, fac);
    const QDate f = fechaDocumento(c, v, carpetaBase);
    const db::Row g = LeerFiadorCliente(c, v.str("clt_codigo"), true);
    // Without a guarantor every codeudor placeholder gets empty text.
    auto garante = [&g](const char* col) { return g.isEmpty() ? QString() : g.str(col); };

    QString inicial, completivo;
    const db::Row plan = LeerPlanFactura(c, gs_cia_codigo, gs_loc_codigo, tdo, fac);
    if (!plan.isEmpty()) {
        // The two down payments are stated as one: 1,000 and 500 read as a single payment of
        // 1,500. When the sum is zero the whole phrase stays empty, not just the amount.
        const double monto = plan.dbl("fac_anticipo") + plan.dbl("fac_inicial");
        if (monto > 0)
            inicial = "un pago inicial de " + enLetras(monto) + " (RD$" + FormatearNumero(monto, report::kMascaraMonto) + ")";
        // The closing " y " joins this phrase to the text that follows it in the template, so it
        // must vanish together with the phrase.
        if (plan.dbl("fac_completivo_inicial") > 0)
            completivo = "un pago por valor de " + FormatearNumero(plan.dbl("fac_completivo_inicial"), report::kMascaraMonto) +
                         " en fecha " + fecha(plan.date("fac_vence_completivo")) + " y ";
    }
    const double balance = balanceCxc(c, tdo, fac);

    // Only "m" selects the masculine forms; any other value, blank included, selects the feminine.
    // Likewise only a civil state beginning with "s" reads as single.
    const bool hombre = v.str("clt_sexo").trimmed().toLower() == "m";
    const bool soltero = v.str("clt_estado_civil").trimmed().toLower().startsWith('s');
    const QString estadoCivil = soltero ? (hombre ? "soltero" : "soltera") : (hombre ? "casado" : "casada");
    const QString cedula = v.str("clt_cedula");
    const QString cedulaT = cedula.trimmed();
    // The first character decides the wording: a leading digit makes it a cédula, while a letter
    // or an empty value makes it a passport.
    const bool esCedula = !cedulaT.isEmpty() && cedulaT.at(0) >= '0' && cedulaT.at(0) <= '9';
    const QDate pcuota = v.date("fac_vence_pcuota");
    const QDate vence = v.date("fac_fecha_vence");

    DatosPagare d;
    d.conGarante = !g.isEmpty();
    office::ValoresPlantilla& x = d.valores;
    x = {
        {"@codeudor ", garante("fcl_nombre")},
        {"@cedulacodeudor ", garante("fcl_cedula")},
        {"@telefonocodeudor ", garante("fcl_telefono")},
        {"@direccioncodeudor ", garante("fcl_direccion")},
        {"@telefonocliente ", v.str("clt_telefono")},
        {"@identificacion ", cedula},
        {"@estadocivil ", estadoCivil},
        {"@estadocivilcodeudor ", garante("fcl_estado_civil")},
        {"@prefijo", hombre ? "EL SR." : "LA SRA."},
    };
    if (comun) {
        x.append(qMakePair(QStringLiteral("@division "), v.str("div_descripcion")));
        x.append(qMakePair(QStringLiteral("@rnclocalidad "), v.str("loc_rnc")));
    }
    // The day in words is guarded separately because QDate::day() gives 0 for an invalid date.
    x += office::ValoresPlantilla{
        {"@numerofactura ", v.str("fac_codigo")},
        {"@fechafactura ", fecha(f)},
        {"@diafacturaenletras ", f.isValid() ? ConvertirDiasALetras(f.day()) : QString()},
        {"@diafactura ", dia(f)},
        {"@mesfactura ", mes(f)},
        {"@mesfacturaenletras ", mes(f)},
        {QStringLiteral("@añofactura "), anio(f)},
        {"@cliente ", v.str("nombre_completo")},
        {"@cedulacliente ",
         (esCedula ? QStringLiteral("cédula de identidad y electoral No. ") : QStringLiteral("Pasaporte No. ")) +
             cedula},
        {"@direccioncliente ", v.str("clt_direccion")},
        {"@nacionalidad ", v.str("pai_gentilicio")},
        {"@cuotas ", QString::number(v.integer("fac_cuotas"))},
    };
    // A count of instalments, not money, so it bypasses enLetras and passes false where amounts
    // pass true.
    if (comun)
        x.append(qMakePair(QStringLiteral("@cuotasenletras "),
                           ConvertirMontoALetras(static_cast<double>(v.integer("fac_cuotas")), false)));
    // The paid amount is derived, not read: a net of 10,000 with a balance of 4,000 gives 6,000.
    // The balance was read once above, so both figures on the paper add up to the net.
    x += office::ValoresPlantilla{
        {"@venceprimeracuota ", fecha(pcuota)},
        {"@diaprimeracuota ", dia(pcuota)},
        {"@mesletraprimeracuota ", mes(pcuota)},
        {QStringLiteral("@añoprimeracuota "), anio(pcuota)},
        {QStringLiteral("@añovencefactura "), anio(vence)},
        {"@diavencefactura ", dia(vence)},
        {"@mesletravencefactura ", mes(vence)},
        {"@restanteenletras ", enLetras(v.dbl("fac_restante"))},
        {"@restante ", FormatearNumero(v.dbl("fac_restante"), report::kMascaraMonto)},
        {"@montoenletras ", enLetras(v.dbl("fac_neto"))},
        {"@monto ", FormatearNumero(v.dbl("fac_neto"), report::kMascaraMonto)},
        {"@montocuotasenletras ", enLetras(v.dbl("fac_monto_cuotas"))},
        {"@montocuotas ", FormatearNumero(v.dbl("fac_monto_cuotas"), report::kMascaraMonto)},
        {"@descripcioninicial ", inicial},
        {"@descripcioncompletivoinicial ", completivo},
        {"@fechavence ", fecha(vence)},
        {"@codigoclt ", v.str("clt_codigo")},
        {"@articulos ", articulos(c, tdo, fac)},
        {"@balance ", FormatearNumero(balance, report::kMascaraMonto)},
        {"@montopagado ", FormatearNumero(v.dbl("fac_neto") - balance, report::kMascaraMonto)},
    };
    return d;
}

// Unlike the note, this uses the invoice's own date whatever the credit application says, and
// prints the initial payment even when it is zero. Its keys have no trailing space, so none may be
// the beginning of another; check this before adding one.
office::ValoresPlantilla ValoresContratoFinanciamiento(db::Connection& c, const QString& tdo, qint64 fac)
{
    const db::Row v = leerVista(c, tdo, fac);
    // Any guarantor of the customer, with or without a cédula.
    const db::Row g = LeerFiadorCliente(c, v.str("clt_codigo"), false);
    auto garante = [&g](const char* col) { return g.isEmpty() ? QString() : g.str(col); };
    return {
        {"@nombrecompania", v.str("cia_descripcion")},
        {"@nombrelocalidad", v.str("loc_descripcion")},
        {"@direccionlocalidad", v.str("loc_direccion")},
        {"@telefonolocalidad", v.str("loc_telefono")},
        {"@rnclocalidad", v.str("loc_rnc")},
        {"@numerofactura", v.str("fac_codigo")},
        {"@fechafactura", fecha(v.date("fac_fecha"))},
        {"@fechavence", fecha(v.date("fac_fecha_vence"))},
        {"@nombrecliente", v.str("nombre_completo")},
        {"@codigocliente", v.str("clt_codigo")},
        {"@cedulacliente", v.str("clt_cedula")},
        {"@direccioncliente", v.str("clt_direccion")},
        {"@telefonocliente", v.str("clt_telefono")},
        {"@nombrecodeudor", garante("fcl_nombre")},
        {"@cedulacodeudor", garante("fcl_cedula")},
        {"@direccioncodeudor", garante("fcl_direccion")},
        {"@telefonocodeudor", garante("fcl_telefono")},
        {"@cuotas", QString::number(v.integer("fac_cuotas"))},
        {"@montocuota", FormatearNumero(v.dbl("fac_monto_cuotas"), report::kMascaraMonto)},
        {"@montorestante", FormatearNumero(v.dbl("fac_restante"), report::kMascaraMonto)},
        {"@montoinicial", FormatearNumero(v.dbl("fac_inicial") + v.dbl("fac_anticipo"), report::kMascaraMonto)},
    };
}

// Differs from GenerarPagareNotarial only in passing false for comun, which leaves out the
// division, location RNC and instalments in words.
QString ImprimirPagare(db::Connection& c, const QString& tdo, qint64 fac, const QString& documento,
                       const QString& carpetaBase)
{
    return llenarPagare(c, tdo, fac, documento, false, carpetaBase);
}

QString GenerarPagareNotarial(db::Connection& c, const QString& tdo, qint64 fac,
                              const QString& documento, const QString& carpetaBase)
{
    return llenarPagare(c, tdo, fac, documento, true, carpetaBase);
}

// Checks the type before building the file name from it. The template does not depend on the
// guarantor, whose fields are simply blank when there is none.
QString GenerarContratoFinanciamiento(db::Connection& c, const QString& tdo, qint64 fac,
                                      const QString& carpetaBase)
{
    exigirFactura(tdo, fac);
    const office::ValoresPlantilla valores = ValoresContratoFinanciamiento(c, tdo, fac);
    return escribir(carpetaBase,
                    {"files/contrato de financiamiento.rtf",
                     "documentos/contrato de financiamiento " + tdo.trimmed() + "-" +
                         QString::number(fac) + ".rtf"},
                    valores);
}
