#pragma once

// A saved invoice for the printing tests, with its lines, payments, walk-in buyer, customer,
// seller, document type and NCF type, in a few lines:
//
//   prueba::factura(c(), {.fac = 7, .lineas = {{.cantidad = 2, .precio = 118}},
//                         .pagos = {{.monto = 236}}});
//
// Line amounts follow from quantity, price (with its tax unless sinItbis), rate and discount
// unless given.

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace prueba {

struct LineaFactura {
    QString art = "A1";
    QString descripcion = "ARTICULO";
    double cantidad = 1;
    double precio = 118;  // with its tax, unless sinItbis
    double tasa = 18;
    double descuento = 0;
    QString comentario;
    double cargo = 0;
    QString unm = "UND";
    std::optional<double> neto;      // the line's net when the test fixes it
    std::optional<double> impuesto;  // the line's tax when the test fixes it
    double tasaArticulo = 18;
    // The price typed without its tax (a company whose prices do not include ITBIS): the line's
    // tax goes on top of the price less the discount.
    bool sinItbis = false;
};

struct PagoFactura {
    QString fpa = "EF";
    double monto = 0;
    QString tipoFiscal = "1";
    QString estado = "A";
    QString descripcion = "EFECTIVO";
};

struct ContadoFactura {
    QString nombres = "COMPRADOR";
    QString cedula;
    QString direccion;
    QString telefono;
};

struct Factura {
    QString cia = "01";
    QString loc = "01";
    QString tdo = "FQ";
    qint64 fac = 1;
    QDate fecha = QDate(2026, 3, 7);
    QString clt = "C1";
    QString nombre = "CLIENTE DE PRUEBA";
    QString rnc;
    QString cedula;
    QString direccion;
    QString telefono;
    QString ven = "V1";
    QString vendedor = "VENDEDOR UNO";
    QString caja = "C1";
    QString cpa = "CO";  // payment term, "CONTADO"
    QString ncfTipo = "00000000B02";
    QString ncf = "00000000B0200000001";
    QString ncfDescripcion = "CONSUMIDOR FINAL";
    QString tipoDescripcion = "FACTURA";
    QString pie;
    QString indNcf = "S";
    QString encabezados = "N";
    QList<LineaFactura> lineas{LineaFactura{}};
    QList<PagoFactura> pagos;
    std::optional<ContadoFactura> contado;
    double recibido = 0;
    double devuelto = 0;
    QString impresa = "N";
    // The equivalence of the NCF type for 0 copies (chr1, chr2); none when unset.
    std::optional<std::pair<int, int>> equivalencia = std::pair{65, 66};
};

void factura(db::Connection& c, const Factura& f);

}  // namespace prueba
