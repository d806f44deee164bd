/*
 * Shows what is owed to suppliers, split by days overdue, and lets the user open one supplier's
 * documents. The exit handlers check the codes as they are typed; btn1Click then gathers the
 * criteria with filtro(), fills the totals and lists the suppliers. A double click on a supplier
 * queries its documents and shows them in Paneldetalle, which BitBtn1Click hides again. Both grids
 * are built and filled from column lists, so headings and values stay aligned. The supplier grid
 * and suplidores_ must keep the same row order, because the double click uses the grid row as an
 * index into that list.
 */
#include "payables/screens/uconsultacuentaporpagar.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/simbolomoneda.h"
#include "platform/db/error.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/report/format.h"

namespace {

// A column of the inquiry's grids: caption, field, and how the value shows.
struct ColumnaConsultaCxp {
    const char* titulo;
    const char* campo;
    // Selects the formatting branch in llenarConsultaCxp. Texto is the default, so plain text
    // columns give only a caption and a field.
    enum Tipo { Texto, Monto, Fecha, Moneda } tipo = Texto;
};

// The order here is the order on screen. Each field name must exist in the rows of
// SuplidoresConsultaCxp, since the cells are read by name.
const QList<ColumnaConsultaCxp> kCxpConSuplidores = {
    {"LOCALIDAD", "loc_descripcion"},
    {"CODIGO", "sup_codigo"},
    {"NOMBRE DEL SUPLIDOR", "sup_nombre"},
    {"TELEFONO", "sup_telefono"},
    {"BALANCE ACTUAL", "cxp_balance", ColumnaConsultaCxp::Monto},
    {"NO VENCIDO", "novencido", ColumnaConsultaCxp::Monto},
    {"1-30 DIAS", "d0130", ColumnaConsultaCxp::Monto},
    {"MAS 31 DIAS", "d31mas", ColumnaConsultaCxp::Monto},
    // Each currency has its own row: the amounts of a row are in its currency.
    {"MONEDA", "mon_codigo", ColumnaConsultaCxp::Moneda}};

// Read from the rows of DocumentosConsultaCxp. Days overdue beyond 30 are split into four ranges
// here, where the supplier list has a single column.
const QList<ColumnaConsultaCxp> kCxpConDocumentos = {
    {"LOCALIDAD", "loc_descripcion"},
    {"TIPO", "tdo_codigo"},
    {"NO. TRS", "cxp_codigo"},
    {"No. FACTURA", "cxp_referencia"},
    {"FECHA", "cxp_fecha", ColumnaConsultaCxp::Fecha},
    {"VENCE", "cxp_fecha_vence", ColumnaConsultaCxp::Fecha},
    {"BALANCE ACTUAL", "cxp_balance", ColumnaConsultaCxp::Monto},
    {"NO VENCIDO", "novencido", ColumnaConsultaCxp::Monto},
    {"1-30 DIAS", "d0130", ColumnaConsultaCxp::Monto},
    {"31-60 DIAS", "d3160", ColumnaConsultaCxp::Monto},
    {"61-90 DIAS", "d6190", ColumnaConsultaCxp::Monto},
    {"91-120 DIAS", "d91120", ColumnaConsultaCxp::Monto},
    {"MAS 120", "d121mas", ColumnaConsultaCxp::Monto}};

// Builds the headings from a column list; llenarConsultaCxp must later get the same list for the
// same grid, or values would land under the wrong captions. Cells cannot be edited and a click
// selects one whole row, as the grid only serves to view and pick.
QTableWidget* grillaConsultaCxp(const QString& nombre, const QList<ColumnaConsultaCxp>& columnas,
                                QWidget* padre)
{
    auto* g = new QTableWidget(padre);
    g->setObjectName(nombre);
    g->setColumnCount(static_cast<int>(columnas.size()));
    QStringList titulos;
    for (const ColumnaConsultaCxp& c : columnas) titulos << QString::fromUtf8(c.titulo);
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setVisible(false);
    g->resizeColumnsToContents();
    return g;
}

void llenarConsultaCxp(QTableWidget* g, const QList<ColumnaConsultaCxp>& columnas,
                       const QList<db::Row>& filas)
{
    // Dropping to zero rows first deletes the old items, so nothing of the previous search
    // survives.
    g->setRowCount(0);
    g->setRowCount(static_cast<int>(filas.size()));
    for (int i = 0; i < filas.size(); ++i) {
        const db::Row& r = filas.at(i);
        for (int k = 0; k < columnas.size(); ++k) {
            const ColumnaConsultaCxp& c = columnas.at(k);
            const QString campo = QString::fromLatin1(c.campo);
            QString texto;
            switch (c.tipo) {
                case ColumnaConsultaCxp::Monto:
                    texto = num::formatear(r.dbl(campo), report::kMascaraMonto);
                    break;
                case ColumnaConsultaCxp::Fecha:
                    // Qt formats an invalid date as an empty string, so such a cell stays blank.
                    texto = r.date(campo).toString("dd/MM/yyyy");
                    break;
                case ColumnaConsultaCxp::Texto:
                    texto = r.str(campo).trimmed();
                    break;
                case ColumnaConsultaCxp::Moneda:
                    texto = SimboloMoneda(r.str(campo));
                    break;
            }
            auto* item = new QTableWidgetItem(texto);
            if (c.tipo == ColumnaConsultaCxp::Monto)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes it when the row goes.
            g->setItem(i, k, item);
        }
    }
    g->resizeColumnsToContents();
    // Makes the first row current, so there is a selection at once. An empty result has no current
    // row, and currentRow() then gives -1.
    if (!filas.isEmpty()) g->setCurrentCell(0, 0);
}

// A typed date criterion: blank is no bound, a text that is no date stops the search.
QDate fechaConsultaCxp(ui::DateEdit* e)
{
    if (e->isBlank()) return {};
    const QDate d = e->date();
    if (!d.isValid()) {
        // Focus moves before the throw, so the user is back in the field at fault when the message
        // has been read.
        e->setFocus();
        throw db::Error("Fecha no válida.");
    }
    return d;
}

// A typed day bound: blank, or a whole number.
QString diasConsultaCxp(QLineEdit* e)
{
    const QString t = e->text().trimmed();
    // Starts true so that a blank text passes without a conversion. For typed text toInt decides:
    // "30" and "-5" pass, "1.5" and "abc" are refused. The text is returned, not the number, which
    // keeps blank distinct from 0.
    bool ok = true;
    if (!t.isEmpty()) (void)t.toInt(&ok);
    if (!ok) {
        e->setFocus();
        throw db::Error("'" + t + "' no es un número válido.");
    }
    return t;
}

}  // namespace

Tfconsultacuentasporpagar::Tfconsultacuentasporpagar(QWidget* parent)
    : ui::ChildWindow("fconsultacuentasporpagar", parent)
{
    setWindowTitle("Consulta cuentas por pagar");
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);

    panelFiltro = new QWidget(this);
    panelFiltro->setObjectName("panelFiltro");
    auto* lf = new QHBoxLayout(panelFiltro);
    lf->setContentsMargins(0, 0, 0, 0);
    auto* izquierda = new QWidget(panelFiltro);
    ui::Fields f(izquierda);
    editcia_codigo = f.edit("Compañía", "editcia_codigo", {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editCompania = f.beside("editCompania", {.readOnly = true, .width = 240});
    editloc_codigo = f.edit("Localidad", "editloc_codigo", {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editlocalidad = f.beside("editlocalidad", {.readOnly = true, .width = 240});
    editsup_codigo = f.edit("Suplidor", "editsup_codigo", {.lookup = true, .upper = true, .width = 90, .maxLength = 10});
    editsuplidor = f.beside("editsuplidor", {.readOnly = true, .width = 240});
    editfactura = f.edit("Número FT", "editfactura", {.width = 150, .maxLength = 30});
    f.stretch();
    lf->addWidget(izquierda);

    auto* centro = new QWidget(panelFiltro);
    auto* lc = new QVBoxLayout(centro);
    lc->setContentsMargins(0, 0, 0, 0);
    auto* rgFecha = new QGroupBox(centro);
    rgFecha->setObjectName("rgFecha");
    auto* lr = new QHBoxLayout(rgFecha);
    rbFechaFT = new QRadioButton("Fecha FT", rgFecha);
    rbFechaFT->setObjectName("rbFechaFT");
    rbFechaVence = new QRadioButton("Fec. Vence", rgFecha);
    rbFechaVence->setObjectName("rbFechaVence");
    // Radio buttons with the same parent exclude each other in Qt, so one is set from the start
    // and filtro() needs to read only rbFechaVence.
    rbFechaFT->setChecked(true);
    lr->addWidget(rbFechaFT);
    lr->addWidget(rbFechaVence);
    lc->addWidget(rgFecha);
    auto* fechas = new QWidget(centro);
    ui::Fields ff(fechas);
    editFechaInicio = ff.date("Fecha Inicio", "editFechaInicio");
    editFechaFin = ff.date("Fecha Fin", "editFechaFin");
    lc->addWidget(fechas);
    auto* rgDias = new QGroupBox("Días Vencidos", centro);
    rgDias->setObjectName("gbDiasVencidos");
    ui::Fields fd(rgDias);
    editDesdeDia = fd.edit("Desde", "editDesdeDia", {.width = 60, .maxLength = 6, .right = true});
    edithastaDia = fd.edit("Hasta", "edithastaDia", {.width = 60, .maxLength = 6, .right = true});
    lc->addWidget(rgDias);
    btn1 = new QPushButton("Buscar", centro);
    btn1->setObjectName("btn1");
    lc->addWidget(btn1);
    lc->addStretch();
    lf->addWidget(centro);

    auto* derecha = new QWidget(panelFiltro);
    ui::Fields ft(derecha);
    Edittotalcxp = ft.edit("Total CXP", "Edittotalcxp", {.readOnly = true, .width = 240, .right = true});
    Edittotalnovencido = ft.edit("Total No Vencido", "Edittotalnovencido", {.readOnly = true, .width = 240, .right = true});
    Edittotal130 = ft.edit("Total 1-30 Dias", "Edittotal130", {.readOnly = true, .width = 240, .right = true});
    Edittotalmas30 = ft.edit("Total mas 30 dias", "Edittotalmas30", {.readOnly = true, .width = 240, .right = true});
    ft.stretch();
    lf->addWidget(derecha);
    lf->addStretch();
    l->addWidget(panelFiltro);

    Paneldetalle = new QWidget(this);
    Paneldetalle->setObjectName("Paneldetalle");
    auto* ld = new QVBoxLayout(Paneldetalle);
    ld->setContentsMargins(0, 0, 0, 0);
    auto* barra = new QHBoxLayout;
    DBEdit1 = new QLineEdit(Paneldetalle);
    DBEdit1->setObjectName("DBEdit1");
    DBEdit1->setReadOnly(true);
    BitBtn1 = new QPushButton("<---", Paneldetalle);
    BitBtn1->setObjectName("BitBtn1");
    barra->addWidget(DBEdit1, 1);
    barra->addWidget(BitBtn1);
    ld->addLayout(barra);
    DBAdvGrid2 = grillaConsultaCxp("DBAdvGrid2", kCxpConDocumentos, Paneldetalle);
    ld->addWidget(DBAdvGrid2);
    // Hidden until a supplier is opened. It sits above the supplier grid with the same stretch, so
    // once shown the two share the height.
    Paneldetalle->hide();
    l->addWidget(Paneldetalle, 1);

    DBAdvGrid1 = grillaConsultaCxp("DBAdvGrid1", kCxpConSuplidores, this);
    l->addWidget(DBAdvGrid1, 1);

    ui::onExit(editcia_codigo, [this] { editcia_codigoExit(); });
    ui::onExit(editloc_codigo, [this] { editloc_codigoExit(); });
    ui::onExit(editsup_codigo, [this] { editsup_codigoExit(); });
    // Searching and opening a supplier can throw, from filtro() for instance, and an exception
    // must not travel through Qt's event loop, hence the guard. The back button only hides a panel
    // and needs none.
    connect(btn1, &QPushButton::clicked, this, [this] { ui::guarded([this] { btn1Click(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(DBAdvGrid1, &QTableWidget::cellDoubleClicked, this,
            [this] { ui::guarded([this] { DBAdvGrid1DblClick(); }); });
    resize(1000, 600);
}

Tfconsultacuentasporpagar::~Tfconsultacuentasporpagar()
{
    // Done while this object is still whole: the child widgets are deleted later, by QWidget's
    // destructor, and their handlers capture this.
    disconnectHandlers();
}

void Tfconsultacuentasporpagar::editcia_codigoExit()
{
    editCompania->clear();
    const QString cia = editcia_codigo->text().trimmed();
    if (cia.isEmpty()) {
        // A blank company means no restriction to one, which the shared global expresses as "ALL".
        gs_cia_codigo_consulta = "ALL";
        return;
    }
    db::Row fila;
    // The row tells whether the company was found; the name alone could not separate a missing
    // company from one with a blank name.
    const QString nombre = BuscarCompania(cia, &fila);
    // A company the user may not work in is not shown either.
    if (fila.isEmpty() || !CompaniaConsultaCxpPermitida(cia)) {
        editcia_codigo->clear();
        editCompania->clear();
        editcia_codigo->setFocus();
        // A missing company and a forbidden one give the same message, so the user does not learn
        // that the latter exists.
        throw Rechazo(kCxpConsultaCiaNoEncontrada);
    }
    editCompania->setText(nombre);
    // Set last, so only a code that passed both checks reaches the global.
    gs_cia_codigo_consulta = cia;
}

void Tfconsultacuentasporpagar::editloc_codigoExit()
{
    editlocalidad->clear();
    const QString loc = editloc_codigo->text().trimmed();
    if (loc.isEmpty()) return;
    // The search is made with the company now in its field, so the same locality code can be
    // accepted for one company and refused for another. An empty optional means not found, which
    // is different from a locality whose name is blank.
    const std::optional<QString> nombre =
        LocalidadConsultaCxp(fdatamodulo->principal(), editcia_codigo->text(), loc);
    if (!nombre) {
        editloc_codigo->clear();
        editlocalidad->clear();
        editloc_codigo->setFocus();
        throw Rechazo(kCxpConsultaLocNoEncontrada);
    }
    editlocalidad->setText(*nombre);
}

void Tfconsultacuentasporpagar::editsup_codigoExit()
{
    editsuplidor->clear();
    const QString sup = editsup_codigo->text().trimmed();
    if (sup.isEmpty()) return;
    // The lambda gives the lookup a way to send the focus back to the code field.
    editsuplidor->setText(BuscarSuplidorEdit(sup, [this] { editsup_codigo->setFocus(); }));
}

// Reads the fields anew on each call and keeps nothing. Dates and day bounds are checked in the
// order they are read, and the first bad one throws, so the user gets one message at a time and no
// partial filter is returned.
FiltroConsultaCxp Tfconsultacuentasporpagar::filtro() const
{
    FiltroConsultaCxp f;
    f.cia_codigo = editcia_codigo->text();
    f.loc_codigo = editloc_codigo->text();
    f.sup_codigo = editsup_codigo->text();
    f.factura = editfactura->text();
    f.porVencimiento = rbFechaVence->isChecked();
    f.fechaInicio = fechaConsultaCxp(editFechaInicio);
    f.fechaFin = fechaConsultaCxp(editFechaFin);
    f.desdeDia = diasConsultaCxp(editDesdeDia);
    f.hastaDia = diasConsultaCxp(edithastaDia);
    return f;
}

void Tfconsultacuentasporpagar::btn1Click()
{
    // Hides the documents of the previous search, which would not belong to the new supplier list.
    BitBtn1Click();
    // Built before any query or change to the totals: a bad date or day bound stops here and
    // leaves the earlier figures and rows in place. Both queries below then use this one filter,
    // so the totals and the list answer the same criteria.
    const FiltroConsultaCxp f = filtro();
    db::Connection& c = fdatamodulo->principal();
    // Each currency's totals apart.
    const QList<SumasConsultaCxp> s = SumarConsultaCxp(c, f);
    // The member pointer picks which amount of each currency's sums goes into the text, so one
    // function serves the four fields.
    Edittotalcxp->setText(TextoSumasConsultaCxp(s, &SumasConsultaCxp::balance));
    Edittotalnovencido->setText(TextoSumasConsultaCxp(s, &SumasConsultaCxp::novencido));
    Edittotal130->setText(TextoSumasConsultaCxp(s, &SumasConsultaCxp::d0130));
    Edittotalmas30->setText(TextoSumasConsultaCxp(s, &SumasConsultaCxp::d31mas));
    // Kept in a member because DBAdvGrid1DblClick needs the rows after the search has ended.
    suplidores_ = SuplidoresConsultaCxp(c, f);
    llenarConsultaCxp(DBAdvGrid1, kCxpConSuplidores, suplidores_);
    if (suplidores_.isEmpty()) ui::informar(kCxpConsultaSinRegistros);
}

void Tfconsultacuentasporpagar::DBAdvGrid1DblClick()
{
    const int r = DBAdvGrid1->currentRow();
    // Covers a grid with no current row, where r is -1, and a row beyond the list.
    if (r < 0 || r >= suplidores_.size()) return;
    // Grid row r is element r of suplidores_, as llenarConsultaCxp wrote them in that order.
    // Letting the user sort the grid would break this match and open the wrong supplier.
    const db::Row& fila = suplidores_.at(r);
    // The criteria are read again here, so the documents follow the fields as they stand at the
    // double click.
    documentos_ = DocumentosConsultaCxp(fdatamodulo->principal(), filtro(), fila.str("sup_codigo"));
    DBEdit1->setText(fila.str("sup_nombre").trimmed());
    llenarConsultaCxp(DBAdvGrid2, kCxpConDocumentos, documentos_);
    // Shown last, so a query that throws does not open the panel on another supplier's documents.
    Paneldetalle->show();
}

void Tfconsultacuentasporpagar::BitBtn1Click()
{
    // Only hides: documentos_ and its grid keep their rows until the next double click replaces
    // them.
    Paneldetalle->hide();
}
