#pragma once

#include <QFrame>
#include <QMainWindow>
#include <QPixmap>
#include <functional>

class QDialog;
class QLabel;
class QMdiArea;
class QPlainTextEdit;
class QTimer;
class QToolBar;
class QToolButton;

namespace ui {
class Navegador;
}

// A small notice at the bottom left of the active window that hides itself after a moment
// (longer while the mouse rests on it); clicking its text signals messageClick.
class TAvisoEscritorio : public QFrame {
    Q_OBJECT
  public:
    explicit TAvisoEscritorio(const QString& texto, int duracionMs, QWidget* parent = nullptr);
    void Execute();
    QString texto() const;

  Q_SIGNALS:
    void messageClick();

  protected:
    void mousePressEvent(QMouseEvent* e) override;

  private:
    QLabel* etiqueta_;
    QTimer* reloj_;
};

// The main window: the MDI frame of every screen, with the menu, the tool bar, the status bar
// and the two shortcut panels. Its creation finishes the start-up (log-in, selections, menu
// rights); each activation refreshes parameters and may open the point of sale, the late-charge
// generation or the receivable inquiry.
class TFMenuPrincipal : public QMainWindow {
    Q_OBJECT
  public:
    explicit TFMenuPrincipal(QWidget* parent = nullptr);
    ~TFMenuPrincipal() override;

    // Creation steps, in order. False when the program must end: the log-in was cancelled or
    // access was denied.
    bool FormCreate();
    void FormActivate();
    // The lookup of the focused field (F5 and spBuscar) belongs to its own module, which
    // installs it here; until then the key and the button do nothing.
    static void setConsulta(std::function<void(QWidget*)> consulta);

    void CerrarFormularioActivo();
    void CerrarAplicacion();
    void CambiaLabelTipoEmpresa();
    // Caption and the four status panels from the working context.
    void MostrarContexto();

    // Handlers other screens call.
    void spBuscarClick();
    void btnInicialClick();
    void sbReconnectClick();
    void spCiaLocClick();
    void spTipoInvClick();
    void Btn_SalirClick();
    void sbDownloadClick();
    void JvDesktopAlert1MessageClick();

    QString textoPanel(int panel) const;

    QMdiArea* mdiArea;
    QToolBar* Panel1;
    QToolButton* spBuscar;
    QToolButton* Btn_Salir;
    QToolButton* spTipoInv;
    QToolButton* spCiaLoc;
    QToolButton* sbReconnect;
    QToolButton* sbrelease;
    QToolButton* sbversion;
    QToolButton* sbDownload;
    ui::Navegador* gbl_Toolbar;
    QFrame* pnlAccesosOperaciones;
    QFrame* pnlAccesosFinanzas;
    TAvisoEscritorio* JvDesktopAlert1;
    QPlainTextEdit* memopvta;

  protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // Every modal dialog of the start-up and of the tool bar passes here.
    virtual int MostrarDialogo(QDialog& dialogo);
    // Opens a screen by class name through the common opener.
    virtual void AbrirVentana(const QString& clase);
    virtual void AbrirVentanaPuntoVenta();

  private:
    void crearBarra();
    void crearPaneles();
    QFrame* crearPanel(const QString& nombre);
    QToolButton* botonPanel(QFrame* panel, const QString& nombre, const QString& texto,
                            const QString& clase, std::function<void()> accion = {});
    void aplicarPermisos();
    void ocultarMenu();
    void cargarFondo();
    void elegirTipoInventario();
    void actualizarBotonesSeleccion();
    void habilitarAccesos();
    // Runs the damage check the data module left for after the first paint, if it is still
    // pending; on a damaged file the program ends, as it would have before the window showed.
    // False when the database has been refused.
    bool revisarDanio();
    // Closes every child window; false when one refused to close.
    bool cerrarVentanasHijas();
    QString descripcionTipoInventario() const;

    QLabel* panelesEstado_[4] = {};
    QPixmap fondo_;
    QString fondoCargado_;
    QString fondoFallido_;
    QString ultimoErrorActivacion_;
    bool activacionPendiente_ = false;
    bool baseRechazada_ = false;
    // Buttons opening a screen, enabled only while it is registered: button -> class names.
    QList<QPair<QToolButton*, QStringList>> accesos_;
    QToolButton* btnAlerta_ = nullptr;  // "Show Alert"
};

inline TFMenuPrincipal* FMenuPrincipal = nullptr;
