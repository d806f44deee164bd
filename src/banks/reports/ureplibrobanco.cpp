/*
 * Prints the movements of one bank account up to a required end date, with a balance on each line.
 * The defaults come from the company's bank parameters. generarReporte() first checks the required
 * fields, then LeerLibroBanco() delivers the lines one by one through a callback and returns the
 * account data and opening balance for the heading. ReporteListado() builds the final report from
 * both.
 */
#include "banks/reports/ureplibrobanco.h"

#include <QLineEdit>
#include <QRegularExpression>

#include "banks/libro_banco.h"
#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "platform/db/query.h"
#include "platform/db/error.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/numeros.h"
#include "platform/report/format.h"

namespace {
}

TFRepLibroBanco::TFRepLibroBanco(QWidget* parent)
    : TFRepCriterios("FRepLibroBanco", "Reporte de Libro de Banco", parent)
{
    editban_codigo = codigoCriterio("Banco", "editban_codigo", editbanco, "editbanco",
                                    [](const QString& codigo) { return BuscarBanco(codigo); });
    editcta_numero = codigoCriterio(
        "No. Cuenta", "editcta_numero", editcta_descripcion, "editcta_descripcion",
        [this](const QString& cta) { return BuscarCuentaBanco(editban_codigo->text().trimmed(), cta); },
        120);
    editbat_Fechad = campos().date("Desde Fecha", "editbat_Fechad", {.width = 100});
    editbat_Fechah = campos().date("Hasta Fecha", "editbat_Fechah", {.width = 100});
    opciones("rgOrden", "Orden para el Reporte", {"Numero Transaccion", "Fecha Transaccion"}, 0);
    limpiarAlActivar();
    resize(520, 300);
}

void TFRepLibroBanco::valoresIniciales()
{
    db::Query q(fdatamodulo->principal());
    q.sql("select ban_codigo, cta_numero from parametros_bco where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    // A company with no row in parametros_bco leaves here, so none of the fields below is filled,
    // the end date included.
    if (q.isEmpty()) return;
    editban_codigo->setText(q.str("ban_codigo").trimmed());
    editcta_numero->setText(q.str("cta_numero").trimmed());
    if (!editban_codigo->text().isEmpty())
        ui::guarded([this] { editbanco->setText(BuscarBanco(editban_codigo->text())); });
    if (!editcta_numero->text().isEmpty())
        ui::guarded([this] {
            editcta_descripcion->setText(
                BuscarCuentaBanco(editban_codigo->text(), editcta_numero->text()));
        });
    editbat_Fechah->setDate(QDate::currentDate());
}

std::unique_ptr<report::Report> TFRepLibroBanco::generarReporte()
{
    // The required fields are checked in the order bank, account, end date. The first one missing
    // gets the focus and ends the run before anything is read from the database.
    if (editban_codigo->text().trimmed().isEmpty()) {
        editban_codigo->setFocus();
        throw db::Error("Debe especificar un banco.");
    }
    if (editcta_numero->text().trimmed().isEmpty()) {
        editcta_numero->setFocus();
        throw db::Error("Debe especificar una cuenta.");
    }
    // Looks for a digit instead of testing for empty text, so a field holding only separators such
    // as "/  /" also counts as missing.
    if (!editbat_Fechah->text().contains(QRegularExpression("[0-9]"))) {
        editbat_Fechah->setFocus();
        throw db::Error(kBcoLibroFaltaFechaFinal);
    }
    const QDate desde = fechaCriterio(editbat_Fechad, "Desde Fecha");
    const QDate hasta = fechaCriterio(editbat_Fechah, "Hasta Fecha");
    report::Data datos({"fecha", "transaccion", "beneficiario", "debito", "credito", "balance"});
    // The callback fills datos while the book is being read, so the rows are complete once the
    // call returns. Type and number are joined into one column, for example "CHK 125". Option
    // index 1 asks for order by date.
    const LibroBanco l = LeerLibroBanco(
        fdatamodulo->principal(), editban_codigo->text(), editcta_numero->text(), desde, hasta,
        opcion("rgOrden") == 1, [&datos](const LineaLibroBanco& x) {
            datos.addRow(QVariantList{x.fecha.toString("dd/MM/yyyy"),
                                      QString(x.bat_tipo + " " + QString::number(x.bat_numero)),
                                      x.beneficiario, x.debito, x.credito, x.balance});
        });
    if (datos.isEmpty()) throw db::Error("No se encontraron registros.");

    EncabezadoReporte e = encabezado("LIBRO DE BANCO");
    // The date line repeats the text of the fields, while bank and account come from the result of
    // the read.
    e.lineas = {"DESDE EL " + editbat_Fechad->text() + " HASTA EL " + editbat_Fechah->text(),
                l.ban_codigo + "  " + l.ban_descripcion + "     Balance Inicial " +
                    num::formatear(l.balanceInicial, "##,###,##0.00"),
                "CUENTA No.: " + l.cta_numero};
    // The field names must match the columns of datos declared above.
    e.columnas = {{"Fecha", "fecha", 22, {}},
                  {"Transaccion", "transaccion", 28, {}},
                  {"Beneficiario", "beneficiario", 64, {}},
                  {"Debito", "debito", 26, report::kMascaraMonto},
                  {"Credito", "credito", 26, report::kMascaraMonto},
                  {"Balance", "balance", 28, "###,###,##0.00"}};
    auto r = ReporteListado("ppReport1", e, datos);
    return r;
}
