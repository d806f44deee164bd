/*
 * Lists the sellers of the working company between two codes. The window checks each code on
 * leaving its field and shows the seller's name beside it, while the report goes through
 * Vendedores, which builds its query from the two codes alone. Company and location come from
 * globals, not from the window.
 */
#include "sales/reports/urepvendedores.h"

#include <QLineEdit>
#include <QPushButton>

#include "core/lookups/criterios.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"

report::Data Vendedores(db::Connection& c, const QString& desde, const QString& hasta)
{
    CriteriosReporte q(c, "ven.cia_codigo", gs_cia_codigo);
    // The location is joined by the working code and not by anything in the seller's row, so each
    // row shows the same description. Being a left join, it keeps the sellers when that location
    // is not found and leaves the description null.
    q.select("select ven.ven_codigo, ven.ven_nombre, ven.ven_comision, loc.loc_descripcion")
        .from("vendedores ven"
              " join companias cia on cia.cia_codigo = ven.cia_codigo"
              " left join localidades loc on loc.cia_codigo = ven.cia_codigo and loc.loc_codigo = :loc_trabajo")
        .bind("loc_trabajo", gs_loc_codigo)
        .rango("ven.ven_codigo", desde, hasta)
        .orden("ven.ven_codigo");
    return report::Data::fromSelect(q.consulta());
}

TfRepVendedores::TfRepVendedores(QWidget* parent) : TFRepCriterios("FRepVendedores", "Reporte de Vendedores.", parent)
{
    edVendedor01 = campos().edit("Desde", "edVendedor01", {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    edNombre01 = campos().beside("edNombre01", {.readOnly = true, .width = 260});
    edNombre01->setEnabled(false);
    edVendedor02 = campos().edit("Hastal", "edVendedor02", {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    edNombre02 = campos().beside("edNombre02", {.readOnly = true, .width = 260});
    edNombre02->setEnabled(false);
    // Shared by both codes. An empty code shows the given word for an open end. Otherwise the name
    // is read within the working company; an unknown code clears the name, takes the focus back
    // and throws.
    auto salir = [this](QLineEdit* codigo, QLineEdit* nombre, const QString& vacio) {
        const QString c = codigo->text().trimmed();
        if (c.isEmpty()) {
            nombre->setText(vacio);
            return;
        }
        db::Query q(fdatamodulo->principal(),
                    "select ven_nombre from vendedores where cia_codigo = :cia and ven_codigo = :ven");
        q.bind("cia", gs_cia_codigo).bind("ven", c).open();
        if (q.isEmpty()) {
            nombre->clear();
            codigo->setFocus();
            throw db::Error("Este vendedor no existe. Verifique.!");
        }
        nombre->setText(q.str("ven_nombre").trimmed());
    };
    // salir is copied into each handler because the local variable is gone once the constructor
    // returns.
    ui::onExit(edVendedor01, [this, salir] { salir(edVendedor01, edNombre01, "Inicio"); });
    ui::onExit(edVendedor02, [this, salir] { salir(edVendedor02, edNombre02, "Final"); });
    valoresIniciales();
    resize(480, 220);
}

void TfRepVendedores::valoresIniciales()
{
    // The same words salir shows for empty codes.
    edNombre01->setText("Inicio");
    edNombre02->setText("Final");
}

std::unique_ptr<report::Report> TfRepVendedores::generarReporte()
{
    // Checked before reading any seller: without the FAC parameters the report is refused and the
    // focus goes to the print button.
    if (AbrirParametrosModulo("FAC").isEmpty()) {
        btnImprimir->setFocus();
        throw db::Error("No se han definido los parametros (FAC).");
    }
    const report::Data filas = Vendedores(fdatamodulo->principal(), edVendedor01->text(), edVendedor02->text());
    if (filas.isEmpty()) throw db::Error("No se encontraron registros.");
    EncabezadoReporte e = encabezado("Reporte de Vendedores.");
    e.columnas = {{"Código", "ven_codigo", 20, {}},
                  {"Nombre", "ven_nombre", 100, {}},
                  {"Comisión %", "ven_comision", 26, "#,0.00"},
                  {"Localidad", "loc_descripcion", 50, {}}};
    return ReporteListado("rptVendedores", e, filas);
}
