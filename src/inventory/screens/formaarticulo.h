#pragma once

#include "core/screens/formamaestra.h"

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class TImagen;
namespace ui {
class CodigoDescripcion;
class FieldBinder;
class Fields;
}  // namespace ui

// What the article screens share: the article in hand (qryArticulos) with its code field, the
// search button with its edit, the picture, the unit and classification lookups, the bar-code
// check and the dimension factor, and the opening and closing of the screen. Each screen says
// which articles it reaches (abrirArticulo, existeArticulo) and lays out its own fields.
class TFormaArticulo : public TFormaMaestra {
    Q_OBJECT
  public:
    db::TableDataset* qryArticulos = nullptr;
    QPushButton* btnBuscar = nullptr;
    QLineEdit* editBuscar = nullptr;
    QLineEdit* editart_codigo = nullptr;
    QLineEdit* editart_descripcion = nullptr;
    QLineEdit* editart_codigo_barra = nullptr;
    ui::CodigoDescripcion* unidad = nullptr;
    ui::CodigoDescripcion* linea = nullptr;
    ui::CodigoDescripcion* sublinea = nullptr;
    ui::CodigoDescripcion* marca = nullptr;
    ui::CodigoDescripcion* modelo = nullptr;
    QLineEdit* editart_alto = nullptr;
    TImagen* imgFoto = nullptr;

    // Leaving the search edit: a known code opens that article, another one opens the article
    // search with the text typed; the edit hides either way.
    void editBuscarExit();
    void editart_codigoExit();
    void editart_codigo_barraExit();
    void editart_altoExit();
    void imgFotoDblClick();

  protected:
    TFormaArticulo(const QString& nombreForma, const QString& titulo, QWidget* parent);
    // The handlers reach the screen's own parts: none may run once it is being destroyed.
    ~TFormaArticulo() override;

    // Loads the article of that code among those the screen reaches; whether it exists.
    virtual bool abrirArticulo(const QString& art_codigo) = 0;
    // Whether an article of that code exists among those the screen reaches.
    virtual bool existeArticulo(const QString& art_codigo) = 0;
    // Shows the article in hand (also with none): the screen's own parts.
    virtual void articuloMostrado() = 0;

    // Ties the screen to its article dataset, made and ruled by the screen: a saved new article
    // stays the one in hand, the code field follows the state, and the screen opens
    // gs_art_codigo at each activation and clears the working codes when it closes.
    void usarArticulos(db::TableDataset* articulos);
    // "Buscar Artículos." and its edit, added to the row.
    void crearBuscar(QHBoxLayout* fila);
    // Shows the search edit, empty, with the focus.
    void mostrarBuscar();
    // "Código" and "Descripción".
    void crearCodigo(ui::Fields& f, ui::FieldBinder* b);
    void crearCodigoBarra(ui::Fields& f, ui::FieldBinder* b);
    void crearUnidad(ui::Fields& f, ui::FieldBinder* b);
    // "Línea", "Sub Línea", "Marca" and "Modelo"; each sub-line found runs subLineaEncontrada.
    void crearClasificacion(ui::Fields& f, ui::FieldBinder* b);
    virtual void subLineaEncontrada() {}
    // "Largo", "Ancho", "Alto" and the read-only "Factor".
    void crearMedidas(ui::Fields& f, ui::FieldBinder* b);
    // The picture box, added to the fields.
    void crearFoto(ui::Fields& f);

    // The shared parts of showing the article in hand: code, descriptions and picture.
    void mostrarComun();
    bool hayArticulo() const;
    bool codigoEditable() const;
    void activar();

    QString modo_;  // numbering mode, re-read at each activation
    QString codigoAntesDeGrabar_;  // of a new article, until its save has said its code
    bool mostrando_ = false;

  private:
    // Opens the code, else the article search seeded with it; writes the choice into destino.
    void buscar(const QString& codigo, QLineEdit* destino);
};
