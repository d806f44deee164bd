#pragma once

// The cash reconciliation: the movements of one or more desks over a period and, per desk and
// currency, the opening float, the net of the movements, the expected balance and the verdict
// against what the cashier counted.

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "platform/db/row.h"
#include "pos/consultascaja.h"

namespace db {
class Connection;
}

struct CriteriosCuadre {
    QString cia_codigo;
    QStringList localidades;  // typed list; empty: the locations of the division
    QString div_codigo;
    QDate desde, hasta;  // invalid: no bound
    QString mon_codigo, usr_codigo, caj_codigo, turno;  // blank: any
    // With a desk typed the user is its cashier: the desk's movements count whoever recorded
    // them, as its closing counts them; the user still picks the cashier's count.
    QString modo;  // blank: every movement not rejected; else only movements in that state
};

// Sign of a movement by its document kind for the report by document type, which adds line by
// line: as SignoRecuento, with "RE" taken out and "DE" left aside.
int SignoLinea(const QString& tdo_tipo);

// "FALTANTE: " when the expected balance is above the counted total, "SOBRANTE: " below it,
// else `cuadrada`; the difference is always positive.
// The difference line of a desk whose count was never saved.
inline const QString kSinConteoCuadre = QStringLiteral("SIN CONTEO REGISTRADO");
// The two parts of the balance to count: cash, and the forms that are not cash.
inline const QString kEfectivoACuadrar = QStringLiteral("Efectivo a contar:");
inline const QString kOtrasFormasCuadre = QStringLiteral("Tarjetas y otras formas:");

QString VeredictoCuadre(double balanceFinal, double contado, double& diferencia,
                        const QString& cuadrada = "CAJA CUADRADA");

struct CajaCuadre {
    double balanceInicial = 0;
    double neto = 0;
    double balanceFinal = 0;
    // The balance to count, split: the float and the cash form's net (notes and coins in the
    // drawer), and the net of every other form (cards, cheques, transfers), which is not cash.
    double efectivo = 0;
    double otrasFormas = 0;
    double contado = 0;  // what the cashier counted for this desk and currency
    QString veredicto;
    double diferencia = 0;
    QList<db::Row> creditos;  // credit invoices of the desk, for information only
};

struct ResultadoCuadre {
    QList<db::Row> movimientos;  // listed, by currency, desk, payment form, type and number
    double neto = 0;             // signed recount of the listed movements
    QHash<QString, CajaCuadre> cajas;     // by Clave(mon, caj)
    QHash<QString, double> formasPago;    // by Clave(mon, caj, fpa)
    QHash<QString, double> netoPorMoneda; // small report: whole selection of the currency
    QHash<QString, double> otrasPorMoneda; // small report: the part of it not in cash
    QHash<QString, double> inicialActiva; // small report: open floats of the desks added
    QHash<QString, double> contadoPorMoneda;  // small report: the desks' counts added
    QSet<QString> monedasContadas;            // currencies with at least one count saved

    static QString Clave(const QString& a, const QString& b, const QString& c = {})
    {
        return a.trimmed() + '\x1f' + b.trimmed() + '\x1f' + c.trimmed();
    }
};

// The reconciliation of the criteria; no movement gives an empty list. With `creditos` the
// credit invoices of each desk are read too. Cash is the invoicing parameters' payment form (the
// one change and refunds are given in); without it every form counts as cash.
ResultadoCuadre CalcularCuadre(db::Connection& c, const CriteriosCuadre& k, bool creditos);

// The report by document type: the movements (never rejected ones, whatever the mode) and, per
// desk and currency, the float of the open shift and the line-by-line net.
struct ResultadoCuadreTipo {
    QList<db::Row> movimientos;
    QHash<QString, CajaCuadre> cajas;  // by ResultadoCuadre::Clave(mon, caj)
};
ResultadoCuadreTipo CalcularCuadrePorTipo(db::Connection& c, const CriteriosCuadre& k);

// The cashier of the first active movement of the desk, in the listed locations (or those of
// the division); blank when none.
QString UsuarioPrimerMovimiento(db::Connection& c, const QString& cia_codigo,
                                const QStringList& localidades, const QString& div_codigo,
                                const QString& caj_codigo);
