/*
 * Collects the criteria for a cash reconciliation by document type, has CalcularCuadrePorTipo work
 * it out and passes the result to the layout function. Leaving the desk field checks that the desk
 * exists, is open and has movements, and shows the user of its first one. The calculated result is
 * stored in the object, so it can still be read through resultado() after the report has been
 * built.
 */
#include "pos/reports/urepcuadrecajatipodocumento.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/movimientoscaja.h"
#include "platform/db/error.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "pos/aperturacaja.h"
#include "pos/reports/reportecuadrecaja.h"
#include "pos/reports/urepcuadrecajaturno.h"

TFRepCuadreCajaTipoDocumento::TFRepCuadreCajaTipoDocumento(QWidget* parent)
    : TFRepCriterios("FRepCuadreCajaTipoDocumento", "Cuadre de Caja por Tipo de Documento", parent)
{
    ui::Fields& f = campos();
    editfac_fechad = f.date("Desde Fecha", "editfac_fechad", {.width = 100});
    editfac_fechah = f.date("Hasta Fecha", "editfac_fechah", {.width = 100});
    editmon_codigo = f.edit("Moneda", "editmon_codigo", {.lookup = true, .upper = true, .width = 60});
    editcaj_turno = f.edit("Turno:", "editcaj_turno", {.width = 60});
    editcaj_codigo = f.edit("Caja", "editcaj_codigo", {.lookup = true, .upper = true, .width = 60});
    editcaja = f.beside("editcaja", {.readOnly = true, .width = 220});
    editusr_codigo = f.edit("Usuario", "editusr_codigo", {.readOnly = true, .width = 120});
    mmoLocalidad = f.memo("Localidad", "mmoLocalidad", 60);
    resize(520, 400);
    valoresIniciales();
    ui::onExit(editcaj_codigo, [this] { editcaj_codigoExit(); });
    // The dates return to today each time the window signals its activation, replacing whatever
    // was typed in them.
    connect(this, &ui::ChildWindow::activated, this, [this] { valoresIniciales(); });
}

void TFRepCuadreCajaTipoDocumento::valoresIniciales()
{
    editfac_fechad->setDate(QDate::currentDate());
    editfac_fechah->setDate(QDate::currentDate());
}

void TFRepCuadreCajaTipoDocumento::editcaj_codigoExit()
{
    editcaja->clear();
    if (editcaj_codigo->text().trimmed().isEmpty()) return;
    db::Connection& c = fdatamodulo->principal();
    const auto caja = LeerCaja(c, gs_cia_codigo, gs_loc_codigo, editcaj_codigo->text());
    if (!caja) {
        ui::advertir("Caja no encontrada.");
        editcaj_codigo->setFocus();
        return;
    }
    editcaja->setText(caja->caj_descripcion);
    // Unlike the reconciliation by shift, this screen warns about a closed desk and sends the user
    // back to the field. The desk's name stays visible, as it was set before this test.
    if (!caja->abierta()) {
        ui::advertir("Esta caja no está abierta!!!");
        editcaj_codigo->setFocus();
        return;
    }
    // The empty arguments leave locations and division out of the search. The user found is only
    // displayed: generarReporte does not add it to the criteria.
    const QString usr = UsuarioPrimerMovimiento(c, gs_cia_codigo, {}, {}, caja->caj_codigo);
    if (usr.isEmpty()) {
        ui::advertir("No se encontraron registros.");
        editcaj_codigo->setFocus();
        return;
    }
    editusr_codigo->setText(usr);
}

std::unique_ptr<report::Report> TFRepCuadreCajaTipoDocumento::generarReporte()
{
    CriteriosCuadre k;
    k.cia_codigo = gs_cia_codigo;
    k.desde = FechaCuadre(editfac_fechad);
    k.hasta = FechaCuadre(editfac_fechah);
    k.localidades = LocalidadesDeLista(mmoLocalidad->toPlainText());
    k.mon_codigo = editmon_codigo->text().trimmed();
    k.caj_codigo = editcaj_codigo->text().trimmed();
    k.turno = editcaj_turno->text().trimmed();
    // Stored before the check for movements, so a search that finds nothing also replaces the
    // previous result.
    resultado_ = CalcularCuadrePorTipo(fdatamodulo->principal(), k);
    if (resultado_.movimientos.isEmpty())
        throw db::Error("No se encontraron registros. Por favor verífique los criterios indicados!.");
    EncabezadoCuadre e;
    e.desde = k.desde.isValid() ? k.desde.toString("dd/MM/yyyy") : QString();
    e.hasta = k.hasta.isValid() ? k.hasta.toString("dd/MM/yyyy") : QString();
    // A blank end date drops the second half, giving for example "Desde: 01/03/2024". The cashier
    // and server time fields of the heading stay empty here.
    e.rango = "Desde: " + e.desde + (e.hasta.isEmpty() ? QString() : "    Hasta: " + e.hasta);
    e.turno = k.turno;
    std::unique_ptr<report::Report> r = ReporteCuadrePorTipo(resultado_, e);
    r->setPreviewMaximized(true);
    return r;
}
