#pragma once

// The working context: process-wide state of the running program, read and written by every
// module from the one user-interface thread. Names keep the system's prefixes: gs_ text,
// gb_ flag, gr_ real, gi_ integer, go_ object.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

// Environment and connection
inline QString gs_ruta;          // base folder of every local settings file, with a trailing '/'
inline QString gs_ruta_exe;      // folder of the program file
inline QString gs_version;       // program version shown by the main window ("V13.4")
inline QString gs_fecha_sistema; // server date "dd/mm/yyyy" taken when the main window opens
inline QString gs_nombre_equipo; // workstation name
inline QString gs_ip_equipo;     // workstation address written to the process log
inline QString gs_driver_bd;     // kind of database: "SQLITE" or "POSTGRESQL"
inline QString gs_servidor_bd;
inline QString gs_instancia_bd;
inline QString gs_base_datos;
inline QString gs_usuario_bd;
inline QString gs_clave_bd;
inline QString gs_cadena_conexion;
inline QString gs_nombre_bd;
inline bool gb_dgii_disponible = false;

// Logged-in user
inline QString gs_usr_codigo;
inline QString gs_modulo;
inline bool gb_sesion_iniciada = false;
inline bool gb_usr_administrador = false;
inline bool gb_usr_cajero = false;
inline bool gb_indicador_seguimiento = false;
inline QString gs_cia_defecto;
inline QString gs_loc_defecto;
inline QString gs_tpi_defecto;
inline QStringList gs_filtro_companias;  // the user's company codes; empty list = no filter
inline QStringList gs_lista_localidades;  // the user's location codes in the current company
inline QString gs_formato_numero;
inline QString gs_formato_costo;
inline bool gb_validar_acceso = true;

// Company
inline QString gs_cia_codigo;
inline QString gs_cia_descripcion;
inline QString gs_cia_tipo_empresa;
inline QString gs_cia_secuencia_clt;
inline double gr_cia_itbis = 0;
inline QString gs_mon_codigo;
inline bool gb_cia_contabilidad = false;
inline bool gb_cia_financiera = false;
inline bool gb_ncf_por_compania = false;
inline QString gs_costo_utilizado;

// Location
inline QString gs_loc_codigo;
inline QString gs_loc_descripcion;
inline QString gs_loc_tipo_impresion;
inline bool gb_loc_no_adm = true;
inline QString gs_alm_default;
inline bool gb_loc_ind_ncf = false;
inline bool gb_loc_indicador = false;
inline bool gb_loc_financiera = false;
inline QString gs_loc_template;
inline bool gb_loc_indicador_rep = false;
inline double gr_div_porciento_mora = 0;
inline double gr_div_diasgracia_mora = 0;
inline QString gs_cia_codigo_externa;
inline QString gs_loc_codigo_externa;
inline QString gs_clt_codigo_externo;

// Inventory type
inline QString gs_tpi_codigo;

// Invoicing parameters cached at every activation of the main window
inline bool gb_facturar_pvta = false;
inline bool gb_ind_backorder = false;
inline bool gb_sf_conduce = false;
inline bool gb_ind_tres_d = false;
inline bool gb_transparentar_interes = false;
inline bool gb_autorizar_inicial_futurista = false;
inline QString gs_base_itbis_tarjeta;
inline QString gs_tdo_codigo_conduces;
inline bool gb_controlar_existencia_pos = false;

// Start-up duties
inline bool gb_notas_pendientes = false;
inline bool gb_generar_cargos = false;

// Point of sale and devices
inline QString gs_alm_codigo_pvta;
inline QString gs_loc_codigo_pvta;
inline bool gb_pvta_abierto = false;
inline bool gb_cerrar_fondo_pvta = false;
inline QString gs_impresora_fiscal;
inline QString gs_puerto_fiscal;
inline int gi_chr1 = -1;
inline int gi_chr2 = -1;
inline QString gs_verifon;
inline QString gs_terminal_id;
inline bool gb_imprimir_ticket = false;
inline bool gb_imprimir_copia = false;
inline bool gb_acepta_devoluciones = false;

// Lookup state
inline QPointer<QObject> go_control_activo;
inline QString gs_campo_grid;
inline QString gs_texto_buscar;
inline QString gs_consulta_tabla;
inline QString gs_consulta_codigo;
inline QString gs_consulta_descripcion;
inline QString gs_consulta_campo;
inline QString gs_are_codigo;
inline QString gs_dep_codigo;
inline QString gs_lin_codigo;
inline QString gs_mar_codigo;
inline QString gs_pro_codigo;
inline QString gs_afg_codigo;
inline QString gs_bat_afecta_nomina;
inline QString gs_cia_codigo_consulta;
inline QString gs_cld_codigo;

// Hand-over area: the caller sets the values, then opens the next screen, which reads them.
inline QString gs_tdo_codigo_doc;
inline qint64 gi_numero_doc = 0;
inline bool gb_modo_consulta = false;
inline QString gs_forma_activa;
inline QString gs_mensaje;
inline QString gs_clt_codigo;
inline QString gs_art_codigo;
inline QString gs_art_codigo_fila;
inline QString gs_numero_solicitud_credito;
inline double gr_monto_inicial = 0;
inline double gr_monto_pendiente = 0;
inline QString gs_prefactura;
inline QString gs_mon_codigo_prefactura;
inline QString gs_loc_codigo_referencia;
inline QString gs_origen_recibo;
inline QString gs_ban_codigo;
inline QString gs_cta_numero;
inline QString gs_bat_tipo;
inline qint64 gi_bat_numero = 0;
inline qint64 gi_cxc_codigo = 0;
inline QString gs_cdi_cierre;
inline QString gs_tno_codigo;
inline QString gs_modo_cuadre;
inline bool gb_cgr_relacionado = false;
inline QString gs_operador_tasa;
inline bool gb_ncf_asignado = false;
inline bool gb_ncf_por_agotar = false;

// Process log
inline QString gs_before_edit;
inline QString gs_after_post;
inline QString gs_accion;

// Menu list filled with one line per main-menu item
inline QStringList go_opciones_menu;

// Kept by the main window
inline QString gs_tdo_codigo_referencia;
inline qint64 gi_numero_referencia = 0;
inline QString gs_modo_fac_dev;
inline bool gb_cerrando_aplicacion = false;

// Puts every variable back to its program-start value (text empty, flags false, and the few
// start values the data module gives); used at start-up and by tests.
void ReiniciarContexto();
