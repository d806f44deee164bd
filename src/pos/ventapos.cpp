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

namespace pvta {

namespace {

bool si(const QString& s)
{
    return s.trimmed().toUpper() == "S";
}

bool blanco(const QString& s)
{
    return s.trimmed().isEmpty();
}

// Lines of a text file; false when it does not exist.
bool lineasArchivo(const QString& ruta, QStringList& lineas)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    QTextStream t(&f);
    while (!t.atEnd()) lineas << t.readLine();
    return true;
}

bool entero(const QString& s, int& v)
{
    bool ok = false;
    const int n = s.trimmed().toInt(&ok);
    if (ok) v = n;
    return ok;
}

db::Row primeraFila(db::Query& q)
{
    q.open();
    return q.isEmpty() ? db::Row() : q.rows().first();
}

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

double costoSegun(const db::Row& ara, const QString& metodo)
{
    const QString m = metodo.trimmed().toUpper();
    if (m == "P") return ara.dbl("ara_costo_promedio");
    if (m == "U") return ara.dbl("ara_ultimo_costo");
    if (m == "E") return ara.dbl("ara_costo_estandar");
    return 0;
}

struct Componente {
    QString art;
    double cantidad = 1;
    bool controla = true;
};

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
    ArchivosPvta a;
    const QString base = carpeta.endsWith('/') ? carpeta : carpeta + '/';
    QStringList lineas;
    if (lineasArchivo(base + "articulopesado.txt", lineas)) {
        int* destinos[] = {&a.pesado.longitudCodigo, &a.pesado.longitudCantidad,
                           &a.pesado.posicion};
        for (int i = 0; i < 3 && i < lineas.size(); ++i)
            if (!entero(lineas.at(i), *destinos[i])) return a;
    }
    lineas.clear();
    if (lineasArchivo(base + "espaciosizquierda.txt", lineas) && !lineas.isEmpty()) {
        int n = 0;
        if (!entero(lineas.first(), n)) return a;
        if (n >= 1) a.espaciosIzquierda = QString(n, ' ');
    }
    return a;
}

std::optional<CodigoPesado> PartirCodigoPesado(const QString& codigo, const LayoutPesado& l)
{
    const QString t = codigo.trimmed();
    if (!t.startsWith("99") || l.posicion < 1 || l.longitudCodigo < 1) return std::nullopt;
    // The body runs from the start position up to the check digit, which is never read.
    const QString cuerpo = t.mid(l.posicion - 1, t.size() - l.posicion);
    if (cuerpo.size() < l.longitudCodigo) return std::nullopt;
    CodigoPesado r;
    r.clave = cuerpo.left(l.longitudCodigo);
    const int enteros = cuerpo.mid(l.longitudCodigo, l.longitudCantidad).toInt();
    const int centesimas = cuerpo.mid(l.longitudCodigo + l.longitudCantidad, 2).toInt();
    r.cantidad = enteros + num::redondear(centesimas / 100.0, 2);
    return r;
}

std::optional<CodigoPesado> FacturarPeso(db::Connection& c, const QString& codigo,
                                         const LayoutPesado& l)
{
    std::optional<CodigoPesado> p = PartirCodigoPesado(codigo, l);
    if (!p) return std::nullopt;
    db::Query q(c);
    q.sql("select art_codigo from articulos")
        .sql(" where cia_codigo = :cia and tpi_codigo = :tpi and art_codigo_barra = :b")
        .bind("cia", gs_cia_codigo)
        .bind("tpi", gs_tpi_codigo)
        .bind("b", p->clave)
        .open();
    const QString art = q.isEmpty() ? p->clave : q.str("art_codigo").trimmed();
    const db::Row a = LeerArticulo(c, art);
    if (a.isEmpty() || !si(a.str("art_facturar_peso"))) return std::nullopt;
    p->clave = a.str("art_codigo").trimmed();
    if (a.dbl("art_factor_dimension") == -1) p->cantidad = 0;
    return p;
}

// ---------------------------------------------------------------- lines and totals

itbis::Importe LineaPvta::importe() const
{
    return itbis::ImporteDe(bruto, descuento, subtotal, impuesto, neto);
}

void CalcularLineaPvta(LineaPvta& l, const CondicionesPvta& k)
{
    itbis::Condiciones cond;
    cond.tasa = l.porcientoItbis;
    cond.clientePaga = si(k.cltPagaItbis);
    cond.localidadNcf = k.locIndNcf;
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
    RecalculoPvta r;
    for (int fila = 0; fila < filas.size(); ++fila) {
        LineaPvta& l = filas[fila];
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
                if (ara.dbl("ara_existencia") < m.cantidad * demanda && !r.sinExistencia.contains(m.art))
                    r.sinExistencia << m.art;
                l.costo += ara.dbl("ara_costo_promedio") * m.cantidad;
            }
        } else if (si(art.str("art_controla_existencia"))) {
            const db::Row ara = existenciaAlmacen(c, alm_codigo, l.art_codigo.trimmed());
            const QString m = costoUtilizado.trimmed().toUpper();
            l.costo = m == "U" ? ara.dbl("ara_ultimo_costo")
                      : m == "P" ? ara.dbl("ara_costo_promedio")
                                 : ara.dbl("ara_costo_estandar");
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
            factor = FactorConversion(c, unidad, base);
            if (factor == 0) {
                l.unm_codigo.clear();
                r.sinConversion << fila;
            }
        }
        l.costo *= factor;
    }
    for (LineaPvta& l : filas) {
        if (descuentoGlobal > 0 && si(l.aplicaDescuento)) l.pdescuento = descuentoGlobal;
        CalcularLineaPvta(l, k);
    }
    r.totales = SumarTotalesPvta(filas);
    return r;
}

// ---------------------------------------------------------------- approvals

bool TeclaLineaPvta(db::Connection& c, int col, const QString& art_codigo,
                    const QString& usrModificaPrecio, AprobacionPrecioPvta& a,
                    const PedirSupervisorPvta& pedir)
{
    if (col == 8 || col == 9) return false;
    if (col != 3) return true;
    const db::Row art = blanco(art_codigo) ? db::Row() : LeerArticulo(c, art_codigo.trimmed());
    if (!a.pedirSupervisor && !a.edicionIniciada) {
        a.pedirSupervisor = a.edicionIniciada = true;
    } else if (a.pedirSupervisor) {
        if (usrModificaPrecio.trimmed().toUpper() != "S" && !art.isEmpty() &&
            !si(art.str("art_ind_generico"))) {
            const db::Row s = pedir ? pedir() : db::Row();
            if (s.isEmpty() || !si(s.str("usr_modifica_precio")))
                throw RechazoPvta("sgDetalle", kSinDerechoPrecio);
        }
        a.pedirSupervisor = false;
    }
    return art.isEmpty() || art.str("art_modificar_precio").trimmed().toUpper() != "N";
}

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
    if (!gb_modo_consulta) {
        if (r.str("tdo_tipo").trimmed().toUpper() != "FT")
            throw RechazoPvta(foco, "Este documento debe ser tipo factura.!");
        // The point of sale sells only document types that issue NCF.
        if (!p.indNcf) throw RechazoPvta(foco, "STOP!!! Documento no válido");
    }
    return p;
}

ClientePvta LeerClientePvta(db::Connection& c, const QString& texto, const TipoPvta* tipo,
                            const QString& cltDefecto)
{
    const QString foco = QStringLiteral("editclt_codigo");
    const QString t = texto.trimmed();
    if (tipo && tipo->afectaCxc && !blanco(cltDefecto) &&
        t.compare(cltDefecto.trimmed(), Qt::CaseInsensitive) == 0)
        throw RechazoPvta(foco, "No puede hacer una factura a credito con este cliente.");
    db::Query q(c);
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
    if (tipo && tipo->afectaCxc && si(r.str("clt_cs_cheque_devuelto")))
        throw RechazoPvta(foco, "Este cliente tiene el credito suspendido. Pase por el depto de "
                                "Cuentas por cobrar.");
    if (p.ncf_codigo.isEmpty() && !blanco(r.str("tcl_codigo"))) {
        db::Query tc(c);
        tc.sql("select ncf_codigo from tipos_clientes where cia_codigo = :cia and tcl_codigo = :t")
            .bind("cia", gs_cia_codigo)
            .bind("t", r.str("tcl_codigo").trimmed());
        const db::Row f = primeraFila(tc);
        if (!f.isEmpty()) p.ncf_codigo = f.str("ncf_codigo").trimmed();
    }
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
    if (tdo_codigo) tdo_codigo->clear();
    const QString caja = caj_codigo.trimmed();
    if (caja.isEmpty()) return {};
    const std::optional<Caja> k = LeerCaja(c, gs_cia_codigo, gs_loc_codigo, caja);
    if (!k) throw RechazoPvta("editcaj_codigo", "Caja no encontrada.");
    if (!k->abierta() && !facturaEnPantalla)
        throw RechazoPvta("editcaj_codigo", "Esta caja no esta abierta: " + caja);
    if (tdo_codigo) *tdo_codigo = k->tdo_codigo.trimmed().toUpper();
    return k->caj_turno.trimmed();
}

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
    return r.isEmpty() ? QString() : r.str("ncf_ind_credito_fiscal").trimmed().toUpper();
}

// ---------------------------------------------------------------- article entry

db::Row BuscarArticuloPvta(db::Connection& c, const QString& texto)
{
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
    if (p.otroPrecio > 0) return p;
    // Without a price of its own the other column shows what an offer would charge; the
    // customer's offer flag does not count here.
    const OfertaVenta o =
        BuscarOfertaArticulo(c, gs_cia_codigo, p.art_codigo, fecha, cantidad > 0 ? cantidad : 1);
    if (!o.hay) return p;
    if (o.precio > 0) {
        p.otroPrecio = o.precio;
    } else if (o.porciento > 0) {
        p.descuentoOferta = num::redondearMonto(p.precio * o.porciento / 100);
        p.otroPrecio = num::redondearMonto(p.precio - p.descuentoOferta);
    }
    return p;
}

LineaPvta EntradaArticulo(db::Connection& c, const EntradaPvta& e, const ContextoEntrada& k,
                          const QList<LineaPvta>& otras)
{
    const QString focoCodigo = QStringLiteral("editart_codigo");
    QString codigo = e.codigo.trimmed();
    if (codigo.isEmpty()) throw RechazoPvta(focoCodigo, {});
    double cantidadPeso = 0;
    if (const auto p = FacturarPeso(c, codigo, k.pesado)) {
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
            if (cantidad <= 0) cantidad = 1;
            const OfertaVenta o = BuscarOfertaArticulo(c, gs_cia_codigo, l.art_codigo, k.fecha,
                                                       cantidad);
            if (o.hay) {
                if (o.precio > 0) {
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
    if (cantidadPeso > 0)
        cantidad = cantidadPeso;
    else if (cantidad <= 0 && !dimension)
        cantidad = 1;
    l.pdescuento = si(art.str("art_aplica_descuento")) ? descuentoLinea : 0;

    l.controlaExistencia = si(art.str("art_controla_existencia")) ? "S" : "N";
    const bool controla = l.controlaExistencia == "S" && k.afectaExistencia;
    const bool ensamblado = si(art.str("art_ind_ensamblado"));
    // An assembly has no stock of its own: its components are checked below.
    if (controla && k.controlarExistencia && !ensamblado) {
        const db::Row ara = existenciaAlmacen(c, k.alm_codigo, l.art_codigo);
        if (cantidad + CantidadArticulo(otras, l.art_codigo) > ara.dbl("ara_existencia"))
            throw RechazoPvta(focoCodigo, "STOP!!! Cantidad mayor que la existencia.");
    }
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
            partes << Componente{l.art_codigo, 1, true};
        }
        double costo = 0;
        for (const Componente& m : partes) {
            const db::Row ara = existenciaAlmacen(c, k.alm_codigo, m.art);
            if (!ara.isEmpty()) {
                l.existencia = ara.dbl("ara_existencia");
                costo += costoSegun(ara, k.costoUtilizado) / (k.tasa > 0 ? k.tasa : 1) * m.cantidad;
            }
            // The sale's quantity against each component's stock, not multiplied.
            if (k.controlarExistencia && cantidad > ara.dbl("ara_existencia"))
                throw RechazoPvta(focoCodigo, "STOP!!! Cantidad mayor que la existencia.");
        }
        l.costo = costo;
    }
    CalcularLineaPvta(l, k.itbis);
    if (controla && l.precioSinItbis < l.costo)
        throw RechazoPvta(focoCodigo, "STOP!!! Este precio no es válido para este producto.");
    return l;
}

// ---------------------------------------------------------------- save

namespace {

// The operator of a sale made with nobody logged in: the user of the seller, else of the desk.
QString OperadorVenta(db::Connection& c, const QString& ven_codigo, const QString& caj_codigo)
{
    for (const auto& [columna, valor] : {std::pair{QStringLiteral("ven_codigo"), ven_codigo},
                                         std::pair{QStringLiteral("caj_codigo"), caj_codigo}}) {
        if (blanco(valor)) continue;
        db::Query q(c);
        q.sql("select usr_codigo from usuarios where " + columna + " = :v")
            .sql(" order by usr_codigo")
            .bind("v", valor.trimmed());
        const db::Row u = primeraFila(q);
        if (!u.isEmpty() && !blanco(u.str("usr_codigo"))) return u.str("usr_codigo").trimmed();
    }
    return {};
}

factura::Factura aFactura(const VentaPvta& v, const ContextoGrabacion& k)
{
    factura::Factura f;
    f.clave.tdo_codigo = v.tdo_codigo.trimmed().toUpper();
    f.clave.fac_codigo = v.fac_codigo;
    factura::Encabezado& h = f.encabezado;
    h.fac_fecha = v.fecha;
    h.clt_codigo = v.clt_codigo.trimmed();
    h.clt_nombres = v.cliente.trimmed();
    h.ven_codigo = v.ven_codigo.trimmed();
    h.cpa_codigo = k.cpa_codigo.trimmed();
    h.fac_concepto = QStringLiteral("VENTA PUNTO DE VENTA");
    h.fac_bruto = v.totales.bruto;
    h.fac_descuento = v.totales.descuento;
    h.fac_subtotal = v.totales.subtotal;
    h.fac_impuesto = v.totales.impuesto;
    h.fac_neto = v.totales.neto;
    h.fac_costo = v.totales.costo;
    h.mon_codigo = gs_mon_codigo;
    h.mon_tasa = 1;
    h.caj_codigo = v.caj_codigo.trimmed();
    h.ncf_codigo = v.ncf_codigo.trimmed();
    h.fac_ncf = v.fac_ncf;
    h.fac_monto_recibido = v.recibido;
    h.fac_monto_devuelto = v.devuelto;
    for (const LineaPvta& l : v.lineas) {
        if (l.vacia()) continue;
        factura::Linea d;
        d.alm_codigo = k.almacen;
        d.art_codigo = l.art_codigo.trimmed();
        d.sar_codigo = l.sar_codigo;
        d.unm_codigo = l.unm_codigo;
        d.dfa_cantidad = l.cantidad;
        d.dfa_precio = l.precioSinItbis;
        d.dfa_precio_itbis = l.precio;  // as shown: the recall shows it again
        d.dfa_porciento_itbis = l.porcientoItbis;
        d.dfa_pdescuento = l.pdescuento;
        d.dfa_bruto = l.bruto;
        d.dfa_descuento = l.descuento;
        d.dfa_subtotal = l.subtotal;
        d.dfa_impuesto = l.impuesto;
        d.dfa_neto = l.neto;
        d.dfa_costo_unitario = l.costo;
        d.ven_comision = l.comision;
        d.lin_codigo = l.lin_codigo;
        d.sbl_codigo = l.sbl_codigo;
        d.dfa_comentario = l.comentario;
        d.art_despacho_conduce = QStringLiteral("N");
        f.lineas << d;
    }
    f.formasPago = v.pagos;
    for (factura::FormaPago& p : f.formasPago)
        if (blanco(p.usr_codigo)) p.usr_codigo = gs_usr_codigo;  // the sale's operator
    f.anticipos = v.anticipos;
    // The advances grid holds type and number: its documents are of the working location.
    for (factura::AnticipoAplicado& a : f.anticipos)
        if (blanco(a.loc_codigo)) a.loc_codigo = gs_loc_codigo;
    return f;
}

}  // namespace

ResultadoGrabacion GrabarVentaPvta(db::Connection& c, VentaPvta& v, const ContextoGrabacion& k)
{
    ResultadoGrabacion r;
    auto rehusar = [&](const QString& foco, const QString& texto) {
        r.foco = foco;
        if (!texto.isEmpty()) ui::advertir(texto);
        return r;
    };
    const QString tdo = v.tdo_codigo.trimmed().toUpper();
    // With nobody logged in the sale's rows carry its operator (the seller's or the desk's
    // user); the working user stays blank, so what is typed and listed afterwards is not the
    // cashier's.
    const QString usuarioTrabajo = gs_usr_codigo;
    const auto restaurarUsuario = qScopeGuard([&] { gs_usr_codigo = usuarioTrabajo; });
    if (blanco(gs_usr_codigo)) gs_usr_codigo = OperadorVenta(c, v.ven_codigo, v.caj_codigo);
    if (blanco(v.clt_rnc) && !blanco(v.ncf_codigo) && CreditoFiscalClase(c, v.ncf_codigo) == "S")
        return rehusar("editclt_codigo", "STOP!!! Le falta el RNC al cliente.");
    if (!blanco(k.tdoDefault) && tdo != k.tdoDefault.trimmed().toUpper() &&
        !blanco(k.tdoValorFiscal) && tdo != k.tdoValorFiscal.trimmed().toUpper())
        return rehusar("editTdo_codigo",
                       "Usted no puede facturar con el tipo de documento seleccionado.");
    if (!blanco(k.usrCaja) && v.caj_codigo.trimmed().toUpper() != k.usrCaja.trimmed().toUpper())
        return rehusar("editcaj_codigo", "Usted no puede facturar desde la caja seleccionada.");
    if (v.retenida && !v.vouchers.isEmpty()) return rehusar({}, kRetenidaConTarjeta);
    if (blanco(tdo)) return rehusar("editTdo_codigo", "Debe especificar un tipo de documento.!");
    if (blanco(k.almacen)) return rehusar({}, "Debe especificar un almacen.!");
    if (!v.fecha.isValid()) v.fecha = QDate::currentDate();
    if (v.totales.lineas <= 0 && !v.retenida)
        return rehusar("editart_codigo", "Debe especificar un artículo.!");

    RecalculoPvta rc = RecalcularPvta(c, v.lineas, k.itbis, k.descuentoGlobal,
                                      k.controlarExistencia, k.almacen, k.costoUtilizado);
    rc.totales.filas = v.totales.filas;
    rc.totales.lineas = v.totales.lineas;
    // What was shown is what was paid: a net that the lines no longer give is not stored under
    // the payments made for it (a held sale holds none and takes the new one).
    const bool cambio = cuadre::Centavos(rc.totales.neto) != cuadre::Centavos(v.totales.neto);
    v.totales = rc.totales;
    if (cambio && !v.retenida) {
        r.totalCambiado = true;
        return rehusar({}, TotalCambiado(v.totales.neto));
    }
    if (!rc.sinConversion.isEmpty()) return rehusar("sgDetalle", kSinConversionUnidad);
    if (!rc.sinExistencia.isEmpty() && k.controlarExistencia) {
        ui::advertir("No hay existencia suficiente para los siguientes codigos de productos:");
        ui::advertir(rc.sinExistencia.join(", "));
        return rehusar("editart_codigo", {});
    }

    // What the posting reads is checked before anything is written: a paid sale never stays
    // pending for want of a setting. A held sale is not posted, so it needs none of it.
    if (!v.retenida) {
        const QString falta = FaltaParaPostearFactura(c, k.cpa_codigo, v.ncf_codigo);
        if (!falta.isEmpty()) return rehusar({}, falta);
    }

    // A sale saved before (held, or recalled) keeps the NCF it was given: it is never drawn twice.
    if (v.fac_codigo > 0 && blanco(v.fac_ncf)) {
        db::Query q(c);
        q.sql("select fac_ncf from facturas where cia_codigo = :cia and loc_codigo = :loc")
            .sql("   and tdo_codigo = :tdo and fac_codigo = :fac")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", tdo)
            .bind("fac", v.fac_codigo);
        v.fac_ncf = primeraFila(q).str("fac_ncf").trimmed();
    }
    factura::Factura f = aFactura(v, k);
    EstadoFactura e;
    e.gs_loc_codigo_factura = gs_loc_codigo;
    e.gs_clt_telefono = v.telefono;
    e.gs_clt_direccion = v.direccion;
    e.gs_clt_descripcion = v.descripcion;
    e.gs_clt_cedula = v.cedula;
    e.gs_clt_apodo = v.apodo;
    e.gs_pro_codigo = v.pro_codigo;
    e.gs_sec_codigo = v.sec_codigo;
    e.gr_clt_comision = v.cltComision;
    e.gs_ccd_turno = v.caj_turno;
    e.gb_fac_ncf_por_compania = k.ncfPorCompania;
    if (v.plan && !v.retenida) {
        f.plan = *v.plan;
        PlanAEstadoFactura(*v.plan, e);
    }
    GrabacionFactura g;
    g.clt_rnc = v.clt_rnc;
    g.retenida = v.retenida;
    g.puntoVenta = true;
    g.trasPaso = k.trasPaso;
    g.trasPasoDocumento = k.trasPasoDocumento;
    g.trasFormasPago = [&v, tdo](db::Connection& cx, qint64 numero) {
        PostTransaccionTarjeta(cx, gs_cia_codigo, gs_loc_codigo, tdo, numero, v.vouchers);
    };
    if (!GuardarFactura(c, f, e, g)) {
        r.foco = g.foco;
        return r;
    }
    if (!g.advertenciaNCF.isEmpty()) ui::advertir(g.advertenciaNCF);
    v.fac_codigo = f.clave.fac_codigo;
    v.fac_ncf = f.encabezado.fac_ncf;
    r.grabada = true;

    db::Query t(c);
    t.sql("select tdo_autorizar from tipos_documentos where cia_codigo = :cia and tdo_codigo = :t")
        .bind("cia", gs_cia_codigo)
        .bind("t", tdo);
    const bool autorizar = si(primeraFila(t).str("tdo_autorizar"));
    if (v.retenida || autorizar) return r;
    // The sale stays saved whatever the posting does: it is its own unit of work.
    try {
        db::Transaction tx(c);
        ActualizarFactura(c, tdo, v.fac_codigo);
        tx.commit();
        r.posteada = true;
    } catch (const db::Error& x) {
        ui::advertir(kCanceladoFactura);
        if (!x.text().isEmpty()) ui::advertir(x.text());
    }
    return r;
}

std::optional<ClienteRNC> BuscarClienteRNC(db::Connection& c, const QString& texto)
{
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

QList<db::Row> VentasRetenidas(db::Connection& c)
{
    db::Query q(c);
    q.sql("select tdo_codigo, fac_codigo, fac_fecha, clt_nombres, fac_neto from facturas")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and fac_estado = 'H'")
        .sql(" order by fac_fecha desc, fac_codigo desc, tdo_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .open();
    return q.rows();
}

bool EsRetenida(db::Connection& c, const QString& tdo_codigo, qint64 fac_codigo)
{
    db::Query q(c);
    q.sql("select fac_estado from facturas where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and fac_codigo = :fac")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed().toUpper())
        .bind("fac", fac_codigo);
    const db::Row r = primeraFila(q);
    return !r.isEmpty() && r.str("fac_estado").trimmed().toUpper() == "H";
}

std::optional<VentaPvta> LeerVentaPvta(db::Connection& c, const QString& tdo_codigo,
                                       qint64 fac_codigo)
{
    const QString tdo = tdo_codigo.trimmed().toUpper();
    db::Query q(c);
    q.sql("select * from facturas where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and fac_codigo = :fac")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("fac", fac_codigo);
    const db::Row h = primeraFila(q);
    if (h.isEmpty()) return std::nullopt;
    VentaPvta v;
    v.tdo_codigo = tdo;
    v.fac_codigo = fac_codigo;
    v.fecha = h.date("fac_fecha");
    v.clt_codigo = h.str("clt_codigo").trimmed();
    v.cliente = h.str("clt_nombres").trimmed();
    v.ven_codigo = h.str("ven_codigo").trimmed();
    v.caj_codigo = h.str("caj_codigo").trimmed();
    v.ncf_codigo = h.str("ncf_codigo").trimmed();
    v.fac_ncf = h.str("fac_ncf").trimmed();
    v.recibido = h.dbl("fac_monto_recibido");
    v.devuelto = h.dbl("fac_monto_devuelto");
    v.estado = h.str("fac_estado").trimmed().toUpper();
    v.retenida = v.estado == "H";
    db::Query d(c);
    d.sql("select d.*, a.art_descripcion, a.art_referencia, a.art_controla_existencia,")
        .sql("       a.art_ind_impuesto, a.art_porciento_itbis, a.art_aplica_descuento,")
        .sql("       a.art_comision")
        .sql("  from facturas_detalle d")
        .sql("  left join articulos a on a.cia_codigo = d.cia_codigo")
        .sql("   and a.tpi_codigo = d.tpi_codigo and a.art_codigo = d.art_codigo")
        .sql(" where d.cia_codigo = :cia and d.loc_codigo = :loc")
        .sql("   and d.tdo_codigo = :tdo and d.fac_codigo = :fac")
        .sql(" order by d.dfa_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("fac", fac_codigo)
        .open();
    for (const db::Row& r : d.rows()) {
        LineaPvta l;
        l.art_codigo = r.str("art_codigo").trimmed();
        l.descripcion = r.str("art_descripcion");
        l.referencia = r.str("art_referencia");
        l.cantidad = r.dbl("dfa_cantidad");
        l.precio = r.dbl("dfa_precio_itbis");
        l.precioSinItbis = r.dbl("dfa_precio");
        l.pdescuento = r.dbl("dfa_pdescuento");
        l.sar_codigo = r.str("sar_codigo").trimmed();
        l.unm_codigo = r.str("unm_codigo").trimmed();
        l.bruto = r.dbl("dfa_bruto");
        l.descuento = r.dbl("dfa_descuento");
        l.subtotal = r.dbl("dfa_subtotal");
        l.impuesto = r.dbl("dfa_impuesto");
        l.neto = r.dbl("dfa_neto");
        l.costo = r.dbl("dfa_costo_unitario");
        l.controlaExistencia = si(r.str("art_controla_existencia")) ? "S" : "N";
        l.indImpuesto = si(r.str("art_ind_impuesto")) ? "S" : "N";
        l.comision = r.dbl("ven_comision");
        l.lin_codigo = r.str("lin_codigo").trimmed();
        l.sbl_codigo = r.str("sbl_codigo").trimmed();
        l.comentario = r.str("dfa_comentario");
        // A recalled line keeps the rate it was sold at.
        l.porcientoItbis = r.dbl("dfa_porciento_itbis");
        l.aplicaDescuento = si(r.str("art_aplica_descuento")) ? "S" : "N";
        v.lineas << l;
    }
    v.totales = SumarTotalesPvta(v.lineas);
    // The printed and stored totals are the invoice's own.
    v.totales.bruto = h.dbl("fac_bruto");
    v.totales.descuento = h.dbl("fac_descuento");
    v.totales.subtotal = h.dbl("fac_subtotal");
    v.totales.impuesto = h.dbl("fac_impuesto");
    v.totales.neto = h.dbl("fac_neto");
    v.totales.costo = h.dbl("fac_costo");

    if (const std::optional<ContadoPvta> k = LeerContadoPvta(c, tdo, fac_codigo)) {
        v.cedula = k->cedula;
        v.telefono = k->telefono;
        v.direccion = k->direccion;
        v.descripcion = k->descripcion;
        v.apodo = k->apodo;
    }
    v.pro_codigo = h.str("pro_codigo").trimmed();
    v.sec_codigo = h.str("sec_codigo").trimmed();

    db::Query p(c);
    p.sql("select * from facturas_desglose where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and fac_codigo = :fac")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("fac", fac_codigo);
    const db::Row plan = primeraFila(p);
    if (!plan.isEmpty()) v.plan = factura::DeFila<factura::PlanFinanciamiento>(plan);

    db::Query a(c);
    a.sql("select * from anticipo_aplicado where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo_referencia = :tdo and cxc_codigo_referencia = :fac")
        .sql(" order by tdo_codigo, cxc_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("fac", fac_codigo)
        .open();
    for (const db::Row& r : a.rows()) v.anticipos << factura::DeFila<factura::AnticipoAplicado>(r);

    v.pagos = PagosVentaPvta(c, tdo, fac_codigo);
    return v;
}

QList<factura::FormaPago> PagosVentaPvta(db::Connection& c, const QString& tdo_codigo,
                                         qint64 fac_codigo)
{
    db::Query q(c);
    q.sql("select * from facturas_formas_pago where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and fac_codigo = :fac")
        .sql("   and coalesce(fpa_estado, '') not in ('N', 'R')")
        .sql(" order by fpa_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed().toUpper())
        .bind("fac", fac_codigo)
        .open();
    QList<factura::FormaPago> out;
    for (const db::Row& r : q.rows()) out << factura::DeFila<factura::FormaPago>(r);
    return out;
}

}  // namespace pvta
