#pragma once

// Lookup functions of the masters. Given a code, each returns the text a screen shows beside it
// (a description or a name) and, through `fila`, the whole row it found, which the caller reads
// for further columns (an empty row when nothing was found). The company is gs_cia_codigo unless
// an argument names another one; codes are compared as text.
//
// When nothing is found the result is empty (unless said otherwise) and, fixed per function:
//   silent   nothing else;
//   message  ui::informar(text), then the function returns;
//   error    throws Rechazo(text), which stops the caller, whose handler shows the text;
//   focus    (the Edit variants) `foco` is called to put the focus back on the field, then the
//            function throws Rechazo(text).
// A row that exists can still be refused by the access checks of locations and warehouses, which
// throw Rechazo with their own text. Database errors propagate as db::Error.

#include <QList>
#include <QString>
#include <functional>

#include "platform/db/row.h"

using DevolverFoco = std::function<void()>;

// ---- Shared masters ----

QString BuscarCompania(const QString& cia_codigo, db::Row* fila = nullptr);  // silent
QString BuscarLocalidad(const QString& loc_codigo, bool mostrarMensaje,
                        db::Row* fila = nullptr);  // message if asked
QString BuscarGrupoLocalidad(const QString& glo_codigo, db::Row* fila = nullptr);    // fixed text
QString BuscarDivision(const QString& div_codigo, db::Row* fila = nullptr);          // fixed text
QString BuscarTipoDocumento(const QString& tdo_codigo, db::Row* fila = nullptr);     // silent
QString BuscarTipoDocumentoAdo(const QString& tdo_codigo, db::Row* fila = nullptr);  // silent
QString BuscarTipoDocumentoEdit(const QString& texto, db::Row* fila = nullptr);      // silent
QString BuscarTipoDocumentoDBEdit(const QString& texto, const DevolverFoco& foco,
                                  db::Row* fila = nullptr);                // focus
QString BuscarMoneda(const QString& mon_codigo, db::Row* fila = nullptr);  // message; any company
QString BuscarProvincia(const QString& cia_codigo, const QString& pro_codigo,
                        db::Row* fila = nullptr);  // message
QString BuscarSector(const QString& cia_codigo, const QString& pro_codigo,
                     const QString& sec_codigo, db::Row* fila = nullptr);  // fixed text
// A blank type returns at once leaving texto and fila as they were. Found: texto is the
// description when asked for, else the type itself. Not found: message, then Rechazo with an
// empty text, so the caller stops without a second message.
void BuscarComprobanteFiscal(const QString& ncf_codigo, bool conDescripcion, QString& texto,
                             db::Row* fila = nullptr);
QString BuscarFormaPago(const QString& fpa_codigo, bool conError,
                        db::Row* fila = nullptr);  // error if asked, else silent
QString BuscarCondicionPagoEdit(const QString& texto, const DevolverFoco& foco,
                                db::Row* fila = nullptr);                         // focus
QString BuscarCondicionPago(const QString& cpa_codigo, db::Row* fila = nullptr);  // error
QString BuscarVendedor(const QString& ven_codigo, db::Row* fila = nullptr);       // message
QString BuscarGrupoVendedor(const QString& gve_codigo, db::Row* fila = nullptr);  // message
QString BuscarCobrador(const QString& cob_codigo, db::Row* fila = nullptr);       // message
QString BuscarOficialCobro(const QString& ofc_codigo, db::Row* fila = nullptr);   // message
QString BuscarVerificador(const QString& ver_codigo, db::Row* fila = nullptr);    // message
QString BuscarHorario(const QString& hor_codigo, db::Row* fila = nullptr);        // error
// A cash desk of the current location.
QString BuscarCaja(const QString& caj_codigo, db::Row* fila = nullptr);  // silent
// Users belong to no company; inactive users are found too.
QString ObtenerNombreUsuario(const QString& usr_codigo, db::Row* fila = nullptr);  // silent

// Generic lookup over the code tables the lookup dialog knows (fixed list; anything else throws
// db::Error). Keeps the result column of the first row in gs_texto_buscar (empty when none) and
// says whether a row was found. valorNumerico compares the key as a number; a value that is not
// one throws db::Error. An empty company means the current one.
bool BuscarEnTabla(const QString& tabla, const QString& columnaClave,
                   const QString& columnaResultado, const QString& valor, bool valorNumerico,
                   const QString& compania = {});

// ---- Inventory, customers and transport ----

// Articles are looked up in the current inventory type.
QString BuscarArticuloEdit(const QString& texto, const DevolverFoco& foco,
                           db::Row* fila = nullptr);                         // focus
QString BuscarArticulo(const QString& art_codigo, db::Row* fila = nullptr);  // message
// validarAcceso false skips the user's warehouse check for this one lookup.
QString BuscarAlmacenEdit(const QString& texto, bool validarAcceso, const DevolverFoco& foco,
                          db::Row* fila = nullptr);  // focus
QString BuscarAlmacen(const QString& alm_codigo, bool validarAcceso,
                      db::Row* fila = nullptr);                                    // error
QString BuscarTipoInventario(const QString& tpi_codigo, db::Row* fila = nullptr);  // message
QString BuscarLinea(const QString& lin_codigo, db::Row* fila = nullptr);           // message
QString BuscarSubLinea(const QString& lin_codigo, const QString& sbl_codigo,
                       db::Row* fila = nullptr);                          // message
QString BuscarMarca(const QString& mar_codigo, db::Row* fila = nullptr);  // message
QString BuscarModelo(const QString& mar_codigo, const QString& mod_codigo,
                     db::Row* fila = nullptr);                                   // message
QString BuscarUnidadMedida(const QString& unm_codigo, db::Row* fila = nullptr);  // message
// Names and surnames, each trimmed, joined by one blank.
QString BuscarCliente(const QString& clt_codigo, db::Row* fila = nullptr);        // message
QString BuscarTipoCliente(const QString& tcl_codigo, db::Row* fila = nullptr);    // message
QString BuscarGrupoCliente(const QString& cgr_codigo, db::Row* fila = nullptr);   // silent
QString BuscarStatusCliente(const QString& stc_codigo, db::Row* fila = nullptr);  // message
// The note type is a number; text that is not one throws db::Error.
QString BuscarStatusNota(const QString& status_notaid, db::Row* fila = nullptr);  // message
QString BuscarConceptoDebitoCredito(const QString& cdc_codigo,
                                    db::Row* fila = nullptr);                       // error
QString BuscarMedioTransporte(const QString& mtr_codigo, db::Row* fila = nullptr);  // silent
QString BuscarGrupoMedioTransporte(const QString& gmt_codigo,
                                   db::Row* fila = nullptr);  // message
QString BuscarTipoMedioTransporte(const QString& tmt_codigo,
                                  db::Row* fila = nullptr);  // message

// ---- Purchases, banks, ledger and payroll ----

QString BuscarSuplidorEdit(const QString& texto, const DevolverFoco& foco,
                           db::Row* fila = nullptr);                             // focus
QString BuscarSuplidor(const QString& sup_codigo, db::Row* fila = nullptr);      // message
QString BuscarTipoSuplidor(const QString& tsu_codigo, db::Row* fila = nullptr);  // message
// Active banks only.
QString BuscarBanco(const QString& ban_codigo, db::Row* fila = nullptr);  // error
QString BuscarCuentaBanco(const QString& ban_codigo, const QString& cta_numero,
                          db::Row* fila = nullptr);  // message (the bank's text)
QString BuscarConceptoDesembolso(const QString& cdc_codigo, db::Row* fila = nullptr);  // message
QString BuscarCuentaContable(const QString& cat_codigo, db::Row* fila = nullptr);      // message
QString BuscarCodigoDiario(const QString& cdi_codigo, bool mostrarMensaje,
                           db::Row* fila = nullptr);                            // message if asked
QString BuscarCentroCosto(const QString& cco_codigo, db::Row* fila = nullptr);  // silent
QString BuscarClasificacionCostosGastos(const QString& ccg_codigo,
                                        db::Row* fila = nullptr);              // message
QString BuscarTipoNomina(const QString& tno_codigo, db::Row* fila = nullptr);  // message
QString BuscarArea(const QString& are_codigo, db::Row* fila = nullptr);        // message
QString BuscarDepartamento(const QString& are_codigo, const QString& dep_codigo,
                           db::Row* fila = nullptr);  // message
QString BuscarSeccion(const QString& are_codigo, const QString& dep_codigo,
                      const QString& sec_codigo, db::Row* fila = nullptr);   // message
QString BuscarPosicion(const QString& pos_codigo, db::Row* fila = nullptr);  // message
QString BuscarTipoTransaccionNomina(const QString& ttr_codigo,
                                    db::Row* fila = nullptr);  // message
// Active employees only; names and surnames joined by one blank, trimmed as a whole.
QString BuscarEmpleado(const QString& emp_codigo, db::Row* fila = nullptr);  // message
// The transaction type that plays the payroll role etr_codigo; a role without one is undefined.
QString ObtenerEquivalenciaTransaccion(const QString& etr_codigo,
                                       db::Row* fila = nullptr);  // message
// The pay periods of the payroll type, year and period; with a blank location those of every
// location, the first one being the current. Message when there is none.
QList<db::Row> BuscarPeriodoNomina(const QString& tno_codigo, int ano, int periodo,
                                   const QString& loc_codigo);
