// "Imprimir" of the notes form: the detailed note with its lines or the summary of an advance,
// charge or income, the authorisation a type may demand before printing, and the reprint rules.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/documents/procesos.h"
#include "core/textos.h"
#include "core/screens/uframesolicitudreimpresion.h"
#include "platform/db/query.h"
#include "platform/db/connection.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "receivables/screens/uproregistronotas.h"

// Turns a stored customer note into a printed page. btnImprimirClick reads the note's rows, picks
// the detailed or the summary layout, settles whether printing or reprinting is allowed and
// collects the computed texts in a PieNotaCxc. CrearReporteNotaCxc then lays out the page from
// those rows and that struct alone, without touching the form or the database. imprimirReporte
// comes last: it attaches the step that marks the note as printed and only then passes the report
// to presentar, because a report shown before that would leave no mark.
std::unique_ptr<report::Report> CrearReporteNotaCxc(const QList<db::Row>& filas, bool detallado,
                                                    const PieNotaCxc& pie)
{
    auto r = std::make_unique<report::Report>(detallado ? "ppReport1" : "ppReport2");
    // The heading comes from the first row, since the note's own columns are read from there. An
    // empty list falls back to an empty row, so first() is not called on a list without elements.
    const db::Row h = filas.isEmpty() ? db::Row() : filas.first();
    r->setDocumentName(h.str("tdo_descripcion").trimmed());
    r->page().letter().setMargins(6.35);
    r->page().paperWidth = 215.9;
    // Half a page (5.5 in) for the types printed on half sheets, 11 in for the others.
    r->page().paperHeight = h.str("tdo_formato_impresion").trimmed().toUpper() == "M" ? 139.7 : 279.4;
    r->setPreviewMaximized(true);
    const double w = r->page().bodyWidth();

    auto& cab = r->pageHeader().setHeight(detallado ? 78 : 72);
    cab.label(h.str("loc_descripcion").trimmed(), "lblLocalidad").at(0, 0).size(w, 6).bold().alignCenter();
    cab.label(h.str("loc_direccion").trimmed(), "lblDireccion").at(0, 6).size(w, 5).alignCenter();
    cab.label("Telefono: " + h.str("loc_telefono").trimmed(), "lblTelefono").at(0, 11).size(w / 2, 5);
    // A note with a fiscal number carries its issuer's RNC.
    const QString rncEmisor = h.str("cxc_ncf").trimmed().isEmpty() ? QString() : h.str("cia_rnc").trimmed();
    // The RNC shares the fax label and is added only when rncEmisor has text. Without a fiscal
    // number the label ends after the fax.
    cab.label("Fax: " + h.str("loc_fax").trimmed() + (rncEmisor.isEmpty() ? QString() : "   RNC: " + rncEmisor),
              "lblFax").at(w / 2, 11).size(w / 2, 5);
    cab.label(h.str("tdo_descripcion").trimmed(), "lblTipo").at(0, 17).size(w, 6).bold().alignCenter();
    // y is the top of the current heading line in millimetres. It runs through 24, 30, 35, 41, 46,
    // 51, 57 and 64, so the 5 mm column titles end at 69, inside the 72 mm band of the summary and
    // the 78 mm band of the detailed note. An extra line needs a taller band in both layouts.
    double y = 24;
    cab.label("Numero: " + QString::number(h.integer("cxc_codigo")), "lblNumero").at(0, y).size(45, 5).bold();
    cab.label("Fecha: " + h.date("cxc_fecha").toString("dd/MM/yyyy"), "lblFecha").at(47, y).size(40, 5);
    cab.label("Hora:", "lblHora").at(89, y).size(10, 5);
    cab.system(report::SystemValue::PrintTime, "sysHora").at(99, y).size(25, 5);
    cab.label("Cobrador: " + h.str("cob_nombre").trimmed(), "lblCobrador").at(126, y).size(w - 126, 5);
    y += 6;
    const QString nombre = QString(h.str("clt_nombres").trimmed() + " " + h.str("clt_apellidos").trimmed()).trimmed();
    cab.label("Datos del Cliente", "lblDatosCliente").at(0, y).size(50, 5).bold();
    cab.label(h.str("clt_codigo").trimmed(), "lblClt_codigo").at(50, y).size(30, 5);
    // Several labels have a different object name in each layout, so code that finds one by name
    // must use the name of the layout in hand.
    cab.label(nombre, detallado ? "lblCliente" : "lblNombre_Cliente").at(80, y).size(w - 80, 5);
    y += 5;
    cab.label(h.str("clt_direccion").trimmed(), detallado ? "lblcltDireccion" : "lblClt_direccion")
        .at(0, y).size(w / 2, 5);
    if (detallado) {
        cab.label("RNC: " + h.str("clt_rnc").trimmed(), "lblCltRnc").at(w / 2, y).size(w / 2, 5);
    } else {
        cab.label("Cedula: " + h.str("clt_cedula").trimmed(), "lblClt_Cedula").at(w / 2, y).size(w / 4, 5);
        cab.label("Telefono: " + h.str("clt_telefono").trimmed(), "lblClt_Telefono")
            .at(3 * w / 4, y).size(w / 4, 5);
    }
    y += 6;
    cab.label("Datos del Documento", "lblDatosDocumento").at(0, y).size(50, 5).bold();
    cab.label("Concepto: " + h.str("cxc_concepto").trimmed(), "lblConcepto").at(50, y).size(w - 50, 5);
    y += 5;
    cab.label("NCF: " + h.str("cxc_ncf").trimmed(), "lblNCF").at(0, y).size(60, 5);
    cab.label("Referencia: " + h.str("cxc_referencia").trimmed(), "lblReferencia").at(62, y).size(70, 5);
    cab.label("Monto: " + num::formatear(h.dbl("cxc_monto_original"), "###,###,##0.00"), "lblMonto")
        .at(134, y).size(w - 134, 5).bold();
    y += 5;
    cab.label(pie.montoLetras, detallado ? "lblMonto_Letras" : "lblMontoLetras").at(0, y).size(w, 5);
    y += 6;
    // There is no separate reprint flag: a non-empty reimpresaPor is what makes the page a
    // reprint. The print date appears on each detailed note, but on a summary only when it is a
    // reprint.
    const bool reimpresa = !pie.reimpresaPor.isEmpty();
    cab.label("Reimpresion", detallado ? "lblreimpreso" : "lblreimpreso2").at(0, y).size(30, 5).bold()
        .setVisible(reimpresa);
    cab.label(pie.reimpresaPor, detallado ? "lblusr_reimprime" : "lblusr_reimprime2").at(32, y).size(60, 5);
    cab.label("Fecha Imp:", "lblFechaImp").at(94, y).size(20, 5).setVisible(detallado || reimpresa);
    cab.system(report::SystemValue::PrintDate, detallado ? "sysFechaImp" : "varFecha_Reimpresion2")
        .at(114, y).size(25, 5).setVisible(detallado || reimpresa);
    if (detallado) {
        cab.label("Hora Imp:", "lblHoraImp").at(140, y).size(18, 5);
        cab.system(report::SystemValue::PrintTime, "sysHoraImp").at(158, y).size(25, 5);
    }
    y += 7;
    const QStringList titulos = detallado ? QStringList{"Tipo", "Factura", "Pagare", "Fecha", "Pendiente", "Cargo",
                                                        "Descuento", "Aplicado", "Balance"}
                                          : QStringList{"Tipo", "Numero", "Pagare", "Pendiente", "Cargo",
                                                        "Aplicado", "Balance"};
    // The columns share the width equally, so paso follows the number of titles: w / 9 in the
    // detailed note and w / 7 in the summary. Adding a title shifts the others, and the detail
    // fields must move with them.
    const double paso = w / titulos.size();
    for (int i = 0; i < titulos.size(); ++i)
        cab.label(titulos[i], "lblCol" + QString::number(i)).at(i * paso, y).size(paso, 5).bold();

    if (detallado) {
        auto& d = r->detail().setHeight(5);
        d.field("tdo_codigo_referencia", "fldTipo").at(0, 0).size(paso, 5);
        d.field("cxc_codigo_referencia", "fldFactura").at(paso, 0).size(paso, 5);
        d.field("pag_codigo_referencia", "fldPagare").at(2 * paso, 0).size(paso, 5);
        d.field("dcc_fecha_vence", "fldFechaVence").setFormat("dd/mm/yyyy").at(3 * paso, 0).size(paso, 5);
        // The order must match the last five titles, Pendiente to Balance. The four fields above
        // fill steps 0 to 3, and amount i goes to step 4 + i, so dcc_monto (i = 3) lands on step
        // 7, under "Aplicado".
        const char* montos[] = {"pendiente_referencia", "dcc_cargo", "dcc_descuento", "dcc_monto",
                                "dcc_balance_actual"};
        for (int i = 0; i < 5; ++i)
            d.field(montos[i], QString("fldMonto%1").arg(i)).setFormat("#,###,##0.00")
                .at((4 + i) * paso, 0).size(paso, 5).alignRight();
        auto& grupo = r->addGroup("grpDocumento", "cxc_codigo");
        auto& g = grupo.footer().setHeight(7);
        g.label("Balance Pendiente:", "lblBalance").at(0, 1).size(40, 5).bold();
        // When the balance is not wanted the label stays and 0.00 is printed beside it.
        g.label(num::formatear(pie.imprimirBalance ? pie.balancePendiente : 0.0, "###,###,##0.00"), "vBalance")
            .at(40, 1).size(30, 5).alignRight();
    }
    // The signatures follow the lines in the detailed note and sit in the page footer of the
    // summary.
    auto& s = detallado ? r->summary().setHeight(30) : r->pageFooter().setHeight(30);
    const QStringList firmas{"Cajero(a)", "Cliente"};
    for (int i = 0; i < firmas.size(); ++i) {
        // Each signature takes half the width with a 10 mm gap at both ends: the first line runs
        // from 10 to w/2 - 10, the second from w/2 + 10 to w - 10.
        const double x = i * (w / 2) + 10;
        s.line(x, 18, x + w / 2 - 20, 18, "linFirma" + QString::number(i));
        s.label(firmas[i], "lblFirma" + QString::number(i)).at(x, 19).size(w / 2 - 20, 5).alignCenter();
    }
    s.label(pie.usuario, detallado ? "lblusuario" : "lblusuario2").at(0, 25).size(60, 5);
    // imprimirReporte hangs its hook on the summary band in both layouts, so this layout needs the
    // band as well, even though its signatures are in the page footer.
    if (!detallado) r->summary().setHeight(1);
    // The detailed note receives one row per application line. The summary has no line fields and
    // gets the heading row alone, however many rows were read.
    r->setData(report::Data::fromRows(detallado ? filas : QList<db::Row>{h}));
    return r;
}

// Reads the right of the session user from the database on each call, so a change to it counts at
// once. A user who is not found has no right. Only the summary branch of btnImprimirClick asks
// this; the detailed branch relies on the reprint request frame.
bool Tfproregistronotasdebitocredito::UsrReImprimeCXC() const
{
    db::Query q(fdatamodulo->principal());
    q.sql("select usr_reimprimir_cxc from usuarios where usr_codigo = :usr").bind("usr", gs_usr_codigo).open();
    return !q.isEmpty() && q.str("usr_reimprimir_cxc").trimmed().toUpper() == "S";
}

// The hook keeps a raw pointer to the report, which btnImprimirClick owns and destroys on return,
// so presentar must be finished with the report when it returns. The device is read when the band
// prints and not when the hook is attached. tdo and numero are copied, so the note marked is the
// one that was read, whatever the fields hold by then.
void Tfproregistronotasdebitocredito::imprimirReporte(report::Report& r, const QString& tdo, qint64 numero)
{
    // Only a report generated for a printer marks the note printed; a preview marks nothing.
    report::Report* rep = &r;
    r.summary().onBeforePrint([this, rep, tdo, numero] {
        if (rep->device() != report::Device::Printer) return;
        MarcarNotaCxcImpresa(fdatamodulo->principal(), tdo, numero);
        btnGrabar->setEnabled(false);
    });
    if (presentar) presentar(r);
}

void Tfproregistronotasdebitocredito::btnImprimirClick()
{
    const QString tdo = edittdo_codigo->text().trimmed().toUpper();
    if (tdo.isEmpty()) {
        edittdo_codigo->setFocus();
        throw Rechazo("Debe especificar un tipo de documento.");
    }
    // toLongLong gives 0 for blank or non-numeric text, so the test below also turns those away,
    // along with zero and negative numbers.
    const qint64 numero = editcxc_codigo->text().trimmed().toLongLong();
    if (numero <= 0) {
        editcxc_codigo->setFocus();
        throw Rechazo("Debe especificar un número de documento.");
    }
    db::Connection& c = fdatamodulo->principal();
    FrameSolicitudReImpresion1->hide();
    // A type that cannot be read counts as detailed; only a type found and reporting no
    // applications gets the summary.
    const auto tipo = LeerTipoDocumentoCxc(c, gs_cia_codigo, tdo);
    const bool detallado = !(tipo && tipo->sinAplicaciones());
    const QList<db::Row> filas = LeerNotaCxcImprimir(c, tdo, numero, detallado);
    if (filas.isEmpty()) throw Rechazo("Documento no encontrado. Por favor verifique.");
    const db::Row h = filas.first();
    const bool impresa = h.str("cxc_ind_impresa").trimmed() == "S";
    const QString clt = h.str("clt_codigo").trimmed();
    const QString nombre = QString(h.str("clt_nombres").trimmed() + " " + h.str("clt_apellidos").trimmed()).trimmed();

    PieNotaCxc pie;
    pie.usuario = h.str("usr_codigo_add").trimmed();
    pie.montoLetras = ConvertirMontoALetras(h.dbl("cxc_monto_original"), true);

    if (detallado) {
        db::Query a(c);
        a.sql("select tdo_autorizar_imprimir from tipos_documentos where cia_codigo = :cia and tdo_codigo = :tdo")
            .bind("cia", gs_cia_codigo)
            .bind("tdo", tdo)
            .open();
        const bool autorizarImprimir = !a.isEmpty() && a.str("tdo_autorizar_imprimir").trimmed().toUpper() == "S";
        // With the flag on, a note in any state other than "A" is not printed. The user may send a
        // request instead, and the method ends here whether it was sent, declined or failed.
        if (autorizarImprimir && h.str("cxc_estado").trimmed() != "A") {
            ui::informar("STOP!!! Antes de imprimir, debe actualizar esta transacción.");
            if (ui::preguntar("Desea enviar una solicitud de actualización?")) {
                try {
                    // The success message comes after the commit, so a db::Error in the insert or
                    // in the commit leads to the failure message instead.
                    db::Transaction tr(c);
                    RegistrarProcesoEjecutado(c, "solicitudautorizacion", tdo, QString::number(numero),
                                              TextoSolicitudActualizacionNotaCxc(
                                                  gs_usr_codigo, FechaServidor(), clt, nombre,
                                                  editaplicado->text(), h.str("cxc_concepto").trimmed()),
                                              true);
                    tr.commit();
                    ui::informar("Solicitud enviada correctamente.");
                } catch (const db::Error& e) {
                    ui::mostrarError("Solicitud no enviada debido al siguiente mensaje: " + e.text());
                }
            }
            btnImprimir->setFocus();
            return;
        }
        pie.imprimirBalance = cbBalance->isChecked();
        // The balance is queried only when the box is ticked.
        pie.balancePendiente = pie.imprimirBalance ? BalancePendienteNotaCxc(c, clt) : 0.0;
        if (impresa) {
            pie.reimpresaPor = "ReImpresa por: " + gs_usr_codigo;
            // The frame must be given the note's data before PermiteReImpresion is asked.
            FrameSolicitudReImpresion1->Preparar(tdo, h.str("tdo_descripcion").trimmed(), numero,
                                                 h.date("cxc_fecha").toString("dd/MM/yyyy"),
                                                 "(" + clt + ") " + nombre,
                                                 num::formatear(h.dbl("cxc_monto_original"), "#,0.00"));
            // Without an authorised request the frame waits for the user's cause.
            if (!FrameSolicitudReImpresion1->PermiteReImpresion()) return;
        }
        auto r = CrearReporteNotaCxc(filas, true, pie);
        imprimirReporte(*r, tdo, numero);
        if (impresa) FrameSolicitudReImpresion1->UpdateAutorizacionReImpresion();
        return;
    }

    if (impresa) {
        if (UsrReImprimeCXC()) {
            pie.reimpresaPor = "ReImpresa por: " + gs_usr_codigo;
        } else {
            // A supervisor with the right approves this one print; the session user stays.
            const db::Row supervisor = pedirSupervisor() ? pedirSupervisor()() : db::Row();
            // An empty row covers both cases, no supervisor prompt installed and a prompt that
            // returned nobody. Printing then stops without a message.
            if (supervisor.isEmpty()) return;
            const QString usr = supervisor.str("usr_codigo").trimmed();
            db::Query u(c);
            // The right is read again for the supervisor's code, so approval depends on the
            // usuarios table and not on what the prompt returned. The legend then shows the
            // supervisor's name, while the other branches show the session user's code.
            u.sql("select usr_nombre, usr_reimprimir_cxc from usuarios where usr_codigo = :usr").bind("usr", usr).open();
            if (u.isEmpty() || u.str("usr_reimprimir_cxc").trimmed().toUpper() != "S")
                throw Rechazo("Este usuario no puede reimprimir documentos.");
            pie.reimpresaPor = "ReImpresa por: " + u.str("usr_nombre").trimmed();
        }
    }
    // The balance box plays no part here, because the summary layout has no balance line.
    auto r = CrearReporteNotaCxc(filas, false, pie);
    imprimirReporte(*r, tdo, numero);
}
