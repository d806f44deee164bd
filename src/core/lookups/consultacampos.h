#pragma once

// What the lookup key finds for a field: the field name (an edit's name without its "edit"
// prefix, a data field, or a grid's published column name) selects the master table with its
// code and description columns, and which of the three lookup dialogs opens. Also the searches
// those dialogs run, a page at a time so the first rows show at once on large tables.

#include <QList>
#include <QString>

#include "platform/db/row.h"

namespace db {
class Connection;
}

struct ConsultaCampo {
    QString tabla;
    QString codigo;
    QString descripcion;
    bool vacia() const { return tabla.isEmpty(); }
};

enum class DialogoConsulta { Estandar, Articulos, Clientes };

// Maps the field name, compared in upper case, with the working context (the active form, the
// payroll mark of bank screens, the article of the units of measure). Empties the four
// gs_consulta_* values first, then sets table, code and description column; all stay empty when
// the name has no mapping.
ConsultaCampo MapearCampoConsulta(const QString& campo);

// The dialog a field opens: articles for "ART_CODIGO", customers for the customer code, identity
// card and reference fields, the standard lookup for the rest.
DialogoConsulta DialogoDeCampo(const QString& campo);

// Whether F5 on this field can show anything: a search dialog or a mapped table.
bool HayConsultaParaCampo(const QString& campo);

// Rows the lookups show per page.
constexpr int kFilasPorPagina = 100;

// ---- Standard lookup ----

struct BusquedaEstandar {
    ConsultaCampo consulta;  // as MapearCampoConsulta gave it
    QString texto;           // rows whose code or description contains it
    bool porCodigo = false;  // filter and order by the code, else by the description
};

// Rows desde .. desde+cuantas of the list, columns "codigo" and "descripcion" (and "pro_codigo"
// for sectors), with the conditions the table and the active form add. The table must be one
// the mapping gives; anything else throws db::Error, as do database errors.
// What the standard lookup says when the working form's document types list is empty: the
// kind of type the form wants and where it is defined; empty when the form names none.
QString MensajeSinTiposForma(const QString& forma);

QList<db::Row> BuscarDatosConsulta(db::Connection& c, const BusquedaEstandar& b, int desde = 0,
                                   int cuantas = kFilasPorPagina);

// ---- Article search (company and inventory type of the working context) ----

enum class BusquedaArticulo { Codigo, Descripcion, Referencia, CodigoBarra };

// Articles whose code, description or reference contains the text, or whose barcode equals it
// (letter case ignored); every column of the article plus "art_precio_itbis" (the price with the
// company's ITBIS rate) and "ara_existencia" (stock summed over every warehouse).
QList<db::Row> BuscarArticulosConsulta(db::Connection& c, BusquedaArticulo modo,
                                       const QString& texto, int desde = 0,
                                       int cuantas = kFilasPorPagina);

// The stock rows of one article in every warehouse of the company: art_codigo, art_descripcion,
// art_referencia, alm_codigo, alm_descripcion, ara_existencia.
QList<db::Row> ExistenciaArticuloAlmacenes(db::Connection& c, const QString& art_codigo);

// ---- Customer search ----

enum class BusquedaCliente { Codigo, Nombre, Apellido, Telefono, Cedula, Direccion, Codeudor };

// gs_cia_codigo_consulta when set, else the working company; "ALL" searches every company.
QString CompaniaConsultaClientes();

// Customers whose chosen column contains the text ("Codeudor": whose guarantor's name does).
// Across all companies a text is required: without one it throws Rechazo with the refusal.
QList<db::Row> BuscarClientesConsulta(db::Connection& c, BusquedaCliente modo, const QString& texto,
                                      int desde = 0, int cuantas = kFilasPorPagina);
