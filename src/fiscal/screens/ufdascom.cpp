/*
 * Drives a DASCOM fiscal printer by hand through the function table in lib_, which is loaded once
 * when the window is built. A function in that table may be absent, so the handlers test both the
 * library and the entry they need before calling it. The calls that send, read the status or
 * upload records share lib_->status and lib_->error, and bStatusClick refreshes and shows that
 * pair. Messages gather in log_, from which the read-only view is rebuilt.
 */
#include "fiscal/screens/ufdascom.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/context/globals.h"
#include "core/context/puertopvta.h"
#include "fiscal/recibos.h"
#include "platform/devices/fiscal/dascom.h"
#include "platform/devices/fiscal/fabrica.h"
#include "platform/devices/fiscal/registros_dascom.h"
#include "platform/office/ansi.h"

namespace {

// Fixed data of the two sample documents.
const QString kClienteMuestra = QStringLiteral("CLIENTE DE PRUEBA");
// Goes out in the sample credit note only; the sample invoice carries the client's name but no id.
const QString kIdMuestra = QStringLiteral("00100000001");

}  // namespace

Tfdascom::Tfdascom(QWidget* parent) : ui::ChildWindow("fdascom", parent)
{
    setWindowTitle("Jornda Fiscal - DASCOM");
    auto* v = new QVBoxLayout(this);
    auto* arriba = new QGridLayout;
    v->addLayout(arriba);
    ePuerto = new QLineEdit(this);
    ePuerto->setObjectName("ePuerto");
    eComando = new QLineEdit(this);
    eComando->setObjectName("eComando");
    arriba->addWidget(new QLabel("Puerto", this), 0, 0);
    arriba->addWidget(ePuerto, 0, 1);
    arriba->addWidget(new QLabel("Comando", this), 1, 0);
    arriba->addWidget(eComando, 1, 1);
    lStatus = new QLabel("Status", this);
    lStatus->setObjectName("lStatus");
    lStatusMsg = new QLabel(this);
    lStatusMsg->setObjectName("lStatusMsg");
    arriba->addWidget(lStatus, 2, 0);
    arriba->addWidget(lStatusMsg, 2, 1);

    botonera_ = new QWidget(this);
    auto* g = new QGridLayout(botonera_);
    v->addWidget(botonera_);
    int n = 0;
    // Fills the grid row by row, five to a row, so the order of the calls is the layout. The five
    // S buttons take n = 5 to 9, the second row; "ID Impresora" comes with n = 14 and lands at row
    // 2, column 4, right after the four Z buttons.
    auto poner = [&](QPushButton* b) {
        g->addWidget(b, n / 5, n % 5);
        ++n;
    };
    poner(agregar("bAbrir", "Abrir Puerto", &Tfdascom::bAbrirClick));
    poner(agregar("bCerrar", "Cerrar Puerto", &Tfdascom::bCerrarClick));
    poner(agregar("BConexion", "Ver. Conexion", &Tfdascom::BConexionClick));
    poner(agregar("bStatus", "Status / Error", &Tfdascom::bStatusClick));
    poner(agregar("bEnviar", "Enviar Comando", &Tfdascom::bEnviarClick));
    // The request is also the tail of the object name: i = 3 asks for "S3" from a button named
    // "bS3". The text is captured by value because s ends with each turn of the loop.
    for (int i = 1; i <= 5; ++i) {
        const QString s = "S" + QString::number(i);
        auto* b = new QPushButton(s, botonera_);
        b->setObjectName("b" + s);
        connect(b, &QPushButton::clicked, this, [this, s] { Registro(false, s); });
        poner(b);
    }
    // i = 2 gives the request "U0Z02" and the button "bU0Z02"; true makes Registro use the report
    // upload instead of the status one.
    for (int i = 1; i <= 4; ++i) {
        const QString u = "U0Z0" + QString::number(i);
        auto* b = new QPushButton("Ultimo Z -" + QString::number(i), botonera_);
        b->setObjectName("b" + u);
        connect(b, &QPushButton::clicked, this, [this, u] { Registro(true, u); });
        poner(b);
    }
    poner(agregar("btn1", "ID Impresora", &Tfdascom::btn1Click));
    poner(agregar("Button1", "Clear Status", &Tfdascom::Button1Click));
    poner(agregar("Button2", "Reporte Z", &Tfdascom::Button2Click));
    poner(agregar("Button3", "Cierre Z", &Tfdascom::Button3Click));
    poner(agregar("bImprimir", "Imprimir Factura", &Tfdascom::bImprimirClick));
    poner(agregar("btn2", "Imprimir NC", &Tfdascom::btn2Click));

    // A free command, the day's closing and fiscal sample documents change the printer's
    // memory for good: only an administrator gets them.
    for (const char* b : {"bEnviar", "Button3", "bImprimir", "btn2"})
        boton(b)->setEnabled(gb_usr_administrador);

    mLog = new QPlainTextEdit(this);
    mLog->setObjectName("mLog");
    mLog->setReadOnly(true);
    mLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    v->addWidget(mLog, 1);

    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });
    // Has to follow the creation of mLog, since a successful load writes to the log.
    CargarDLL();
    FormActivate();
    resize(620, 480);
}

// The library goes with the window; the port is left as the buttons left it.
Tfdascom::~Tfdascom() = default;

// The button is a child of botonera_, which must exist by now; boton() later finds it there by its
// object name.
QPushButton* Tfdascom::agregar(const QString& nombre, const QString& titulo, void (Tfdascom::*h)())
{
    auto* b = new QPushButton(titulo, botonera_);
    b->setObjectName(nombre);
    connect(b, &QPushButton::clicked, this, [this, h] { (this->*h)(); });
    return b;
}

// Gives null for a name no button has; the constructor's loop uses the result untested, so its
// names must match those given to agregar.
QPushButton* Tfdascom::boton(const QString& nombre) const
{
    return botonera_->findChild<QPushButton*>(nombre);
}

// A failed load is silent here and leaves lib_ null; the user hears of it from bAbrirClick, while
// the other handlers simply return.
bool Tfdascom::CargarDLL()
{
    const ConfiguracionPuertoPvta cfg = LeerArchivoPuertoPvta(LectorPuertoPvta::JornadaFiscal);
    lib_ = devices::fiscal::CargarDascom(gs_ruta, cfg.id_impresora,
                                         devices::fiscal::LeerAjustesFamilia(gs_ruta, "dascom"));
    if (lib_) Log(QString::fromUtf8("Librería cargada"));
    return lib_ != nullptr;
}

// Fills the port only while it is blank, first from the global setting and then with COM1, so a
// port typed by the user survives each return to the window.
void Tfdascom::FormActivate()
{
    if (ePuerto->text().trimmed().isEmpty()) ePuerto->setText(gs_puerto_fiscal);
    if (ePuerto->text().trimmed().isEmpty()) ePuerto->setText("COM1");
}

void Tfdascom::Log(const QString& mensaje)
{
    log_ += mensaje + "\r\n";
    // log_ keeps CR LF for textoLog(), while the view takes plain LF. The replacement works on a
    // copy because replace() changes the string it is called on.
    mLog->setPlainText(QString(log_).replace("\r\n", "\n"));
    // Setting the whole text puts the view back at the top, so it is scrolled down again to show
    // the newest line.
    mLog->verticalScrollBar()->setValue(mLog->verticalScrollBar()->maximum());
}

QString Tfdascom::GetIDImpresora()
{
    // The && binds tighter than the ?:, so both the library and its upload function are tested
    // before the id is asked for.
    return lib_ && lib_->UploadStatusDin ? GetIDImpresoraDascom(*lib_) : QString();
}

void Tfdascom::bAbrirClick()
{
    if (!lib_ || !lib_->OpenFpctrl) {
        Log(QString::fromUtf8("No se pudo cargar librería"));
        return;
    }
    Log(lib_->OpenFpctrl(office::toWindows1252(ePuerto->text())) ? "Puerto abierto"
                                                                 : "Puerto NO abierto");
}

void Tfdascom::bCerrarClick()
{
    if (!lib_ || !lib_->CloseFpctrl) return;
    Log(lib_->CloseFpctrl() ? "Puerto Cerrado" : "Puerto NO Cerrado");
}

void Tfdascom::BConexionClick()
{
    if (!lib_ || !lib_->CheckFprinter) return;
    Log(lib_->CheckFprinter() ? "Impresora conectada" : "Impresora desconectada");
}

// The call is handed the library's own status and error fields, and the line logged is built from
// them afterwards.
void Tfdascom::bStatusClick()
{
    if (!lib_ || !lib_->ReadFpStatus) return;
    lib_->ReadFpStatus(lib_->status, lib_->error);
    Log("Estado de la impresora: Status -> " + QString::number(lib_->status) + "    Error -> " +
        QString::number(lib_->error));
}

void Tfdascom::bEnviarClick()
{
    // The right is tested again here although the button is already disabled for other users.
    if (!gb_usr_administrador || !lib_ || !lib_->SendCmd) return;
    const QString comando = eComando->text();
    if (lib_->SendCmd(lib_->status, lib_->error, office::toWindows1252(comando))) {
        Log("Comando enviado");
        Log(comando);
    } else {
        Log("Error en envio de comando");
    }
}

// Serves the S and the U0Z0 buttons alike: reporte chooses the upload function, and pedido decides
// the size of the buffer, the record asked for and the way its bytes become log lines.
void Tfdascom::Registro(bool reporte, const QString& pedido)
{
    if (!lib_) return;
    const auto& subir = reporte ? lib_->UploadReportDin : lib_->UploadStatusDin;
    if (!subir) return;
    // The buffer has its full size before the call, and the same pedido must go to the sizing and
    // to the decoding, or the lines would be cut from a layout of another length.
    QByteArray buffer(devices::fiscal::TamanoRegistroDascom(pedido), '\0');
    subir(lib_->status, lib_->error, pedido.toLatin1(), buffer);
    for (const QString& l : devices::fiscal::LineasRegistroDascom(pedido, buffer)) Log(l);
}

void Tfdascom::btn1Click()
{
    if (!lib_ || !lib_->UploadStatusDin) return;
    // Replaces the log instead of adding to it: earlier messages are gone once the id is shown.
    log_ = GetIDImpresora();
    mLog->setPlainText(log_);
}

// Clears the window's log only; nothing is sent to the printer, and lib_->status and lib_->error
// keep their values. Both copies are emptied because Log rebuilds the view from log_.
void Tfdascom::Button1Click()
{
    log_.clear();
    mLog->clear();
}

// Tests nothing: the caller must already have checked lib_ and SendCmd.
void Tfdascom::Enviar(const QByteArray& comando)
{
    lib_->SendCmd(lib_->status, lib_->error, comando);
}

void Tfdascom::Button2Click()
{
    if (lib_ && lib_->SendCmd) Enviar("I0Z0");
}

// One digit apart from the command of Button2Click, which any user may send; this one closes the
// day, hence the administrator test.
void Tfdascom::Button3Click()
{
    if (gb_usr_administrador && lib_ && lib_->SendCmd) Enviar("I0Z1");
}

// Sends a fixed document, one command per list element and in list order. The client's name is
// converted to Windows-1252 before it joins its prefix.
void Tfdascom::bImprimirClick()
{
    if (!gb_usr_administrador || !lib_ || !lib_->SendCmd) return;
    const QByteArray cliente = office::toWindows1252(kClienteMuestra);
    for (const QByteArray& c : QList<QByteArray>{
             QByteArray("iS0") + cliente, QByteArray("F00000000B0200001984"), QByteArray("iF0"),
             QByteArray("i01Telefono: "), QByteArray("i02Direccion: "), QByteArray("/0"),
             QByteArray("\"000000010000000200|Codigo Producto 01 |UnidadMedia|Item1"),
             QByteArray("\"000000010000000100|Codigo Producto 02 |UnidadMedia|Item2"),
             QByteArray("101"), QByteArray("199")})
        Enviar(c);
    Log("Factura Impresa");
}

// Unlike the invoice, this document starts with "/2", adds the client's id and puts a second
// number after "iF0", where the invoice sends nothing more.
void Tfdascom::btn2Click()
{
    if (!gb_usr_administrador || !lib_ || !lib_->SendCmd) return;
    const QByteArray cliente = office::toWindows1252(kClienteMuestra);
    for (const QByteArray& c : QList<QByteArray>{
             QByteArray("/2"), QByteArray("iS0") + cliente,
             QByteArray("iR0") + kIdMuestra.toLatin1(), QByteArray("F00000000B0400000097"),
             QByteArray("iF000000000B0200001971"), QByteArray("i01Telefono: "),
             QByteArray("i02Direccion: "), QByteArray("!000000010000000200Item1"),
             QByteArray("101"), QByteArray("199")})
        Enviar(c);
    Log("NC Impresa");
}
