#pragma once

// Saving a document: a header, its lines and its accounting lines, written the same way by every
// saving screen and batch. The save checks first without writing, then does everything in one
// transaction: whatever fails, nothing of the document stays and no number is consumed.
//
//   GrabadorDocumento g(kTablasInventario);
//   g.verificar = [&](db::Connection& c) { ... throw Rechazo("Debe especificar ...") ... };
//   g.contables = [&](db::Connection& c, const ClaveDocumento& k) { return lineas; };
//   DocumentoAGrabar d;  d.tdo_codigo = "EN";  d.encabezado = {...};  d.lineas = {...};
//   if (g.grabar(c, d)) mostrar(d.numero);

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/documents/lineasdigitadas.h"
#include "platform/db/error.h"
#include "platform/db/row.h"

namespace db {
class Connection;
class Query;
}

// Columns and values of one row, in the order they are written.
using CamposFila = QList<QPair<QString, QVariant>>;

// The column names of a row, in its order.
QStringList NombresColumnas(const CamposFila& campos);

// Where one kind of document lives. Every table is keyed by company, location, document type and
// the document number; lines and accounting lines add their item.
struct TablasDocumento {
    QString encabezado;    // "transacciones_inv"
    QString numero;        // number column of every table: "tri_codigo"
    QString detalle;       // "transacciones_inv_detalle"
    QString itemDetalle;   // "dti_item"
    QString contable;      // "transacciones_inv_contable"; empty when the kind has none
    QString itemContable;  // "tdc_item"
    // The accounting lines' number column when it is not the document's ("cxp_codigo").
    QString numeroContable;
    // The accounting lines' own location column ("loc_destino"), when a line may belong to
    // another location than its document's; the lines then balance in each location.
    QString localidadContable;
};

struct ClaveDocumento {
    QString cia_codigo;
    QString loc_codigo;
    QString tdo_codigo;
    qint64 numero = 0;
    // While the number is drawn by a statement whose answer is not read yet: what reads it on the
    // server (a db::ValorEnServidor), which the rows that carry it bind in its place.
    QVariant numeroPorLeer;

    // The number as the rows that carry it bind it.
    QVariant valorNumero() const
    {
        return numeroPorLeer.isValid() ? numeroPorLeer : QVariant(numero);
    }
};

// Thrown inside a save by a step whose owner has changed what the next try does (a posting the
// stock refused, left out of it): the save's transaction is rolled back without a message and the
// save runs again from the transaction's start.
class GrabacionARepetir : public db::Error {
public:
    explicit GrabacionARepetir(const QString& motivo) : db::Error(motivo) {}
};

// What the screen gathered. numero 0 asks for the next free number of the type, drawn inside
// the save; a typed number is saved under that number, changing the document when it exists.
struct DocumentoAGrabar {
    QString cia_codigo;  // blank: gs_cia_codigo
    QString loc_codigo;  // blank: gs_loc_codigo
    QString tdo_codigo;
    qint64 numero = 0;
    CamposFila encabezado;     // written on insert and on change
    CamposFila encabezadoAlCrear;  // written on insert only (flags a later step owns)
    QList<CamposFila> lineas;  // items 1, 2, ... in this order; every line names the same columns
    // Process-log entry written with the save; empty proceso writes none.
    QString proceso;
    QString comentario;
};

// A draw from another counter that a new header's insert makes in its own statement (a fiscal
// receipt number): on PostgreSQL, where the header takes its number on insert, the document's
// counter, this draw and the header are one statement, the header's columns taking the drawn
// values, so that both counter rows are held for the server's work and not for a round trip.
struct TomaEnEncabezado {
    // Parts of the statement's "with" ("f as (update ...)"), their values bound into its query.
    QString ctes;
    // The part giving the draw's one row; without a row nothing was drawn and no header is
    // written.
    QString fuente;
    // Header columns whose value is an expression over fuente, in place of their bound value.
    QList<QPair<QString, QString>> columnas;
    // Expressions the statement's answer returns ("(select ...) as name"), for leer.
    QStringList devueltas;
    // Reads the answer once the number is known to be drawn; escrito: the header was written
    // with the drawn values (a number some row already held writes none). May refuse (throw).
    std::function<void(const db::Query& respuesta, bool escrito)> leer;
};

class GrabadorDocumento {
public:
    // Each step of the save, in order; trasPaso is told after each one.
    enum class Paso {
        Verificar,
        Preparar,
        Numero,
        Encabezado,
        Lineas,
        Dependientes,
        Contables,
        Bitacora
    };

    explicit GrabadorDocumento(TablasDocumento tablas);

    // Checks that write nothing and run before the transaction; throw db::Error (a Rechazo) to
    // refuse with its text.
    std::function<void(db::Connection&)> verificar;
    // A document whose lines a user typed: after verificar, its header and lines are checked
    // by VerificarLineasDigitadas (lineasdigitadas.h) before the transaction.
    std::optional<ReglasLineasDigitadas> lineasDigitadas;
    // Their read sent inside the transaction, ahead of antesDeLineas, so that it travels with
    // the first statement there that waits (on PostgreSQL one round trip fewer); their refusal
    // is still the one told, before any of antesDeLineas's, and the save writes nothing. For a
    // saver whose antesDeLineas only reads, or writes what the rollback takes back.
    bool lineasDigitadasAlPreparar = false;
    // The stored header when the document exists; throw to refuse changing it (its state).
    std::function<void(const db::Row& existente)> alModificar;
    // Work inside the transaction before the number is drawn and before the lines are
    // rewritten (the lines saved before are still there), such as stock bookings. On a new
    // document the number is still 0.
    std::function<void(db::Connection&, const ClaveDocumento&)> antesDeLineas;
    // Work of a new document that needs the counter's lock but not the number (another counter
    // drawn after the document's own): where the header takes its number on insert, it runs
    // once, its statements sent with the counter's update and the header, before their answers
    // are read. Elsewhere it does not run, and the hooks below do that work.
    std::function<void(db::Connection&)> conElContador;
    // On PostgreSQL, with numeroLibreAlInsertar: a draw the new header's insert makes in the same
    // statement as the counter's update (TomaEnEncabezado), its values bound into the query
    // given; hayNumero is the SQL condition that the document's number was drawn, for the draw
    // to hold to. nullopt: none (conElContador does the work, as on SQLite). Asked once, for
    // the first number drawn.
    std::function<std::optional<TomaEnEncabezado>(db::Query&, const QString& hayNumero)>
        tomaEnEncabezado;
    // With tomaEnEncabezado on PostgreSQL: the rows that carry a new document's number (lines,
    // despuesDeLineas, contables, the process log, antesDeConfirmar) are sent in the round trip of
    // the statement that draws it, before its answer is read, so that the counter's row is held
    // for the server's work and the commit only. They name the number by what reads it from the
    // counter's row (ClaveDocumento::numeroPorLeer): every hook after the number binds
    // ClaveDocumento::valorNumero and reads nothing by the number. A number some row already
    // holds has the save run again the other way. Read once the work before the number is done
    // (antesDeLineas may set it).
    bool filasConElContador = false;
    // Work of a new document sent ahead of the statement that draws its number, in its round
    // trip (a write that needs no number, such as a posting's stock exit); it gives what checks
    // its answers, run once the number is drawn. A refusal there fails the save, the number's
    // draw with it.
    std::function<std::function<void()>(db::Connection&)> antesDelContador;
    // Once the number is drawn, before the header is written: the header fields known only
    // then (a fiscal receipt number drawn after the document's own, columns written only when
    // the row is created); it may also complete the lines (d.lineas), whose statements are then
    // built after it. existe says whether the stored document is being changed.
    std::function<void(db::Connection&, const ClaveDocumento&, bool existe, CamposFila& encabezado)>
        completarEncabezado;
    // Rows of other tables that hang on the numbered document (payments, plans, fiscal numbers,
    // a refund, a receivable credit), written once header and lines are; existente tells a
    // re-save.
    std::function<void(db::Connection&, const ClaveDocumento&, bool existente)> despuesDeLineas;
    // The accounting lines, built once header, lines and dependent rows are written; nullopt
    // leaves the stored ones as they are, an empty list deletes them. Their columns tdc_debito
    // and tdc_credito must balance (mensajeDescuadre), in each location of
    // TablasDocumento::localidadContable.
    std::function<std::optional<QList<CamposFila>>(db::Connection&, const ClaveDocumento&)>
        contables;
    // Work that commits with the save: run inside its transaction once everything, the process
    // log included, is written, right before the commit, so one flush of the disk serves both
    // (a posting that follows the save, under a savepoint of its own when its refusal must
    // leave the document saved). A throw fails the save. With filasConElContador it runs before
    // the number's answer is read.
    std::function<void(db::Connection&, const ClaveDocumento&)> antesDeConfirmar;
    // Told after each step; a throw there fails the save at that step (tests use it).
    std::function<void(Paso)> trasPaso;
    // The audit dates and times of the header (fecha_add/hora_add, fecha_mod/hora_mod) from the
    // database server instead of this workstation's clock.
    bool relojServidor = false;
    // A new number is checked free by the header's insert itself ("on conflict do nothing" on
    // company, location, type and number, which the header table must hold as its key), one
    // statement less while the counter's row is locked. Not with completarEncabezado, which
    // runs between the number and the header.
    bool numeroLibreAlInsertar = false;
    // Whether a change of a stored header writes usr_codigo_mod, fecha_mod and hora_mod.
    bool auditoria = true;
    // Prefix of the message shown when the save fails; the failure's text follows it.
    QString mensajeCancelado = QStringLiteral("Proceso Cancelado debido al siguiente mensaje: ");
    // The accounting lines are written only when their debits equal their credits in cents
    // (core/cuadrecontable.h), per location where the lines carry one; otherwise the save fails
    // with this text (" Localidad: " and the location after it) and writes nothing.
    QString mensajeDescuadre = QStringLiteral("Debitos y Creditos no Balanceados en el detalle contable.");

    // Saves the document; on success numero holds its number and true is returned. A failure
    // rolls everything back, shows the cancellation message with the reason and returns false.
    // The process log is written on the same connection, inside the save's transaction.
    bool grabar(db::Connection& c, DocumentoAGrabar& d);
    // The text of the last failure (may be empty when the refusal showed its own message).
    const QString& error() const { return error_; }

    // Lines rows go in statements of at most this many rows.
    static constexpr int kFilasPorSentencia = 100;

private:
    // Rows written.
    int escribirEncabezado(db::Connection& c, const ClaveDocumento& k, const CamposFila& encabezado,
                           const CamposFila& alCrear, bool existe,
                           const std::optional<QDateTime>& momento);
    // The new header's insert into q: its number k's, or the text numeroSql names (then a
    // number some row already holds writes nothing).
    // With desde, the values are selected from it (insert ... select), the columns of
    // expresiones taking their expression instead of a bound value.
    void prepararEncabezado(db::Query& q, db::Connection& c, const ClaveDocumento& k,
                            const CamposFila& encabezado, const CamposFila& alCrear,
                            const std::optional<QDateTime>& momento,
                            const QString& numeroSql = {},
                            const QList<QPair<QString, QString>>& expresiones = {},
                            const QString& desde = {});
    // The counter's update, toma's draw and the new header in one statement; the number drawn,
    // *escritas the header rows written. junto as SiguienteNumeroDocumentoCon's. numeradas, when
    // given, writes the rows that carry the number before the answer is read (k.numeroPorLeer
    // set meanwhile); a number found taken then throws GrabacionARepetir.
    qint64 numeroConToma(db::Query& fila, db::Connection& c, ClaveDocumento& k,
                         const CamposFila& encabezado, const CamposFila& alCrear,
                         const std::optional<QDateTime>& momento, const TomaEnEncabezado& toma,
                         const std::function<void()>& junto, int* escritas,
                         const std::function<void()>& numeradas);
    // One try of the save, inside its transaction; filasConContador: filasConElContador may be
    // used.
    // digitadas: the typed lines still to check (lineasDigitadasAlPreparar), cleared once
    // they pass.
    void escribir(db::Connection& c, DocumentoAGrabar& d, ClaveDocumento& k,
                  bool filasConContador, bool& digitadas);
    void paso(Paso p);

    TablasDocumento t_;
    QString error_;
    // Who the header records as its author (UsuarioQueGraba of its desk), read once per save.
    QString usuario_;
};

// Writes item-numbered rows of a document (lines, accounting lines) from item 1: existing items
// are changed, missing ones inserted, several rows per statement, and items past the last one
// deleted. Every row names the same columns. nuevo: the document was numbered by this save, so
// it has no rows to delete.
void ReescribirFilasDocumento(db::Connection& c, const QString& tabla, const QString& columnaNumero,
                              const QString& columnaItem, const ClaveDocumento& k,
                              const QList<CamposFila>& filas, bool nuevo = false);

// The statements of ReescribirFilasDocumento built before the document's number is known, so that
// a save drawing its number from a shared counter only binds the number and sends them while the
// counter's row is locked. k's number is not read here.
class FilasDocumentoPreparadas {
public:
    FilasDocumentoPreparadas(db::Connection& c, const QString& tabla, const QString& columnaNumero,
                             const QString& columnaItem, const ClaveDocumento& k,
                             const QList<CamposFila>& filas);
    ~FilasDocumentoPreparadas();
    FilasDocumentoPreparadas(const FilasDocumentoPreparadas&) = delete;
    FilasDocumentoPreparadas& operator=(const FilasDocumentoPreparadas&) = delete;
    // Writes the rows under k (its number included); nuevo as ReescribirFilasDocumento's.
    void escribir(const ClaveDocumento& k, bool nuevo);

private:
    db::Connection& c_;
    QString tabla_;
    QString columnaNumero_;
    QString columnaItem_;
    qsizetype filas_ = 0;
    std::vector<std::unique_ptr<db::Query>> inserciones_;
};

// The next number of the type that no row of tabla (company, location, type, columnaNumero)
// holds yet; the numbers found taken are consumed on the way. Inside the caller's transaction.
// avisar false: a missing counter only throws (the caller reports it).
qint64 SiguienteNumeroLibre(db::Connection& c, const QString& tdo_codigo, const QString& tabla,
                            const QString& columnaNumero, bool avisar = true);
