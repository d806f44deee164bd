#pragma once

// A saved invoice as the receipts print it: the header with its document type, the lines with
// their articles, the payments that count, the walk-in buyer and the registered customer, read
// once by key before anything is sent to a printer. What the invoice window adds (the name it
// shows, the cash desk, the copies, the seller, the order memo, the advances) travels in
// VentanaFactura, with defaults from the invoice, and the working context in ContextoImpresion,
// so the receipts print without a window.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Connection;
class Row;
}

struct LineaFacturaImpresion {
    int dfa_item = 0;
    QString art_codigo;
    QString unm_codigo;
    std::optional<QString> unm_descripcion;  // none: the unit does not exist
    QString art_descripcion;
    double art_itbis = 0;  // the article's rate
    double dfa_cantidad = 0;
    double dfa_precio = 0;
    double dfa_precio_itbis = 0;
    double dfa_bruto = 0;
    double dfa_descuento = 0;
    double dfa_porciento_itbis = 0;
    double dfa_impuesto = 0;
    double dfa_neto = 0;
    double dfa_monto_cargo = 0;
    QString dfa_comentario;
};

struct PagoFacturaImpresion {
    QString fpa_codigo;
    QString fpa_descripcion;
    QString fpa_tipo_impresion_fiscal;
    double fpa_monto = 0;
    bool existe = true;  // the payment form exists
};

struct ClienteContadoImpresion {
    QString clt_nombres;
    QString clt_direccion;
    QString clt_telefono;
    QString clt_cedula;
};

struct FacturaImpresion {
    QString cia_codigo;
    QString loc_codigo;
    QString tdo_codigo;
    qint64 fac_codigo = 0;
    QDate fac_fecha;
    QString clt_codigo;
    QString clt_nombres;  // the name saved with the invoice
    QString ven_codigo;
    QString cpa_codigo;
    std::optional<QString> cpa_descripcion;  // none: the payment term does not exist
    QString caj_codigo;
    QString mon_codigo;
    QString ncf_codigo;
    QString fac_ncf;
    QString fac_ind_impresa;
    double fac_bruto = 0;
    double fac_descuento = 0;
    double fac_impuesto = 0;
    double fac_neto = 0;
    double fac_monto_recibido = 0;
    double fac_monto_devuelto = 0;
    QString tdo_descripcion;
    QString tdo_msg_pie_pagina;
    QString tdo_ind_ncf;
    QString tdo_ind_encabezados;
    // Header of the non-fiscal copy.
    QString cia_descripcion;
    QString cia_slogan;
    QString cia_rnc;
    QString loc_direccion;
    QString loc_telefono;
    QString loc_descripcion;  // the location's name
    QDate div_vence_ncf;      // the NCF expiry of the location's division; invalid: none
    std::optional<QString> ncf_descripcion;  // none: the NCF type does not exist
    // The registered customer.
    QString clt_rnc;
    QString clt_cedula;
    QString clt_direccion;
    QString clt_telefono;
    std::optional<QString> ven_nombre;  // none: the seller does not exist
    std::optional<ClienteContadoImpresion> contado;
    QList<LineaFacturaImpresion> lineas;  // in line order
    QList<PagoFacturaImpresion> pagos;    // neither 'N' nor 'R'
    QString usr_codigo_add;               // who saved the sale

    // The NCF expiry as a receipt prints it (dd/mm/yyyy); empty when the division has none.
    QString venceNcf() const
    {
        return div_vence_ncf.isValid() ? div_vence_ncf.toString(QStringLiteral("dd/MM/yyyy"))
                                       : QString();
    }

    // The cashier a receipt names: who saved the sale, else the session's user.
    QString operador(const QString& usuarioSesion) const
    {
        return usr_codigo_add.trimmed().isEmpty() ? usuarioSesion : usr_codigo_add.trimmed();
    }
};

// The document type's, company's, location's and registered customer's columns every printed
// document's query gives (reg_* for the customer), and the seller's name when there is one.
void LeerDatosComunesImpresion(const db::Row& h, FacturaImpresion& f);

// The invoice of the key; nothing when it does not exist.
std::optional<FacturaImpresion> LeerFacturaImpresion(db::Connection& c, const QString& cia_codigo,
                                                     const QString& loc_codigo,
                                                     const QString& tdo_codigo, qint64 fac_codigo);

struct AnticipoImpresion {
    QString loc_codigo;
    QString tdo_codigo;
    qint64 cxc_codigo = 0;
};

// What the invoice window shows and the receipts print.
struct VentanaFactura {
    QString cliente;  // the customer name as shown
    QString caj_codigo;
    QString copias = QStringLiteral("0");
    QString vendedor;
    QString fecha;  // dd/mm/yyyy
    QStringList orden;
    QList<AnticipoImpresion> anticipos;
    // The text receipt prints each line's comment under it, in up to two lines of 40.
    bool comentarios = false;
    // The transport invoice's text receipt: headed with the location's name instead of the
    // company's, and with the truck ("PLACA: " and its code, then its text) after the orders.
    bool encabezadoLocalidad = false;
    QString placa;
    QString medio;
};
// The window's values as the invoice gives them.
VentanaFactura VentanaDeFactura(const FacturaImpresion& f);

struct ContextoImpresion {
    QString cia_codigo;
    QString loc_codigo;
    QString usr_codigo;
    double cia_itbis = 0;      // the company's rate, for lines that carry tax without a rate
    bool loc_ind_ncf = false;  // the location issues NCF
};
// The working context of the session.
ContextoImpresion ContextoDeSesion();

// The customer's name and id as a fiscal receipt prints them: the walk-in row's name replaces
// the window's; the id is the registered customer's cedula or else its RNC (cedulaPrimero) or
// the other way round, and the walk-in cedula only fills a still-empty id (walkInManda: it
// replaces the id whatever it holds, even with an empty text); the dashes of the id are
// removed unless quitarGuiones is false.
struct ClienteRecibo {
    QString nombre;
    QString id;
    QString direccion;
    QString telefono;
};
ClienteRecibo ClienteDeRecibo(const FacturaImpresion& f, const VentanaFactura& v,
                              bool cedulaPrimero, bool walkInManda, bool quitarGuiones = true);
