#pragma once

// Check layouts as data: one description per print-format code, read by one renderer
// (repcheques.h). A description says where each text of the check goes and in which style
// (textoscheque.h), the paper, the stub and accounting-line memos, pictures and frames, and
// the copy decorations of the layouts drawn whole on plain paper.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "platform/report/report.h"

// What a field of a check prints.
enum class TextoChequeTipo {
    Fijo,              // the field's text alone
    Numero,            // bat_numero
    NumeroCeros,       // bat_numero, six digits
    NumeroCentrado,    // bat_numero centred in 12 characters of "*"
    NumeroFormulario,  // bat_numero_formulario
    Dia,               // date by names
    Mes,
    Ano,
    Ano2,              // last two digits of the year
    DiaNumero,         // "dd", "mm", "yyyy" in three fields
    MesNumero,
    CasillaDia,        // date in boxes
    CasillaMes,
    CasillaAno,
    FechaLinea,        // the eight digits on one line
    FechaTexto,        // "5 de MARZO del 2024"
    FechaCorta,        // dd/mm/yyyy
    FechaMesDiaAno,    // "03 05 2024"
    Vence,             // the due date dd/mm/yyyy, when there is one
    Beneficiario,      // as stored or framed (marco)
    MontoPlano,
    MontoEstrellas,
    MontoCentrado,
    MontoFormato,      // bat_monto with the field's format
    Letras,            // amount in words, framed (marco) or filled (rellenar)
    Concepto,          // the concept memo
    ConceptoCorto,     // the first 35 characters of the trimmed concept
    ConceptoDebCre,    // description of the debit/credit concept
    TituloCuenta,      // cta_descripcion
    CtaTitulo,         // cta_titulo
    Direccion,         // lines printed when the account prints the tax number
    Telefono,
    Rnc,
    RncCompania,       // "RNC  " + cia_rnc
    Responsable,       // loc_responsable
    NombreBanco,
    DireccionBanco,
    CuentaNumero,      // the account number
    Digito,            // "Digito: " + user + "   >  " + date and time
};

// Where a field goes: the check body (header) or the stub printed at the foot of the sheet.
enum class BandaCheque { Cuerpo, Pie };

struct CampoCheque {
    TextoChequeTipo tipo = TextoChequeTipo::Fijo;
    double x = 0;
    double y = 0;
    double ancho = 50;
    report::Align alinear = report::Align::Left;
    double puntos = 10;
    bool negrita = false;
    QString familia = QStringLiteral("Arial");
    QString texto;    // fixed text, or what goes before the value
    QString sufijo;   // what goes after the value
    QString formato;  // MontoFormato
    int marco = 0;    // asterisks each side (payee, words)
    int rellenar = 0; // words centred in their length + rellenar
    bool subrayado = false;
    bool decoracion = false;  // copy decoration of the plain-paper layouts
    bool soloRnc = false;     // shown only when the account prints the tax number
    double alto = 4.6;
    BandaCheque banda = BandaCheque::Cuerpo;
};

// How the accounting lines of a check are printed.
enum class LineasChequeModo {
    Ninguna,
    PorFila,       // location - account, description, debit, credit
    PorCuenta,     // consecutive lines of one account merged
    PorCuentaCxp,  // by account with an auxiliary column and the payables line
    Cuentas,       // one line each: account, description, debit, credit
    CuentasCentro, // account, cost centre (auxiliary), description, debit, credit
    Resumen,       // lines other than the bank's own: account [+ 6 blanks + description], amount
};

// A memo column of the accounting lines: 0 code, 1 description, 2 auxiliary, 3 debit, 4 credit.
struct ColumnaCheque {
    int columna = 0;
    double x = 0;
    double ancho = 23.5;
    report::Align alinear = report::Align::Left;
};

// A row of one small picture repeated behind a line (protective background).
struct MosaicoCheque {
    double ancho = 4;
    double alto = 4;
    int cuantos = 0;
    double xPrimero = 0;
    double xUltimo = 0;
    double y = 0;
};

// A frame, rule or picture.
struct FiguraCheque {
    enum class Tipo { Marco, Linea, Logo };
    Tipo tipo = Tipo::Marco;
    double x = 0;
    double y = 0;
    double ancho = 0;
    double alto = 0;
    bool decoracion = false;
};

struct DisenoCheque {
    QString codigo;
    QString nombre;  // the report's name
    double anchoPapel = 215.9;
    double altoPapel = 279.4;
    double margenIzq = 6.35, margenSup = 6.35, margenDer = 6.35, margenInf = 6.35;
    bool maximizada = false;
    int copias = 1;
    double altoCuerpo = 100;
    double altoPie = 0;  // 0: no stub at the foot
    QList<CampoCheque> campos;
    bool vencePrimero = false;  // the date texts take the due date when the check has one

    LineasChequeModo lineas = LineasChequeModo::Ninguna;
    double lineasY = 0;
    QList<ColumnaCheque> columnas;
    double puntosLineas = 10;
    bool negritaLineas = false;
    int maxLineas = 0;      // 0: no limit
    bool altoCorrida = false;  // memo heights of the printing run: one line more
    bool resumenDescripcion = false;  // Resumen: the description when the detail is asked for
    bool lineasSoloDesglose = false;  // the lines print only when the detail is asked for

    // Accounting lines as a sub-report in the summary band (one row each).
    bool subreporte = false;
    double subreporteY = 0;
    bool subreporteDescripcion = true;
    QString formatoSubreporte = QStringLiteral("#,0.00");

    QList<MosaicoCheque> mosaicos;
    QList<FiguraCheque> figuras;
    bool pasadas = false;  // copy decorations follow the printing passes
    QString conceptoDebCreFaltante;  // refused when the concept code is unknown
};

// The check register's layouts by print-format code (compared exactly), in selection order.
const QList<DisenoCheque>& DisenosRegistroCheques();
// The printing run's layouts by code ("1", "2", "3", "4", "5", "8", "9", "10", "17").
const QList<DisenoCheque>& DisenosImpresionCheques();
// The print-format codes the printing run has a layout for, in its order: what a bank
// account may name.
QStringList FormatosCheque();
// The same codes each with what its layout prints ("3 - Concepto y resumen arriba, ..."), for the
// account's "Formato" list: code stored, description shown.
QList<QPair<QString, QString>> FormatosChequeDescritos();
// Empty when the account's print format is blank or one of those; otherwise the refusal.
QString ErrorFormatoCheque(const QString& codigo);
// The printing run's refusal of an account whose format has no layout (a blank one included),
// naming where the format is chosen.
QString SinDisenoCheque(const QString& codigo);
// The layout of that code, or null.
const DisenoCheque* BuscarDisenoCheque(const QList<DisenoCheque>& disenos, const QString& codigo);
