/*
 * Lets the user pick a workbook, shows its first sheet in a grid and hands that sheet to
 * ImportarHojaNomina as either hours or loans. The path is choose, upload, import: btnSubirClick
 * fills hoja_ and sets cargada_, and btnImportarClick works from that copy in memory, so later
 * changes to the file are not seen until it is uploaded again. The radio buttons decide which
 * columns are expected, and clicking one clears the loaded sheet so rows read for one kind are not
 * imported as the other.
 */
#include "payroll/screens/uproimportarnomina.h"

#include <QButtonGroup>
#include <algorithm>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "platform/db/error.h"
#include "platform/office/error.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"

TFproImportarHorasPrestamos::TFproImportarHorasPrestamos(QWidget* parent)
    : ui::ChildWindow("FproImportarHorasPrestamos", parent)
{
    setWindowTitle("Importar Horas y Préstamos");
    auto* tipo = new QWidget(this);
    auto* lt = new QHBoxLayout(tipo);
    lt->setContentsMargins(0, 0, 0, 0);
    lt->addWidget(new QLabel("Importar", tipo));
    rbHoras = new QRadioButton("Horas Trabajadas", tipo);
    rbHoras->setObjectName("rbHoras");
    rbPrestamos = new QRadioButton("Préstamos de Empleados", tipo);
    rbPrestamos->setObjectName("rbPrestamos");
    // The group gives one buttonClicked signal for both radio buttons. It is emitted on user
    // clicks and not by setChecked, which is why the constructor calls btnLimpiarClick itself at
    // the end.
    auto* grupo = new QButtonGroup(this);
    grupo->addButton(rbHoras);
    grupo->addButton(rbPrestamos);
    // Must be set before that final btnLimpiarClick, because mostrarColumnas asks hojaElegida
    // which titles to show.
    rbHoras->setChecked(true);
    lt->addWidget(rbHoras);
    lt->addWidget(rbPrestamos);
    lt->addStretch();

    lblColumnas = new QLabel(this);
    lblColumnas->setObjectName("lblColumnas");
    lblColumnas->setWordWrap(true);

    auto* archivo = new QWidget(this);
    ui::Fields f(archivo);
    editArchivo = f.edit("Archivo", "editArchivo", {.readOnly = true, .width = 420});
    btnExaminar = new QPushButton("Examinar...", archivo);
    btnExaminar->setObjectName("btnExaminar");
    f.add(btnExaminar);
    f.stretch();

    sgHoja = new ui::StringGrid(this);
    sgHoja->setObjectName("sgHoja");
    sgHoja->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto* botones = new QHBoxLayout;
    btnSubir = new QPushButton("Subir Archivo", this);
    btnSubir->setObjectName("btnSubir");
    btnImportar = new QPushButton("IMPORTAR", this);
    btnImportar->setObjectName("btnImportar");
    btnLimpiar = new QPushButton("Limpiar", this);
    btnLimpiar->setObjectName("btnLimpiar");
    botones->addWidget(btnSubir);
    botones->addStretch();
    botones->addWidget(btnImportar);
    botones->addWidget(btnLimpiar);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(tipo);
    l->addWidget(lblColumnas);
    l->addWidget(archivo);
    l->addWidget(sgHoja, 1);
    l->addLayout(botones);

    elegirArchivo = [this] {
        return QFileDialog::getOpenFileName(this, "Archivo", QString(), "Excel (*.xlsx *.xls)");
    };
    connect(btnExaminar, &QPushButton::clicked, this, [this] { btnExaminarClick(); });
    connect(btnSubir, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnSubirClick(); }); });
    connect(btnImportar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnImportarClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
    connect(grupo, &QButtonGroup::buttonClicked, this, [this] { btnLimpiarClick(); });
    btnLimpiarClick();
    resize(820, 520);
}

HojaNomina TFproImportarHorasPrestamos::hojaElegida() const
{
    return rbPrestamos->isChecked() ? HojaNomina::Prestamos : HojaNomina::Horas;
}

void TFproImportarHorasPrestamos::mostrarColumnas()
{
    const QStringList& columnas = ColumnasHojaNomina(hojaElegida());
    lblColumnas->setText("Primera fila de la hoja, de la columna A en adelante: " +
                         columnas.join(", ") + ".");
    sgHoja->reset(0);
    sgHoja->setColumnCount(static_cast<int>(columnas.size()));
    sgHoja->setCaptions(columnas);
    for (int c = 0; c < columnas.size(); ++c) {
        // Wide enough for its title ("Horas Extraordinarias", "Tipo Transacción").
        const int titulo = sgHoja->fontMetrics().horizontalAdvance(columnas.at(c)) + 16;
        // The title width already includes 16 pixels of padding, and the larger value wins: a
        // 100-pixel title gives 116, while a 60-pixel title gives 76 and so falls back to 110 in
        // the first column or 95 elsewhere.
        sgHoja->setColWidth(c, std::max(c == 0 ? 110 : 95, titulo));
        sgHoja->setReadOnlyColumn(c);
    }
}

void TFproImportarHorasPrestamos::btnExaminarClick()
{
    // A cancelled dialog returns an empty string, which keeps the path chosen earlier.
    const QString archivo = elegirArchivo ? elegirArchivo() : QString();
    if (!archivo.isEmpty()) editArchivo->setText(archivo);
}

void TFproImportarHorasPrestamos::btnSubirClick()
{
    const QString archivo = editArchivo->text().trimmed();
    if (archivo.isEmpty()) throw Rechazo("Antes de continuar, debe especificar un archivo.");
    try {
        // If reading throws, the assignment does not happen, so hoja_, cargada_ and the grid stay
        // as they were.
        hoja_ = office::readWorkbookFirstSheet(archivo);
    } catch (const office::Error& e) {
        throw Rechazo(e.text());
    }
    cargada_ = true;
    mostrarColumnas();
    // The grid shows the rows under the titles, as they will be checked.
    const int columnas = sgHoja->columnCount();
    // Sheet row 0 holds the titles, so a sheet of 4 rows fills 3 grid rows. An empty or
    // titles-only sheet still gets one blank row.
    sgHoja->setRowCount(std::max(1, hoja_.rowCount() - 1));
    for (int r = 1; r < hoja_.rowCount(); ++r)
        for (int c = 0; c < columnas; ++c) sgHoja->setCells(c, r - 1, hoja_.text(r, c));
    btnImportar->setEnabled(true);
}

void TFproImportarHorasPrestamos::btnImportarClick()
{
    if (!cargada_) {
        ui::informar("Antes de continuar, debe subir un archivo.");
        return;
    }
    if (!ui::confirmarDosVeces("Desea importar el archivo seleccionado?",
                               "Está seguro(a) de importar el archivo seleccionado?", false))
        return;
    const HojaNomina h = hojaElegida();
    ResultadoImportacionNomina r;
    // A database error or a list of row errors returns with the button still enabled, so the user
    // can try again.
    try {
        r = ImportarHojaNomina(fdatamodulo->principal(), h, hoja_);
    } catch (const db::Error& e) {
        ui::mostrarError("Proceso cancelado debido al siguiente mensaje: " + e.text());
        return;
    }
    if (!r.errores.isEmpty()) {
        ui::advertir(TextoImportacionNomina(h, r));
        return;
    }
    // Blocks a second import of the same sheet; btnSubirClick and btnLimpiarClick enable the
    // button again.
    btnImportar->setEnabled(false);
    ui::informar(TextoImportacionNomina(h, r));
}

void TFproImportarHorasPrestamos::btnLimpiarClick()
{
    editArchivo->clear();
    hoja_ = {};
    cargada_ = false;
    mostrarColumnas();
    // The button is enabled even with nothing loaded: cargada_ is what makes btnImportarClick ask
    // for an upload.
    btnImportar->setEnabled(true);
}
