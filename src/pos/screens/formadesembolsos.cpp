/*
 * Searches the pending documents of one desk, lists them in a grid and lets the user mark rows for
 * the action that a derived screen supplies. The search fills the grid and filas_ in the same
 * order, so grid row i belongs to entry i of filas_. Marking a row and collecting the marked
 * documents both rely on that match, and clearing the screen empties the two together.
 */
#include "pos/screens/formadesembolsos.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/textos.h"
#include "core/screens/uformas.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"
#include "pos/screens/campocaja.h"

TFormaListaDesembolsos::TFormaListaDesembolsos(const QString& formName, const QString& titulo,
                                               const QString& accion, bool conTipo, QWidget* parent)
    : ui::ChildWindow(formName, parent), conTipo_(conTipo)
{
    setWindowTitle(titulo);
    auto* datos = new QWidget(this);
    ui::Fields f(datos);
    editcaj_codigo = f.edit("Caja", "editcaj_codigo", {.lookup = true, .upper = true, .width = 60});
    editcaja = f.beside("editcaja", {.readOnly = true, .width = 240});
    editdec_codigod = f.edit("Desde Número", "editdec_codigod", {.width = 90});
    editdec_codigoh = f.edit("Hasta Número", "editdec_codigoh", {.width = 90});
    editdec_fechad = f.date("Desde Fecha", "editdec_fechad", {.width = 100});
    editdec_fechah = f.date("Hasta Fecha", "editdec_fechah", {.width = 100});

    sgDetalle = new ui::StringGrid(this);
    sgDetalle->setObjectName("sgDetalle");
    QStringList titulos{"S", "Fecha"};
    if (conTipo_) titulos << "Tipo";
    titulos << "Número" << "Beneficiario" << "Monto";
    sgDetalle->setColumnCount(static_cast<int>(titulos.size()));
    sgDetalle->setRowCount(1);
    sgDetalle->setCaptions(titulos);
    for (int i = 0; i < titulos.size(); ++i) sgDetalle->setReadOnlyColumn(i);
    sgDetalle->setColWidth(0, 24);
    // Counted from the end because the optional type column shifts the others: with six titles the
    // number, beneficiary and amount are columns 3, 4 and 5; with five they are 2, 3 and 4.
    sgDetalle->setColWidth(static_cast<int>(titulos.size()) - 2, 260);
    sgDetalle->setRightAligned(static_cast<int>(titulos.size()) - 3);
    sgDetalle->setRightAligned(static_cast<int>(titulos.size()) - 1);
    connect(sgDetalle, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { marcar(row); });

    btnBuscar = new QPushButton("Buscar", this);
    btnBuscar->setObjectName("btnBuscar");
    btnLimpiar = new QPushButton("Limpiar", this);
    btnLimpiar->setObjectName("btnLimpiar");
    btnAccion = new QPushButton(accion, this);
    // The object name is built from the caption, so a new caption in a derived screen also changes
    // the name the button is found by.
    btnAccion->setObjectName("btn" + accion);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    for (QPushButton* b : {btnBuscar, btnLimpiar, btnAccion}) botones->addWidget(b);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(datos);
    todo->addWidget(sgDetalle, 1);
    todo->addLayout(botones);
    resize(640, 480);

    fechasDeHoy();
    ui::onExit(editcaj_codigo, [this] { editcaj_codigoExit(); });
    connect(btnBuscar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnBuscarClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnLimpiarClick(); }); });
    // The constructor parameter accion hides the method of the same name, hence this->. The
    // virtual call runs at the click, when the derived screen is fully built.
    connect(btnAccion, &QPushButton::clicked, this, [this] { ui::guarded([this] { this->accion(); }); });
    connect(this, &ui::ChildWindow::activated, this, [this] { fechasDeHoy(); });
}

TFormaListaDesembolsos::~TFormaListaDesembolsos()
{
    disconnectHandlers();
}

void TFormaListaDesembolsos::fechasDeHoy()
{
    // Only blank dates are filled, so a range the user typed survives when the window is activated
    // again.
    if (editdec_fechad->isBlank()) editdec_fechad->setDate(QDate::currentDate());
    if (editdec_fechah->isBlank()) editdec_fechah->setDate(QDate::currentDate());
}

void TFormaListaDesembolsos::editcaj_codigoExit()
{
    // The result is dropped because only the displayed name matters here; the search reads the
    // code from its field again.
    CajaDeCampo(editcaj_codigo, editcaja);
}

void TFormaListaDesembolsos::btnBuscarClick()
{
    if (editcaj_codigo->text().trimmed().isEmpty()) {
        ui::advertir("Debe especificar una caja.");
        editcaj_codigo->setFocus();
        return;
    }
    FiltroDesembolsos f;
    f.cia_codigo = gs_cia_codigo;
    f.loc_codigo = gs_loc_codigo;
    f.caj_codigo = editcaj_codigo->text().trimmed();
    f.desde = static_cast<qint64>(ConvertirTextoANumero(editdec_codigod->text()));
    f.hasta = static_cast<qint64>(ConvertirTextoANumero(editdec_codigoh->text()));
    f.fechaDesde = editdec_fechad->date();
    f.fechaHasta = editdec_fechah->date();
    // The annulment (the list that shows the type) offers nothing the ledger already holds.
    f.sinLineasEnDiario = conTipo_;
    const QList<db::Row> filas = DesembolsosPendientes(fdatamodulo->principal(), f);
    InicializarGrid(sgDetalle, 0);
    filas_.clear();
    // An empty result still leaves one blank row in the grid. It has no entry in filas_, so
    // marcar() ignores it.
    sgDetalle->setRowCount(std::max<int>(1, static_cast<int>(filas.size())));
    int r = 0;
    for (const db::Row& fila : filas) {
        // Column 0 is left for the mark. The running index lets the optional type move the later
        // cells just as it moved their titles.
        int col = 1;
        sgDetalle->setCells(col++, r, fila.date("dec_fecha").toString("dd/MM/yyyy"));
        if (conTipo_) sgDetalle->setCells(col++, r, fila.str("tdo_codigo").trimmed());
        sgDetalle->setCells(col++, r, QString::number(fila.integer("dec_codigo")));
        sgDetalle->setCells(col++, r, fila.str("dec_beneficiario").trimmed());
        sgDetalle->setCells(col, r, FormatearNumero(fila.dbl("dec_monto"), "###,##0.00"));
        // The document key is kept apart from the cell texts, with its type even when the grid has
        // no column for it.
        filas_ << DocumentoDesembolso{fila.str("tdo_codigo").trimmed(), fila.integer("dec_codigo")};
        ++r;
    }
}

void TFormaListaDesembolsos::btnLimpiarClick()
{
    LimpiarControles(this);
    InicializarGrid(sgDetalle, 0);
    filas_.clear();
    // Comes last because it fills only the dates that are blank at that moment.
    fechasDeHoy();
}

void TFormaListaDesembolsos::marcar(int row)
{
    // The limit is the size of filas_, not the grid's row count, which is one even when nothing
    // was found.
    if (row < 0 || row >= filas_.size()) return;
    sgDetalle->setCells(0, row, sgDetalle->cells(0, row) == "#" ? QString() : QStringLiteral("#"));
}

QList<DocumentoDesembolso> TFormaListaDesembolsos::marcados() const
{
    QList<DocumentoDesembolso> r;
    // Walks backwards over filas_: with rows 0, 2 and 5 marked, the list holds the documents of
    // rows 5, 2 and 0.
    for (int i = static_cast<int>(filas_.size()) - 1; i >= 0; --i)
        if (sgDetalle->cells(0, i) == "#") r << filas_[i];
    return r;
}
