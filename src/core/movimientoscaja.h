#pragma once

// Cash desks and their movements: what every screen that takes or pays out money uses to check
// the desk it records on and to write one cash-desk row per payment line inside its own save.
// The sign of a movement in the cash count comes from the kind of its document type, never from
// the row.

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

namespace db {
class Connection;
class Query;
}

// A cash desk of a location (table caja).
struct Caja {
    QString cia_codigo;
    QString loc_codigo;
    QString caj_codigo;
    QString caj_descripcion;
    QString caj_turno;  // shift code of the current (or last) opening
    QString cat_codigo;
    QString caj_estado;  // "A" open, "C" closed
    qint64 caj_ultimo_desembolso = 0;
    QString tdo_codigo;  // default document type of the point of sale

    bool abierta() const { return caj_estado.trimmed() == "A"; }
};

std::optional<Caja> LeerCaja(db::Connection& c, const QString& cia_codigo,
                             const QString& loc_codigo, const QString& caj_codigo);

inline const QString kCajaCerradaMovimiento = QStringLiteral("Esta caja no esta abierta.");

// Checks the desk a new money document is recorded on. Empty when it is usable; otherwise the
// message to show: "Caja no encontrada." or, for a closed desk, "Esta caja no esta abierta."
// (the point of sale shows its own text for a closed desk through abierta()).
QString ValidarCajaDocumento(const std::optional<Caja>& caja, bool documentoNuevo);

// Cash-desk parameters of a company (parametro_caja); defaults when the row is missing.
struct ParametrosCaja {
    bool diaTurno = false;          // par_dia_turno: the shift code carries the day of month
    bool mostrarCreditos = true;    // par_show_ftcredito: the reconciliation lists credit sales
};
ParametrosCaja LeerParametrosCaja(db::Connection& c, const QString& cia_codigo);

// The shift code stored for shift `turno` (1 to 9) opened on `fecha`: the digit, followed by
// the two-digit day of month when diaTurno holds ("207" for shift 2 on the 7th). Empty for a
// shift outside 1 to 9.
QString CodigoTurno(int turno, const QDate& fecha, bool diaTurno);

// The desk last opened for the user (usuarios.caj_codigo), blank when none.
QString CajaDelUsuario(db::Connection& c, const QString& usr_codigo);
// The cashier of a desk: the user it was last opened for (usuarios.caj_codigo), the first by
// code when several; blank when none. The operator of a money document saved with nobody
// logged in.
QString UsuarioDeCaja(db::Connection& c, const QString& caj_codigo);
// Who a document saved at this workstation is recorded under: the user logged in; with nobody
// logged in, the cashier of the desk the document goes into (UsuarioDeCaja); blank when there is
// none.
QString UsuarioQueGraba(db::Connection& c, const QString& caj_codigo);

// The company's cash payment form: the invoicing parameters' own (par_fpa_codigo), upper-cased,
// blank when none is set.
QString FormaPagoEfectivoParametro(db::Connection& c, const QString& cia_codigo);
// The form a writer records the money of a document without a payment breakdown under: the
// company's cash form, or "EFE", the form older documents carry, when none is set.
inline const QString kFormaPagoEfectivoAnterior = QStringLiteral("EFE");
QString FormaPagoEfectivo(db::Connection& c, const QString& cia_codigo);
// Whether a movement of payment form fpa is cash for a company whose cash form is efectivo
// (FormaPagoEfectivoParametro): that form or "EFE", which older documents were stored with.
// Without a cash form set every form counts as cash.
bool EsFormaPagoEfectivo(const QString& fpa_codigo, const QString& efectivo);

// Whether documents of the type enter the cash count (tipos_documentos.tdo_ind_cuadre_caja).
bool TipoAfectaCaja(db::Connection& c, const QString& cia_codigo, const QString& tdo_codigo);

// The document whose payment lines become movements.
struct DocumentoCaja {
    QString cia_codigo;
    QString loc_codigo;
    QString tdo_codigo;
    // The number as the rows bind it: a document's number still being drawn goes as what reads
    // it on the server (ClaveDocumento::valorNumero).
    QVariant trs_numero = qint64(0);
};

// One payment line of a document, as a cash-desk movement (table cuadre_caja_detalle).
struct MovimientoCaja {
    int ccd_item = 0;  // line number, from 1
    QString caj_codigo;
    QString fpa_codigo;
    QString usr_codigo;
    QDate trs_fecha;    // document date
    QString trs_hora;   // "hhmm"; the time of the save when left empty
    double trs_monto = 0;
    QString mon_codigo;
    QVariant mon_tasa;  // null when the writer records no rate
    QString ccd_turno;  // the desk's caj_turno when the document is recorded
    QString ccd_estado = "A";
    QString trs_estado;  // disbursements only: "A" authorised, "R" annulled
    QString cliente_suplidor_beneficiario;
};

// What a row that is already stored keeps when its document is written again.
enum class FilaExistente {
    Reescribir,  // every column takes the new value
    // The row keeps what it has: who took the money, at which desk, on which date and at what
    // time, its state and its shift, so a closed shift's count keeps it; the payment form,
    // amount, currency, rate and name change (a payment-form change). New rows are written as
    // given.
    Conservar,
};

// Writes the document's movements inside the caller's transaction: a row with the same key is
// updated in place, a new one inserted, and the document's other rows deleted, so a document
// saved again keeps exactly its current lines (no movement at all deletes them all). Every saver
// of the system that takes or pays out money writes its cash-desk rows here, so this is where a
// new active row into a desk that exists and is not open is refused (Rechazo with
// kCajaCerradaMovimiento): no closing would ever count it. Rows already stored keep their desk.
// Throws db::Error.
void EscribirMovimientosCaja(db::Connection& c, const DocumentoCaja& d,
                             const QList<MovimientoCaja>& movimientos,
                             FilaExistente existente = FilaExistente::Reescribir);

// A document numbered by its own save has no movements yet. Its desks are read before the
// number is drawn (CajasAbiertas: desk code -> open, a missing desk counting as open), and
// its movements then written without reading the stored ones, several rows per statement, with
// the refusal of EscribirMovimientosCaja for a desk that is not open (a desk not in abiertas is
// read then).
// The desks' state in one statement, sent without waiting for its answer where the connection
// sends so (it is read with the statement that follows): abiertas() once it is read.
class CajasAbiertas {
public:
    CajasAbiertas(db::Connection& c, const QString& cia_codigo, const QString& loc_codigo,
                  const QStringList& cajas);
    ~CajasAbiertas();
    CajasAbiertas(const CajasAbiertas&) = delete;
    CajasAbiertas& operator=(const CajasAbiertas&) = delete;
    bool leidas() const;
    QHash<QString, bool> abiertas() const;

private:
    std::unique_ptr<db::Query> q_;
    QStringList cajas_;
};
void InsertarMovimientosCaja(db::Connection& c, const DocumentoCaja& d,
                             const QList<MovimientoCaja>& movimientos,
                             QHash<QString, bool> abiertas = {});

// The document's movements in line order.
QList<MovimientoCaja> LeerMovimientosCaja(db::Connection& c, const DocumentoCaja& d);

// A rejected document's movements stay with state "R" and leave every closing and report; with
// sinMonto their amount becomes 0 as well (documents whose money never stays in the count).
void RechazarMovimientosCaja(db::Connection& c, const DocumentoCaja& d, bool sinMonto = false);
