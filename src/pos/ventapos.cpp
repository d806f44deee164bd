/*
 * Carries out the rules of a point of sale invoice apart from its screen: reading the header data,
 * turning typed or scanned text into a priced line, and recalculating the whole sale.
 * EntradaArticulo resolves the text to an article, settles price, quantity and discount, checks
 * stock and cost, and returns one calculated line; RecalcularPvta later goes over all the lines
 * together and totals them. Both rely on CalcularLineaPvta for the amounts, and the totals read
 * the amounts stored in each line, so lines must be calculated before they are summed. The
 * functions keep no state of their own: they work on their arguments, the connection and the
 * global company, location and inventory type codes. A broken rule is thrown as RechazoPvta, with
 * the field concerned and the message.
 */
#include "pos/ventapos.h"

#include <QFile>
#include <QScopeGuard>
#include <QTextStream>
#include <cmath>

#include "core/context/globals.h"
#include "core/cuadrecontable.h"
#include "core/itbis.h"
#include "core/movimientoscaja.h"
#include "inventory/articulos_reglas.h"
#include "inventory/precios_reglas.h"
#include "invoicing/estadofactura.h"
#include "invoicing/financiamiento.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/posteofactura.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "pos/tarjetapvta.h"
#include "pos/ventapos_comun.h"

namespace pvta {

namespace {

// Lines of a text file; false when it does not exist.
bool lineasArchivo(const QString& ruta, QStringList& lineas)
{
    // Lines are appended to whatever the list already holds, so a caller that reuses a list has to
    // clear it first.
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    QTextStream t(&f);
    while (!t.atEnd()) lineas << t.readLine();
    return true;
}

// Writes v only when the whole trimmed text is an integer; on failure the caller's default stays
// as it was.
bool entero(const QString& s, int& v)
{
    bool ok = false;
    const int n = s.trimmed().toInt(&ok);
    if (ok) v = n;
    return ok;
}

// Stock and the three costs of one article in one warehouse. The query is handed to primeraFila
// unopened, and an empty row means the article has no record in that warehouse.
db::Row existenciaAlmacen(db::Connection& c, const QString& alm, const QString& art)
{
    db::Query q(c);
    q.sql("select ara_existencia, ara_costo_promedio, ara_ultimo_costo, ara_costo_estandar")
        .sql("  from articulos_almacen")
        .sql(" where cia_codigo = :cia and alm_codigo = :alm and tpi_codigo = :tpi")
        .sql("   and art_codigo = :art")
        .bind("cia", gs_cia_codigo)
        .bind("alm", alm)
        .bind("tpi", gs_tpi_codigo)
        .bind("art", art);
    return primeraFila(q);
}

// P picks the average cost, U the last one and E the standard one, in either case and with spaces
// ignored. An unknown or blank method gives 0, unlike RecalcularPvta, which falls back to the
// standard cost.
double costoSegun(const db::Row& ara, const QString& metodo)
{
    const QString m = metodo.trimmed().toUpper();
    if (m == "P") return ara.dbl("ara_costo_promedio");
    if (m == "U") return ara.dbl("ara_ultimo_costo");
    if (m == "E") return ara.dbl("ara_costo_estandar");
    return 0;
}

// One part of an assembly: its article code, how many go into one unit, and whether its stock is
// controlled. EntradaArticulo also uses it to treat an ordinary article as a single part of
// itself.
struct Componente {
    QString art;
    double cantidad = 1;
    bool controla = true;
};

// Reads one level only: a component that is itself an assembly is not broken down further. The
// left join keeps a component whose article record is absent, so it still appears in the list. An
// empty list means no components are defined.
QList<Componente> componentes(db::Connection& c, const QString& art)
{
    db::Query q(c);
    q.sql("select e.art_codigo_componente, e.art_cantidad, a.art_controla_existencia")
        .sql("  from articulos_ensamblados e")
        .sql("  left join articulos a on a.cia_codigo = e.cia_codigo")
        .sql("   and a.tpi_codigo = e.tpi_codigo and a.art_codigo = e.art_codigo_componente")
        .sql(" where e.cia_codigo = :cia and e.tpi_codigo = :tpi and e.art_codigo = :art")
        .bind("cia", gs_cia_codigo)
        .bind("tpi", gs_tpi_codigo)
        .bind("art", art)
        .open();
    QList<Componente> out;
    for (const db::Row& r : q.rows())
        out << Componente{r.str("art_codigo_componente").trimmed(), r.dbl("art_cantidad"),
                          si(r.str("art_controla_existencia"))};
    return out;
}

}  // namespace

// ---------------------------------------------------------------- local files

ArchivosPvta LeerArchivosPvta(const QString& carpeta)
{
    // Both files are optional, and a missing one leaves the defaults of ArchivosPvta. A line that
    // is not an integer ends the reading at once: values already taken stay, and the files after
    // it are not opened.
    ArchivosPvta a;
    const QString base = carpeta.endsWith('/') ? carpeta : carpeta + '/';
    QStringList lineas;
    if (lineasArchivo(base + "articulopesado.txt", lineas)) {
        // The order of this array is the order of the lines in the file: code length, quantity
        // length, start position. A file with fewer than three lines leaves the remaining fields
        // at their defaults.
        int* destinos[] = {&a.pesado.longitudCodigo, &a.pesado.longitudCantidad,
                           &a.pesado.posicion};
        for (int i = 0; i < 3 && i < lineas.size(); ++i)
            if (!entero(lineas.at(i), *destinos[i])) return a;
    }
    // Needed because lineasArchivo appends; without it the first line would still be the one from
    // the previous file.
    lineas.clear();
    if (lineasArchivo(base + "espaciosizquierda.txt", lineas) && !lineas.isEmpty()) {
        int n = 0;
        if (!entero(lineas.first(), n)) return a;
        // A count of zero or less keeps the default margin.
        if (n >= 1) a.espaciosIzquierda = QString(n, ' ');
    }
    return a;
}

// Splits a scale label into article key and quantity. With start position 3, code length 5 and
// quantity length 2, 9912345025067 has the body 1234502506: the key is 12345, the whole part 02
// and the hundredths 50, giving 2.5. Returns nothing when the text does not start with 99, when
// the layout is not set, or when the body is shorter than the key.
std::optional<CodigoPesado> PartirCodigoPesado(const QString& codigo, const LayoutPesado& l)
{
    const QString t = codigo.trimmed();
    if (!t.startsWith("99") || l.posicion < 1 || l.longitudCodigo < 1) return std::nullopt;
    // The body runs from the start position up to the check digit, which is never read.
    const QString cuerpo = t.mid(l.posicion - 1, t.size() - l.posicion);
    if (cuerpo.size() < l.longitudCodigo) return std::nullopt;
    CodigoPesado r;
    r.clave = cuerpo.left(l.longitudCodigo);
    // toInt gives 0 for an empty or non-numeric piece, so a label without quantity digits yields
    // quantity 0 instead of failing.
    const int enteros = cuerpo.mid(l.longitudCodigo, l.longitudCantidad).toInt();
    const int centesimas = cuerpo.mid(l.longitudCodigo + l.longitudCantidad, 2).toInt();
    r.cantidad = enteros + num::redondear(centesimas / 100.0, 2);
    return r;
}

std::optional<CodigoPesado> FacturarPeso(db::Connection& c, const QString& codigo,
                                         const LayoutPesado& l)
{
    // An empty result means "not a weighed label", not an error: EntradaArticulo then goes on with
    // the code exactly as typed.
    std::optional<CodigoPesado> p = PartirCodigoPesado(codigo, l);
    if (!p) return std::nullopt;
    db::Query q(c);
    q.sql("select art_codigo from articulos")
        .sql(" where cia_codigo = :cia and tpi_codigo = :tpi and art_codigo_barra = :b")
        .bind("cia", gs_cia_codigo)
        .bind("tpi", gs_tpi_codigo)
        .bind("b", p->clave)
        .open();
    // The key printed on the label may be a barcode or the article code itself; the barcode is
    // tried first, and the key is used as a code only when no barcode matches.
    const QString art = q.isEmpty() ? p->clave : q.str("art_codigo").trimmed();
    const db::Row a = LeerArticulo(c, art);
    // Starting with 99 is not enough: an ordinary code may do so too, and the article must also be
    // marked as sold by weight.
    if (a.isEmpty() || !si(a.str("art_facturar_peso"))) return std::nullopt;
    p->clave = a.str("art_codigo").trimmed();
    // With quantity 0, EntradaArticulo ignores the label's amount and works with the quantity
    // typed.
    if (a.dbl("art_factor_dimension") == -1) p->cantidad = 0;
    return p;
}

// ---------------------------------------------------------------- lines and totals

itbis::Importe LineaPvta::importe() const
{
    // Packs the amounts already stored in the line without recalculating them, so after a change
    // of price, quantity or discount CalcularLineaPvta has to run first.
    return itbis::ImporteDe(bruto, descuento, subtotal, impuesto, neto);
}

// Translates the sale's conditions into those of the shared tax calculation and copies the result
// back over the line. The inputs, which are quantity, price, discount percentage and tax rate, are
// left untouched, so it can be repeated without the amounts drifting.
void CalcularLineaPvta(LineaPvta& l, const CondicionesPvta& k)
{
    itbis::Condiciones cond;
    cond.tasa = l.porcientoItbis;
    cond.clientePaga = si(k.cltPagaItbis);
    cond.localidadNcf = k.locIndNcf;
    // Only the exact suffix 14 turns this off; a blank suffix counts as a document with NCF.
    cond.documentoNcf = k.sufijoNcf != "14";
    cond.preciosIncluyen = k.transparentarItbis;
    cond.precioSiempreIncluye = true;
    const itbis::Linea r =
        itbis::CalcularLinea(cond, si(l.indImpuesto), l.cantidad, l.precio, l.pdescuento);
    l.precioSinItbis = r.precioNeto;
    l.bruto = r.bruto;
    l.descuento = r.descuento;
    l.subtotal = r.subtotal;
    l.impuesto = r.impuesto;
    l.neto = r.neto;
}

// filas counts every row, blank ones included, while lineas counts just those that hold an
// article. Cost is stored per unit, so 3 units at cost 20 add 60.
TotalesPvta SumarTotalesPvta(const QList<LineaPvta>& filas)
{
    TotalesPvta t;
    t.filas = static_cast<int>(filas.size());
    itbis::SumaLineas suma;
    for (const LineaPvta& l : filas) {
        if (!l.vacia()) ++t.lineas;
        suma.agregar(l.importe());
        t.costo += l.cantidad * l.costo;
    }
    suma.asignar(t);
    return t;
}

// Adds up every line of the same article, ignoring case and outer spaces, so AB1 and ab1 count
// together. The stock checks depend on this: two lines that each fit the stock may exceed it
// between them.
double CantidadArticulo(const QList<LineaPvta>& filas, const QString& art_codigo)
{
    double n = 0;
    for (const LineaPvta& l : filas)
        if (l.art_codigo.trimmed().compare(art_codigo.trimmed(), Qt::CaseInsensitive) == 0)
            n += l.cantidad;
    return n;
}

RecalculoPvta RecalcularPvta(db::Connection& c, QList<LineaPvta>& filas, const CondicionesPvta& k,
                             double descuentoGlobal, bool controlarExistencia,
                             const QString& alm_codigo, const QString& costoUtilizado)
{
    // Works in two passes: the first sets costs and looks for shortages, the second applies the
    // discount and calculates amounts. Shortages and failed unit conversions are collected in the
    // result instead of thrown, so the whole sale is examined and the caller can report them
    // together.
    RecalculoPvta r;
    for (int fila = 0; fila < filas.size(); ++fila) {
        LineaPvta& l = filas[fila];
        // Without stock control the line keeps the cost and unit it already had; its amounts are
        // still recalculated in the second pass.
        if (l.vacia() || !controlarExistencia) continue;
        const db::Row art = LeerArticulo(c, l.art_codigo.trimmed());
        if (art.isEmpty()) continue;
        if (si(art.str("art_ind_ensamblado"))) {
            l.costo = 0;
            for (const Componente& m : componentes(c, l.art_codigo.trimmed())) {
                if (!m.controla) continue;
                // Demand of the component: this assembly's units plus the component sold alone.
                double demanda = 0;
                for (const LineaPvta& o : filas)
                    if (o.art_codigo.trimmed().compare(l.art_codigo.trimmed(),
                                                       Qt::CaseInsensitive) == 0)
                        demanda += o.cantidad;
                const db::Row ara = existenciaAlmacen(c, alm_codigo, m.art);
                // With 2 of a component per assembly and 3 assemblies sold, stock below 6 marks it
                // as short. A component is listed once, however many lines ask for it.
                if (ara.dbl("ara_existencia") < m.cantidad * demanda && !r.sinExistencia.contains(m.art))
                    r.sinExistencia << m.art;
                // An assembly's cost is the sum of its controlled components at average cost;
                // costoUtilizado applies only to ordinary articles in this function.
                l.costo += ara.dbl("ara_costo_promedio") * m.cantidad;
            }
        } else if (si(art.str("art_controla_existencia"))) {
            const db::Row ara = existenciaAlmacen(c, alm_codigo, l.art_codigo.trimmed());
            const QString m = costoUtilizado.trimmed().toUpper();
            // Anything other than U or P, a blank included, means the standard cost.
            l.costo = m == "U" ? ara.dbl("ara_ultimo_costo")
                      : m == "P" ? ara.dbl("ara_costo_promedio")
                                 : ara.dbl("ara_costo_estandar");
            // Compares the total over all lines: two lines of 3 against a stock of 5 are reported,
            // though neither would be alone. Selling exactly what is in stock is accepted.
            if (CantidadArticulo(filas, l.art_codigo) > ara.dbl("ara_existencia") &&
                !r.sinExistencia.contains(l.art_codigo.trimmed()))
                r.sinExistencia << l.art_codigo.trimmed();
        } else {
            l.costo = 0;
        }
        // A line sold in another unit costs as many base units as that unit holds.
        const QString unidad = l.unm_codigo.trimmed();
        const QString base = art.str("unm_codigo").trimmed();
        double factor = 1;
        if (!unidad.isEmpty() && unidad.compare(base, Qt::CaseInsensitive) != 0) {
            // If the base unit costs 10 and the unit sold holds 12 of them, the factor is 12 and
            // the line's cost per unit becomes 120. A blank unit, or one equal to the base, keeps
            // factor 1 and needs no lookup.
            factor = FactorConversion(c, unidad, base);
            if (factor == 0) {
                // No conversion exists between the two units: the unit is cleared, the row index
                // is noted for the caller, and the zero factor leaves the line with cost 0.
                l.unm_codigo.clear();
                r.sinConversion << fila;
            }
        }
        l.costo *= factor;
    }
    for (LineaPvta& l : filas) {
        // A global discount replaces the line's own percentage, but only on lines that accept
        // discounts. A global discount of 0 leaves each line's percentage alone instead of
        // clearing it.
        if (descuentoGlobal > 0 && si(l.aplicaDescuento)) l.pdescuento = descuentoGlobal;
        CalcularLineaPvta(l, k);
    }
    // Has to follow the second pass, since the totals add the amounts that pass has just stored.
    r.totales = SumarTotalesPvta(filas);
    return r;
}

// ---------------------------------------------------------------- approvals

bool TeclaLineaPvta(db::Connection& c, int col, const QString& art_codigo,
                    const QString& usrModificaPrecio, AprobacionPrecioPvta& a,
                    const PedirSupervisorPvta& pedir)
{
    // The result says whether the key may go into the cell. Columns 8 and 9 never accept typing,
    // and of the rest only column 3 is subject to the price rules below.
    if (col == 8 || col == 9) return false;
    if (col != 3) return true;
    const db::Row art = blanco(art_codigo) ? db::Row() : LeerArticulo(c, art_codigo.trimmed());
    // The two flags move through three states. The first key only arms the request, the next one
    // settles it, and from then on edicionIniciada stays true with pedirSupervisor false, so later
    // keys ask nothing.
    if (!a.pedirSupervisor && !a.edicionIniciada) {
        a.pedirSupervisor = a.edicionIniciada = true;
    } else if (a.pedirSupervisor) {
        // No supervisor is needed when the user holds the right, when the line has no known
        // article, or when the article is generic and its price has to be typed anyway.
        if (usrModificaPrecio.trimmed().toUpper() != "S" && !art.isEmpty() &&
            !si(art.str("art_ind_generico"))) {
            // A missing callback gives an empty row and so counts as a refusal. The throw leaves
            // pedirSupervisor set, so the next key asks again.
            const db::Row s = pedir ? pedir() : db::Row();
            if (s.isEmpty() || !si(s.str("usr_modifica_precio")))
                throw RechazoPvta("sgDetalle", kSinDerechoPrecio);
        }
        a.pedirSupervisor = false;
    }
    // Only an explicit N on the article blocks its price; a blank flag lets it be edited.
    return art.isEmpty() || art.str("art_modificar_precio").trimmed().toUpper() != "N";
}

// Tells a prompt that returned nobody, which changes nothing, from a supervisor who lacks the
// right, which is a refusal. The right tested is the same one that governs price changes.
DescuentoLineaPvta DesbloquearDescuentoPvta(bool clienteAplicaDescuento,
                                            const PedirSupervisorPvta& pedir)
{
    if (!clienteAplicaDescuento) return DescuentoLineaPvta::SinCambio;
    const db::Row s = pedir ? pedir() : db::Row();
    if (s.isEmpty()) return DescuentoLineaPvta::SinCambio;
    return si(s.str("usr_modifica_precio")) ? DescuentoLineaPvta::Abierto
                                            : DescuentoLineaPvta::Rehusado;
}

// ---------------------------------------------------------------- header

TipoPvta LeerTipoPvta(db::Connection& c, const QString& tdo_codigo, const QString& tdoDefault,
                      const QString& tdoValorFiscal)
{
    const QString t = tdo_codigo.trimmed().toUpper();
    const QString foco = QStringLiteral("editTdo_codigo");
    if (t.size() >= 5) throw RechazoPvta(foco, "Tipo de documento no valido.");
    // The restriction applies only when both the default type and the fiscal value type are
    // configured; then just those two are accepted. If either is blank, any type goes on to the
    // lookup.
    if (!blanco(tdoDefault) && t != tdoDefault.trimmed().toUpper() && !blanco(tdoValorFiscal) &&
        t != tdoValorFiscal.trimmed().toUpper())
        throw RechazoPvta(foco, "Usted no puede facturar con el tipo de documento seleccionado.");
    db::Query q(c);
    q.sql("select * from tipos_documentos where cia_codigo = :cia and tdo_codigo = :tdo")
        .bind("cia", gs_cia_codigo)
        .bind("tdo", t);
    const db::Row r = primeraFila(q);
    if (r.isEmpty()) throw RechazoPvta(foco, "Tipo de documento no encontrado.");
    TipoPvta p;
    p.descripcion = r.str("tdo_descripcion");
    p.indNcf = si(r.str("tdo_ind_ncf"));
    p.afectaExistencia = si(r.str("tdo_afecta_existencia"));
    p.cuadreCaja = si(r.str("tdo_ind_cuadre_caja"));
    p.afectaPagares = si(r.str("tdo_afecta_pagares"));
    p.afectaCxc = si(r.str("tdo_afecta_cxc"));
    p.modificarFecha = si(r.str("tdo_modificar_fecha"));
    p.presentarDesglose = si(r.str("tdo_presentar_desglose"));
    p.ncf_codigo = r.str("ncf_codigo").trimmed();
    p.autorizar = r.str("tdo_autorizar").trimmed().toUpper();
    // In query mode the sales rules are skipped, so the properties of a type that could not be
    // sold here can still be read.
    if (!gb_modo_consulta) {
        if (r.str("tdo_tipo").trimmed().toUpper() != "FT")
            throw RechazoPvta(foco, "Este documento debe ser tipo factura.!");
        // The point of sale sells only document types that issue NCF.
        if (!p.indNcf) throw RechazoPvta(foco, "STOP!!! Documento no válido");
    }
    return p;
}

// Accepts a customer code or a tax or identity number and returns the customer's data for the
// header. tipo may be null, which skips the credit rules.
ClientePvta LeerClientePvta(db::Connection& c, const QString& texto, const TipoPvta* tipo,
                            const QString& cltDefecto)
{
    const QString foco = QStringLiteral("editclt_codigo");
    const QString t = texto.trimmed();
    // Checked before any query: the default customer cannot be used with a type that posts to
    // receivables.
    if (tipo && tipo->afectaCxc && !blanco(cltDefecto) &&
        t.compare(cltDefecto.trimmed(), Qt::CaseInsensitive) == 0)
        throw RechazoPvta(foco, "No puede hacer una factura a credito con este cliente.");
    db::Query q(c);
    // The length decides how the text is read: up to 8 characters is a customer code, 9 or more is
    // searched as RNC or cedula. The same limit later picks the error message and whether the RNC
    // is added to the name.
    if (t.size() < 9) {
        q.sql("select * from clientes where cia_codigo = :cia and clt_codigo = :clt")
            .bind("cia", gs_cia_codigo)
            .bind("clt", t);
    } else {
        q.sql("select * from clientes where cia_codigo = :cia")
            .sql("   and (clt_rnc = :t or clt_cedula = :t)")
            .bind("cia", gs_cia_codigo)
            .bind("t", t);
    }
    const db::Row r = primeraFila(q);
    if (r.isEmpty())
        throw RechazoPvta(foco, t.size() < 9 ? QStringLiteral("Cliente no encontrado. Por favor verifique.")
                                             : QStringLiteral("Este cliente no existe."));
    ClientePvta p;
    p.clt_codigo = r.str("clt_codigo").trimmed();
    p.rnc = r.str("clt_rnc").trimmed();
    p.nombre = QString(r.str("clt_nombres").trimmed() + " " + r.str("clt_apellidos").trimmed()).trimmed();
    if (t.size() >= 9) p.nombre += "   RNC: " + p.rnc;
    p.cedula = r.str("clt_cedula").trimmed();
    p.aplicaDescuento = si(r.str("clt_aplica_descuento"));
    p.aplicaOferta = si(r.str("clt_aplica_oferta"));
    p.pagaItbis = r.str("clt_paga_itbis").trimmed().toUpper();
    p.telefono = r.str("clt_telefono");
    p.direccion = r.str("clt_direccion");
    p.descripcion = r.str("clt_descripcion");
    p.apodo = r.str("clt_apodo");
    p.pro_codigo = r.str("pro_codigo");
    p.sec_codigo = r.str("sec_codigo");
    p.comision = r.dbl("clt_comision");
    p.ven_codigo = r.str("ven_codigo").trimmed();
    p.ncf_codigo = r.str("ncf_codigo").trimmed();
    // A suspended credit stops only documents that post to receivables; the customer can still buy
    // on other types.
    if (tipo && tipo->afectaCxc && si(r.str("clt_cs_cheque_devuelto")))
        throw RechazoPvta(foco, "Este cliente tiene el credito suspendido. Pase por el depto de "
                                "Cuentas por cobrar.");
    // The customer's own NCF class comes first; the class of the customer type fills in only when
    // it is blank.
    if (p.ncf_codigo.isEmpty() && !blanco(r.str("tcl_codigo"))) {
        db::Query tc(c);
        tc.sql("select ncf_codigo from tipos_clientes where cia_codigo = :cia and tcl_codigo = :t")
            .bind("cia", gs_cia_codigo)
            .bind("t", r.str("tcl_codigo").trimmed());
        const db::Row f = primeraFila(tc);
        if (!f.isEmpty()) p.ncf_codigo = f.str("ncf_codigo").trimmed();
    }
    // Looks for documents of type FT marked C that still have a balance, in the current location
    // only. It uses the code read from the record, because the typed text may have been an RNC.
    db::Query a(c);
    a.sql("select count(*) as n")
        .sql("  from transacciones_cxc cxc, tipos_documentos tdo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.clt_codigo = :clt")
        .sql("   and cxc.cxc_balance > 0")
        .sql("   and tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql("   and tdo.tdo_tipo = 'FT' and tdo.tdo_debito_credito = 'C'")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("clt", p.clt_codigo);
    p.tieneAnticipos = primeraFila(a).integer("n") > 0;
    return p;
}

QString VerificarCajaPvta(db::Connection& c, const QString& caj_codigo, bool facturaEnPantalla,
                          QString* tdo_codigo)
{
    // Cleared before any check, so an empty cash desk code or a rejection does not leave the type
    // of a previous desk behind. The pointer may be null when the caller wants only the shift.
    if (tdo_codigo) tdo_codigo->clear();
    const QString caja = caj_codigo.trimmed();
    if (caja.isEmpty()) return {};
    const std::optional<Caja> k = LeerCaja(c, gs_cia_codigo, gs_loc_codigo, caja);
    if (!k) throw RechazoPvta("editcaj_codigo", "Caja no encontrada.");
    // A closed desk is accepted while an existing invoice is on screen, since that invoice may
    // belong to a shift already closed.
    if (!k->abierta() && !facturaEnPantalla)
        throw RechazoPvta("editcaj_codigo", "Esta caja no esta abierta: " + caja);
    if (tdo_codigo) *tdo_codigo = k->tdo_codigo.trimmed().toUpper();
    return k->caj_turno.trimmed();
}

// Returns the customer data typed for one cash invoice. Company, location, type and number
// together identify it, and no value means nothing was stored for that invoice.
std::optional<ContadoPvta> LeerContadoPvta(db::Connection& c, const QString& tdo_codigo,
                                           qint64 fac_codigo)
{
    db::Query q(c);
    q.sql("select clt_nombres, clt_telefono, clt_cedula, clt_direccion, clt_descripcion, clt_apodo")
        .sql("  from facturas_clientes_contado")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and fac_codigo = :fac")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed().toUpper())
        .bind("fac", fac_codigo);
    const db::Row r = primeraFila(q);
    if (r.isEmpty()) return std::nullopt;
    ContadoPvta k;
    k.nombre = r.str("clt_nombres").trimmed();
    k.telefono = r.str("clt_telefono").trimmed();
    k.cedula = r.str("clt_cedula").trimmed();
    k.direccion = r.str("clt_direccion").trimmed();
    k.descripcion = r.str("clt_descripcion").trimmed();
    k.apodo = r.str("clt_apodo").trimmed();
    return k;
}

void VerificarDesglosePvta(const QDate& fecha, double neto)
{
    if (!fecha.isValid()) throw RechazoPvta("editfac_fecha", "Debe especificar una fecha.!");
    // Rounding comes first, so a tiny remainder left by decimal arithmetic counts as zero and is
    // refused.
    if (num::redondearMonto(neto) <= 0)
        throw RechazoPvta({}, "No existe ningun monto a ser desglosado.!");
}

QString CreditoFiscalClase(db::Connection& c, const QString& ncf_codigo)
{
    db::Query q(c);
    q.sql("select ncf_ind_credito_fiscal from comprobantes_fiscales")
        .sql(" where cia_codigo = :cia and ncf_codigo = :ncf")
        .bind("cia", gs_cia_codigo)
        .bind("ncf", ncf_codigo.trimmed());
    const db::Row r = primeraFila(q);
    // An empty result covers both an unknown class and a class whose flag is blank.
    return r.isEmpty() ? QString() : r.str("ncf_ind_credito_fiscal").trimmed().toUpper();
}

// ---------------------------------------------------------------- article entry

db::Row BuscarArticuloPvta(db::Connection& c, const QString& texto)
{
    // Tries article code, then barcode, then serial number, and the first match wins; a text that
    // is one article's code and another's barcode therefore gives the former. An empty row means
    // nothing matched.
    const QString codigo = texto.trimmed();
    if (codigo.isEmpty()) return {};
    db::Row art = LeerArticulo(c, codigo);
    if (!art.isEmpty()) return art;
    db::Query b(c);
    b.sql("select art_codigo from articulos where cia_codigo = :cia and tpi_codigo = :tpi")
        .sql("   and art_codigo_barra = :t")
        .bind("cia", gs_cia_codigo)
        .bind("tpi", gs_tpi_codigo)
        .bind("t", codigo);
    db::Row f = primeraFila(b);
    if (f.isEmpty()) {
        db::Query s(c);
        s.sql("select art_codigo from articulo_serie where cia_codigo = :cia")
            .sql("   and tpi_codigo = :tpi and ser_codigo = :t")
            .bind("cia", gs_cia_codigo)
            .bind("tpi", gs_tpi_codigo)
            .bind("t", codigo);
        f = primeraFila(s);
    }
    // The barcode and serial searches return only a code, so the full article is read again and
    // callers get the same columns whichever way it was found.
    return f.isEmpty() ? db::Row() : LeerArticulo(c, f.str("art_codigo").trimmed());
}

PrecioConsultaPvta ConsultarPrecioPvta(db::Connection& c, const QString& texto, const QDate& fecha,
                                       double cantidad)
{
    const db::Row art = BuscarArticuloPvta(c, texto);
    if (art.isEmpty()) throw RechazoPvta("edipart_codigo", kCodigoNoEncontradoPvta);
    PrecioConsultaPvta p;
    p.art_codigo = art.str("art_codigo").trimmed();
    p.descripcion = art.str("art_descripcion");
    p.precio = art.dbl("art_precio");
    p.otroPrecio = art.dbl("art_otro_precio");
    // The article's own second price takes precedence, and no offer is looked up.
    if (p.otroPrecio > 0) return p;
    // Without a price of its own the other column shows what an offer would charge; the
    // customer's offer flag does not count here.
    const OfertaVenta o =
        BuscarOfertaArticulo(c, gs_cia_codigo, p.art_codigo, fecha, cantidad > 0 ? cantidad : 1);
    if (!o.hay) return p;
    if (o.precio > 0) {
        p.otroPrecio = o.precio;
    } else if (o.porciento > 0) {
        // At a price of 200 with a 10 percent offer, the discount is 20 and the price shown 180. A
        // fixed offer price is shown directly and leaves descuentoOferta unset.
        p.descuentoOferta = num::redondearMonto(p.precio * o.porciento / 100);
        p.otroPrecio = num::redondearMonto(p.precio - p.descuentoOferta);
    }
    return p;
}

// Builds one complete line or throws; it does not add it to the sale. The order matters: the price
// is settled before it is checked, and the amounts are calculated before they are compared with
// the cost. otras must leave out a line that is being edited, or its units would count twice
// against the stock.
LineaPvta EntradaArticulo(db::Connection& c, const EntradaPvta& e, const ContextoEntrada& k,
                          const QList<LineaPvta>& otras)
{
    const QString focoCodigo = QStringLiteral("editart_codigo");
    QString codigo = e.codigo.trimmed();
    if (codigo.isEmpty()) throw RechazoPvta(focoCodigo, {});
    double cantidadPeso = 0;
    if (const auto p = FacturarPeso(c, codigo, k.pesado)) {
        // From here on the label's key stands in for the typed text, and its quantity is kept
        // apart so it can override the typed one later.
        codigo = p->clave;
        cantidadPeso = p->cantidad;
    }

    const db::Row art = BuscarArticuloPvta(c, codigo);
    if (art.isEmpty()) throw RechazoPvta(focoCodigo, kCodigoNoEncontradoPvta);
    LineaPvta l;
    l.art_codigo = art.str("art_codigo").trimmed();
    const bool generico = si(art.str("art_ind_generico"));
    const bool dimension = art.dbl("art_factor_dimension") == -1;

    // Proposals: offer, then the customer's own price; none on a card sale.
    double precio = e.precio;
    double cantidad = e.cantidad;
    double descuentoLinea = e.pdescuento;
    if (k.descuentoGlobal > 0) descuentoLinea = k.descuentoGlobal;
    bool especial = false;
    if (!k.tarjeta) {
        if (k.aplicaOferta) {
            // The offer search depends on the quantity, so a missing one counts as 1.
            if (cantidad <= 0) cantidad = 1;
            const OfertaVenta o = BuscarOfertaArticulo(c, gs_cia_codigo, l.art_codigo, k.fecha,
                                                       cantidad);
            if (o.hay) {
                if (o.precio > 0) {
                    // A fixed offer price replaces any discount. A percentage offer works the
                    // other way: it sets the discount and leaves especial false, so the list price
                    // can still be restored below.
                    precio = o.precio;
                    especial = true;
                    descuentoLinea = 0;
                } else {
                    descuentoLinea = o.porciento > 0 ? o.porciento : 0;
                }
            }
        }
        db::Query pc(c);
        pc.sql("select art_precio_detalle from articulo_cliente")
            .sql(" where cia_codigo = :cia and clt_codigo = :clt and art_codigo = :art")
            .bind("cia", gs_cia_codigo)
            .bind("clt", k.clt_codigo.trimmed())
            .bind("art", l.art_codigo);
        // Read after the offer so that the price agreed with the customer overrides it, along with
        // any discount.
        const db::Row r = primeraFila(pc);
        if (!r.isEmpty()) {
            precio = r.dbl("art_precio_detalle");
            especial = true;
            descuentoLinea = 0;
        }
    }
    if (!si(art.str("art_ind_facturable")))
        throw RechazoPvta(focoCodigo, "STOP!!! Este artículo no puede ser facturado.");
    // A price typed by someone who may not set it never counts: a cashier, or any user without
    // the right, sells at the proposed price; a generic article waits for the one typed.
    if (!especial && !generico && (k.cajero || !k.modificaPrecio))
        precio = art.dbl("art_precio");
    else if (precio <= 0)
        precio = art.dbl("art_precio");
    // A weight from the label beats the typed quantity. Otherwise a missing quantity becomes 1,
    // except for articles with dimension factor -1, which may keep 0.
    if (cantidadPeso > 0)
        cantidad = cantidadPeso;
    else if (cantidad <= 0 && !dimension)
        cantidad = 1;
    // An article that takes no discount drops whatever was proposed, the global discount included.
    l.pdescuento = si(art.str("art_aplica_descuento")) ? descuentoLinea : 0;

    l.controlaExistencia = si(art.str("art_controla_existencia")) ? "S" : "N";
    // Stock and cost matter only if both the article controls stock and the document type moves
    // it.
    const bool controla = l.controlaExistencia == "S" && k.afectaExistencia;
    const bool ensamblado = si(art.str("art_ind_ensamblado"));
    // An assembly has no stock of its own: its components are checked below.
    if (controla && k.controlarExistencia && !ensamblado) {
        const db::Row ara = existenciaAlmacen(c, k.alm_codigo, l.art_codigo);
        // With 5 in stock and 3 on other lines, entering 2 passes and entering 3 is rejected.
        if (cantidad + CantidadArticulo(otras, l.art_codigo) > ara.dbl("ara_existencia"))
            throw RechazoPvta(focoCodigo, "STOP!!! Cantidad mayor que la existencia.");
    }
    // A generic article without a price is sent to the price field with an empty message, since
    // typing the price is its normal next step.
    if (precio <= 0)
        throw RechazoPvta("editprecio",
                          generico ? QString() : QStringLiteral("El precio debe ser mayor que cero(0)"));

    l.descripcion = art.str("art_descripcion");
    l.referencia = art.str("art_referencia");
    l.unm_codigo = art.str("unm_codigo").trimmed();
    l.cantidad = cantidad;
    l.indImpuesto = si(art.str("art_ind_impuesto")) ? "S" : "N";
    l.comision = art.dbl("art_comision");
    l.lin_codigo = art.str("lin_codigo").trimmed();
    l.sbl_codigo = art.str("sbl_codigo").trimmed();
    l.porcientoItbis = art.dbl("art_porciento_itbis");
    l.aplicaDescuento = si(art.str("art_aplica_descuento")) ? "S" : "N";
    // The price stays as shown, whatever the NCF class: the line's amounts take the tax out
    // of it once, and the class decides only whether tax is charged.
    l.precio = precio;

    if (controla) {
        QList<Componente> partes;
        if (ensamblado) {
            partes = componentes(c, l.art_codigo);
            if (partes.isEmpty())
                throw RechazoPvta(focoCodigo,
                                  "El Articulo no tiene componentes: '" + l.art_codigo + "'");
        } else {
            // An ordinary article becomes its own single part, so the loop below serves both
            // cases.
            partes << Componente{l.art_codigo, 1, true};
        }
        double costo = 0;
        for (const Componente& m : partes) {
            const db::Row ara = existenciaAlmacen(c, k.alm_codigo, m.art);
            if (!ara.isEmpty()) {
                // For an assembly this ends up as the stock of the last component found, not of
                // the assembly itself.
                l.existencia = ara.dbl("ara_existencia");
                // The stored cost is divided by k.tasa when that is positive: a cost of 100 with
                // tasa 50 and 2 units per assembly adds 4.
                costo += costoSegun(ara, k.costoUtilizado) / (k.tasa > 0 ? k.tasa : 1) * m.cantidad;
            }
            // The sale's quantity against each component's stock, not multiplied.
            if (k.controlarExistencia && cantidad > ara.dbl("ara_existencia"))
                throw RechazoPvta(focoCodigo, "STOP!!! Cantidad mayor que la existencia.");
        }
        l.costo = costo;
    }
    // Sets precioSinItbis, which the next check compares with the cost, so the two cannot be
    // swapped.
    CalcularLineaPvta(l, k.itbis);
    // Refuses to sell below cost, comparing the price without tax. A price equal to the cost
    // passes, and articles whose stock is not moved are not checked.
    if (controla && l.precioSinItbis < l.costo)
        throw RechazoPvta(focoCodigo, "STOP!!! Este precio no es válido para este producto.");
    return l;
}

// ---------------------------------------------------------------- customer by tax id

std::optional<ClienteRNC> BuscarClienteRNC(db::Connection& c, const QString& texto)
{
    // Registered customers come first, by RNC or cedula. Only if there is none are the cash
    // invoices searched, by cedula alone, to reuse the name given on an earlier sale. No value
    // means the number is unknown in both.
    const QString t = texto.trimmed();
    db::Query q(c);
    q.sql("select clt_codigo, clt_nombres, clt_apellidos from clientes where cia_codigo = :cia")
        .sql("   and (clt_rnc = :t or clt_cedula = :t)")
        .bind("cia", gs_cia_codigo)
        .bind("t", t);
    db::Row r = primeraFila(q);
    if (!r.isEmpty())
        return ClienteRNC{r.str("clt_codigo").trimmed(),
                          QString(r.str("clt_nombres").trimmed() + " " +
                                  r.str("clt_apellidos").trimmed())
                              .trimmed()};
    db::Query f(c);
    f.sql("select clt_codigo, clt_nombres from facturas_clientes_contado")
        .sql(" where cia_codigo = :cia and clt_cedula = :t")
        .bind("cia", gs_cia_codigo)
        .bind("t", t);
    r = primeraFila(f);
    if (r.isEmpty()) return std::nullopt;
    return ClienteRNC{r.str("clt_codigo").trimmed(), r.str("clt_nombres").trimmed()};
}

}  // namespace pvta
