/*
 * Gathers the criteria of a cash reconciliation by shift, calculates it and prints it in a small
 * or large layout, summarised or detailed. Leaving the desk field fills in the shift and, if
 * blank, the user; criterios() turns the fields into the search criteria and generarReporte() uses
 * them for both calculation and heading. The reconciliation mode comes from the global
 * gs_modo_cuadre, which is cleared when the screen is destroyed. A button opens the variant by
 * document type as a separate form.
 */
#include "pos/reports/urepcuadrecajaturno.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/screens/abrirformulario.h"
#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/movimientoscaja.h"
#include "core/context/parametros.h"
#include "platform/db/error.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "pos/aperturacaja.h"
#include "pos/screens/campocaja.h"
#include "pos/reports/reportecuadrecaja.h"

// A blank field is a valid answer and returns a null date, which callers print as an empty text.
// An invalid date puts the focus on the field and throws, which stops the report before anything
// is calculated. The screen by document type uses this function too.
QDate FechaCuadre(ui::DateEdit* e)
{
    if (e->isBlank()) return {};
    const QDate d = e->date();
    if (!d.isValid()) {
        e->setFocus();
        throw db::Error("Fecha no válida.");
    }
    return d;
}

TFRepCuadreCajaTurno::TFRepCuadreCajaTurno(QWidget* parent)
    : TFRepCriterios("FRepCuadreCajaTurno", "Cuadre de Caja", parent)
{
    ui::Fields& f = campos();
    editfac_fechad = f.date("Desde Fecha", "editfac_fechad", {.width = 100});
    editfac_fechah = f.date("Hasta Fecha", "editfac_fechah", {.width = 100});
    editmon_codigo = f.edit("Moneda", "editmon_codigo", {.lookup = true, .upper = true, .width = 60});
    editcaj_turno = f.edit("Turno:", "editcaj_turno", {.width = 60});
    editcaj_codigo = f.edit("Caja", "editcaj_codigo", {.lookup = true, .upper = true, .width = 60});
    editcaja = f.beside("editcaja", {.readOnly = true, .width = 220});
    editusr_codigo = f.edit("Usuario", "editusr_codigo", {.lookup = true, .upper = true, .width = 120});
    mmoLocalidad = f.memo("Localidad", "mmoLocalidad", 60);
    editdiv_codigo = f.edit("División", "editdiv_codigo", {.lookup = true, .upper = true, .width = 60});
    editdivision = f.beside("editdivision", {.readOnly = true, .width = 220});
    // The order of the captions matters: generarReporte treats index 0 as "Resumen" here and as
    // "Pequeño" in the next group.
    opciones("rgTipo", "Tipo", {"Resumen", "Detalle"}, 1);
    opciones("rgFormato", "Formato", {"Pequeño", "Grande"}, 1);
    btnPorTipo = boton("Por Tipo Docmto", "btnPorTipo");
    resize(520, 460);

    const db::Row p = AbrirParametrosModulo("CAJ");
    // Credit invoices are shown by default: only a parameter that is filled in and reads as false
    // turns them off. A missing row or a blank value counts as yes.
    ashowfcr = p.isEmpty() || p.str("par_show_ftcredito").trimmed().isEmpty() ||
               p.flag("par_show_ftcredito");
    valoresIniciales();
    editdiv_codigo->setText(DivisionDeLocalidad(Conexion(), gs_cia_codigo, gs_loc_codigo));
    // Called by hand because the exit handler is connected only afterwards, and the division set
    // by the program needs its name shown as well.
    editdiv_codigoExit();

    ui::onExit(editdiv_codigo, [this] { editdiv_codigoExit(); });
    ui::onExit(editcaj_codigo, [this] { editcaj_codigoExit(); });
    connect(btnPorTipo, &QPushButton::clicked, this,
            [] { ui::guarded([] { AbrirFormularioMDI("TFRepCuadreCajaTipoDocumento"); }); });
}

TFRepCuadreCajaTurno::~TFRepCuadreCajaTurno()
{
    // The counting screen's mode lasts while this screen is open.
    gs_modo_cuadre.clear();
}

void TFRepCuadreCajaTurno::valoresIniciales()
{
    editfac_fechad->setDate(QDate::currentDate());
    editfac_fechah->setDate(QDate::currentDate());
}

void TFRepCuadreCajaTurno::editdiv_codigoExit()
{
    editdivision->clear();
    if (editdiv_codigo->text().trimmed().isEmpty()) return;
    const auto nombre = NombreDivision(Conexion(), gs_cia_codigo, editdiv_codigo->text());
    if (!nombre) {
        ui::advertir("STOP!!! Esta división no es válidad.");
        editdiv_codigo->setFocus();
        return;
    }
    editdivision->setText(*nombre);
}

void TFRepCuadreCajaTurno::editcaj_codigoExit()
{
    const auto caja = CajaDeCampo(editcaj_codigo, editcaja);
    if (!caja) return;
    // A closed desk is not refused: its reconciliation is wanted once it is closed.
    editcaj_turno->setText(caja->caj_turno);
    // A user already in the field is kept, even when the desk changes afterwards. Only a blank
    // field receives the user of the desk's first movement within the chosen locations and
    // division.
    if (editusr_codigo->text().trimmed().isEmpty())
        editusr_codigo->setText(UsuarioPrimerMovimiento(Conexion(), gs_cia_codigo,
                                                        LocalidadesDeLista(mmoLocalidad->toPlainText()),
                                                        editdiv_codigo->text(), caja->caj_codigo));
}

// With `validarFechas` false the dates stay null and the date fields are not read, so the criteria
// can be obtained without the exception an invalid date would raise.
CriteriosCuadre TFRepCuadreCajaTurno::criterios(bool validarFechas)
{
    CriteriosCuadre k;
    k.cia_codigo = gs_cia_codigo;
    if (validarFechas) {
        k.desde = FechaCuadre(editfac_fechad);
        k.hasta = FechaCuadre(editfac_fechah);
    }
    k.localidades = LocalidadesDeLista(mmoLocalidad->toPlainText());
    k.div_codigo = editdiv_codigo->text().trimmed();
    k.mon_codigo = editmon_codigo->text().trimmed();
    k.usr_codigo = editusr_codigo->text().trimmed();
    k.caj_codigo = editcaj_codigo->text().trimmed();
    k.turno = editcaj_turno->text().trimmed();
    k.modo = gs_modo_cuadre.trimmed();
    return k;
}

std::unique_ptr<report::Report> TFRepCuadreCajaTurno::generarReporte()
{
    const CriteriosCuadre k = criterios(true);
    // The same flag goes to the calculation and to the large layout, so both agree on whether
    // credit is included. The result is stored before the check for movements and therefore also
    // replaced by an empty search.
    resultado_ = CalcularCuadre(Conexion(), k, ashowfcr);
    if (resultado_.movimientos.isEmpty())
        throw db::Error("No se encontraron registros. Por favor verífique los criterios indicados!.");
    EncabezadoCuadre e;
    e.desde = k.desde.isValid() ? k.desde.toString("dd/MM/yyyy") : QString();
    e.hasta = k.hasta.isValid() ? k.hasta.toString("dd/MM/yyyy") : QString();
    // Without an end date only the first half is printed, for example "Desde: 01/03/2024".
    e.rango = "Desde: " + e.desde + (e.hasta.isEmpty() ? QString() : "    Hasta: " + e.hasta);
    e.turno = k.turno;
    e.cajero = k.usr_codigo;
    // Date and time come from the server, so the printed moment does not depend on the clock of
    // the workstation.
    e.fechaServidor = ObtenerFechaServidor();
    e.horaServidor = ObtenerHoraServidor();
    const bool resumen = opcion("rgTipo") == 0;
    std::unique_ptr<report::Report> r = opcion("rgFormato") == 0
                                            ? ReporteCuadrePequeno(resultado_, e, resumen)
                                            : ReporteCuadreGrande(resultado_, e, resumen, ashowfcr);
    r->setPreviewMaximized(true);
    return r;
}
