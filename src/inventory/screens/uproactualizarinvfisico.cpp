/*
 * Lets the user pick one physical count and take, then posts or rejects it through the base
 * screen's flow. The criteria become a CriterioConteos, the rows found become grid text, and the
 * base hands the chosen counts back to actualizarDocumento or rechazarDocumentos. Confirmation has
 * two routes: the base's own questions, or a warning panel laid over the screen. The panel route
 * returns false at first and restarts the posting from its "Si" button.
 */
#include "inventory/screens/uproactualizarinvfisico.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/screens/busquedasedit.h"
#include "core/context/datamodulo.h"
#include "core/context/parametros.h"
#include "core/textos.h"
#include "inventory/conteo_reglas.h"
#include "platform/db/error.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"

TFProActualizarInvFisico::TFProActualizarInvFisico(QWidget* parent)
    : TFproActualizacionBase("FProActualizarInvFisico", "Actualizar Inventario Físico",
                             "FProActualizarInvFisico", parent)
{
    ui::Fields& f = criterio();
    editcon_codigo = f.edit("Número de Conteo", "editcon_codigo", {.width = 100});
    editcon_toma = f.edit("Toma", "editcon_toma", {.width = 40, .maxLength = 1});
    editcon_fecha = f.date("Fecha", "editcon_fecha", {.width = 100});
    editalm_codigo = f.edit("Almacén", "editalm_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editAlmacen = f.beside("editAlmacen", {.readOnly = true, .width = 250});
    // The order has to match celdasDocumento and celdasDetalle, and confirmarActualizacion and
    // columnaConcepto address the first grid by fixed column numbers, so moving a column means
    // changing them too.
    terminarDiseno({"Toma", "Conteo", "Fecha", "Almacén", "Descripción Almacén", "Tipo", "Sumar"},
                   {"Toma", "Código", "Artículo", "Descripción", "Cantidad"});
    ui::onExit(editalm_codigo, [this] { editalm_codigoExit(); });
    textosRechazo = {"Desea RECHAZAR el o los conteos fisicos seleccionados ?",
                     "Está seguro(a) de RECHAZAR el o los conteos fisicos seleccionados ?",
                     "Proceso cancelado debido al siguiente mensaje: ",
                     "Proceso completado satisfactoriamente."};
    textosActualizacion.desea = "Desea actualizar el inventario físico ?";
    textosActualizacion.seguro = "Está seguro(a) de actualizar el inventario físico ?";

    // The panel belongs to the screen but to no layout, so it can float over the other controls.
    // The filled background keeps those controls from showing through.
    pnlAdvertencia = new QFrame(this);
    pnlAdvertencia->setObjectName("pnlAdvertencia");
    pnlAdvertencia->setFrameShape(QFrame::Panel);
    pnlAdvertencia->setFrameShadow(QFrame::Raised);
    pnlAdvertencia->setAutoFillBackground(true);
    mmAdvertencia = new QPlainTextEdit(pnlAdvertencia);
    mmAdvertencia->setObjectName("mmAdvertencia");
    mmAdvertencia->setReadOnly(true);
    mmAdvertencia->setPlainText(
        "El conteo seleccionado corresponde a un inventario general.\n"
        "Si decide continuar, el sistema actualizará las existencias de \n"
        "todo su \n"
        "almacen con los articulos y cantidades contenidas en dicho \n"
        "conteo.\n"
        "\n"
        "Esta seguro(a) de continuar con este proceso ?");
    btnaceptar = new QPushButton("Si", pnlAdvertencia);
    btnaceptar->setObjectName("btnaceptar");
    btnsalir = new QPushButton("No", pnlAdvertencia);
    btnsalir->setObjectName("btnsalir");
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnaceptar);
    botones->addWidget(btnsalir);
    auto* v = new QVBoxLayout(pnlAdvertencia);
    v->addWidget(mmAdvertencia, 1);
    v->addLayout(botones);
    pnlAdvertencia->setGeometry(0, 0, 440, 220);  // over the top left of the screen
    pnlAdvertencia->hide();
    // "Si" starts a posting that may throw, so it runs inside ui::guarded; "No" only hides the
    // panel and moves the focus.
    connect(btnaceptar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnaceptarClick(); }); });
    connect(btnsalir, &QPushButton::clicked, this, [this] { btnsalirClick(); });
}

// Counts need their own parameters, not the cost method of the general posting.
QString TFProActualizarInvFisico::verificarActualizacion()
{
    return RechazoParametrosConteo(Conexion());
}

// A general count replaces the stock of the whole warehouse: the warning panel asks instead of
// the two questions, and its "Si" posts without asking again.
bool TFProActualizarInvFisico::confirmarActualizacion()
{
    // While the panel is open the decision belongs to its buttons, so pressing the update button
    // again neither posts nor asks.
    if (pnlAdvertencia->isVisible()) return false;
    // Only row 0 is examined: "#" in column 0, some text in column 2 and anything other than "S"
    // in column 6 bring up the panel. Otherwise the base asks its usual questions.
    if (sgTransacciones->cells(0, 0) == "#" && !sgTransacciones->cells(2, 0).isEmpty() &&
        sgTransacciones->cells(6, 0) != "S") {
        pnlAdvertencia->show();
        pnlAdvertencia->raise();
        // The focus starts on "No", so pressing the space bar straight away declines.
        btnsalir->setFocus();
        // False ends this attempt; the posting begins again only from btnaceptarClick.
        return false;
    }
    return TFproActualizacionBase::confirmarActualizacion();
}

void TFProActualizarInvFisico::btnaceptarClick()
{
    // Hidden before posting, because confirmarActualizacion refuses while the panel is visible.
    // The false argument asks for the run without further questions.
    pnlAdvertencia->hide();
    actualizarMarcadas(false);
}

void TFProActualizarInvFisico::btnsalirClick()
{
    pnlAdvertencia->hide();
    btnActualizar->setFocus();
}

void TFProActualizarInvFisico::editalm_codigoExit()
{
    editAlmacen->clear();
    if (editalm_codigo->text().trimmed().isEmpty()) return;
    editAlmacen->setText(BuscarAlmacenEdit(editalm_codigo, true));
}

// Count number and take are required, and a missing one throws with the focus on its field. Date
// and warehouse may stay blank.
QList<db::Row> TFProActualizarInvFisico::leerPendientes()
{
    CriterioConteos k;
    // toLongLong gives 0 for blank or non-numeric text, so the single test below refuses "", "abc"
    // and "-5" alike.
    k.numero = editcon_codigo->text().trimmed().toLongLong();
    if (k.numero <= 0) {
        editcon_codigo->setFocus();
        throw db::Error("Debe especificar un numero de conteo.");
    }
    k.toma = editcon_toma->text().trimmed().toInt();
    // Tested on the text, not on the converted value: toInt gives 0 for a blank field and for a
    // typed "0", and only the blank one is refused.
    if (editcon_toma->text().trimmed().isEmpty()) {
        editcon_toma->setFocus();
        throw db::Error("Debe especificar la toma física que desea actualizar.");
    }
    const QString fecha = editcon_fecha->text().trimmed();
    k.fecha = fecha.isEmpty() ? QDate() : FechaDeTexto(fecha);
    k.alm_codigo = editalm_codigo->text();
    return BuscarConteosPendientes(Conexion(), k);
}

// Take and count number come first because they are the pair that identifies a count when
// actualizarDocumento is called.
QStringList TFProActualizarInvFisico::celdasDocumento(const db::Row& r)
{
    return {QString::number(r.integer("con_toma")),
            QString::number(r.integer("con_codigo")),
            r.date("con_fecha").toString("dd/MM/yyyy"),
            r.str("alm_codigo"),
            r.str("alm_descripcion"),
            r.str("con_tipo"),
            r.str("con_sumar_existencia")};
}

QStringList TFProActualizarInvFisico::celdasDetalle(const db::Row& r)
{
    return {QString::number(r.integer("con_toma")), QString::number(r.integer("con_codigo")),
            r.str("art_codigo"), r.str("art_descripcion"),
            num::formatearCantidad(r.dbl("cantidad"))};
}

// Posts one count as a list of one. It returns true whenever the call comes back, so a failure
// reaches the caller only as an exception.
bool TFProActualizarInvFisico::actualizarDocumento(const QString& toma, qint64 numero,
                                                   QString* articulo)
{
    PostearConteosFisicos(Conexion(), {numero}, toma.toInt(), {}, articulo);
    return true;
}

void TFProActualizarInvFisico::rechazarDocumentos(const QList<QPair<QString, qint64>>& conteos)
{
    // Rejection works on count numbers alone; the take held in the first half of each pair is not
    // passed on.
    QList<qint64> numeros;
    for (const auto& k : conteos) numeros << k.second;
    RechazarConteosFisicos(Conexion(), numeros);
}
