// Tables of this subsystem.
#include "core/schema.h"
#include "payroll/nomina_reglas.h"

namespace {

// The columns of a payroll line, shared by the lines and their posted copy.
schema::Tabla& columnasNomina(schema::Tabla& t)
{
    // Returns the same table it was given, so each caller goes on chaining its own columns, key
    // and index. A column added here lands in both nominas and nomina_historico, and one that
    // belongs to a single table goes in that caller's chain, as pre_numero and pre_numero_cuota do
    // for nominas. The seven columns of both primary keys are declared here, but the keys are
    // listed by the callers, so renaming one means changing both key lists too. decimales(2)
    // applies to the column just before it: the amounts carry it, the four hour columns do not.
    return t.col("cia_codigo", "varchar(4)")
        .col("tno_codigo", "varchar(4)")
        .col("nom_ano", "integer")
        .col("nom_periodo", "integer")
        .col("nom_mes", "integer")
        .col("emp_codigo", "varchar(15)")
        .col("ttr_codigo", "varchar(4)")
        .col("nom_tipo", "varchar(1)")
        .col("nom_fecha_inicio", "datetime")
        .col("nom_fecha_fin", "datetime")
        .col("loc_codigo", "varchar(4)")
        .col("are_codigo", "varchar(4)")
        .col("dep_codigo", "varchar(4)")
        .col("sec_codigo", "varchar(4)")
        .col("pos_codigo", "varchar(4)")
        .col("emp_tipo", "varchar(1)")
        .col("nom_monto", "float").decimales(2)
        .col("nom_estado", "varchar(1)")
        .col("htr_normales", "float")
        .col("htr_extras", "float")
        .col("htr_extraordinarias", "float")
        .col("htr_feriadas", "float")
        .col("nom_monto_htr_normales", "float").decimales(2)
        .col("nom_monto_htr_extras", "float").decimales(2)
        .col("cia_accidente_trabajo", "float").decimales(2)
        .col("cia_infotep", "float").decimales(2)
        .col("cia_afp", "float").decimales(2)
        .col("cia_sfs", "float").decimales(2)
        .col("cia_seguro_medico", "float").decimales(2);
}

}  // namespace

// Declares every table, then hands over the starting data as a callback that gets its own
// connection. All keys begin with cia_codigo except those of categorias_ss and semana_mes. No
// links between tables are declared, so references hold only by equal codes; keep the width the
// same wherever a code repeats, as emp_codigo is varchar(15) throughout. In
// transacciones_empleados, emp_nombres is 101 wide, which fits 50 of names, a space and 50 of
// surnames. viewnomina is an inner join, so a payroll line whose transaction type has no row does
// not appear in it.
void quimbo_schema_payroll(schema::Registro& r)
{
    // Runs before any table is declared, and nothing below uses a result from it. Among the tables
    // that follow, the flags ttr_afecta_nomina and ttr_afecta_regalia exist twice: in
    // tipos_transacciones and again on each payroll line. viewnomina takes them from the type, so
    // changing a type changes what the view shows for lines already stored, while the line's own
    // columns keep their value. Choose the source on purpose when a query needs one of them. The
    // view also carries loc_codigo but not area, department, section or position; those must be
    // read from nominas.
    RegistrarReglasNomina();

    // Payroll parameters, one row per company.
    r.tabla("parametros_nom")
        .col("cia_codigo", "varchar(4)")
        .col("par_constante_salario", "float")
        .col("par_constante_prestacione", "float")
        .col("par_constante_prestacio_1", "float")
        .col("par_afp_empleador", "float")
        .col("par_afp_empleado", "float")
        .col("par_afp_tope_salario", "float").decimales(2)
        .col("par_sfs_empleador", "float")
        .col("par_sfs_empleado", "float")
        .col("par_sfs_tope_salario", "float").decimales(2)
        .col("par_pension", "float")
        .col("par_accidente_trabajo", "float")
        .col("par_riesgo_laboral_tope_sal", "float").decimales(2)
        .col("par_infotep", "float")
        .col("par_rnl", "varchar(20)")
        .col("par_salario_minimo", "float").decimales(2)
        .col("par_secuencia_empleados", "varchar(1)")
        .col("id_empleados", "integer")
        .col("par_regalia_ultimo_sueldo", "varchar(1)")
        .col("par_regalia_emp_noano", "varchar(1)")
        .col("par_segmed_empleador", "float")
        .col("par_segmed_empleado", "float")
        .col("par_segmed_dependientes", "float")
        .col("par_jornada_obligatoria", "varchar(1)")
        .col("par_cheque_empleados", "varchar(1)")
        .col("par_pago_horas", "varchar(1)")
        .col("par_horas_normales", "float")
        .col("par_horas_extras", "float")
        .pk({"cia_codigo"});

    // Payroll transaction types, income ("I") or deduction ("D").
    r.tabla("tipos_transacciones")
        .col("cia_codigo", "varchar(4)")
        .col("ttr_codigo", "varchar(4)")
        .col("ttr_descripcion", "varchar(50)")
        .col("ttr_abreviatura", "varchar(15)")
        .col("ttr_origen", "varchar(1)")
        .col("cat_codigo", "varchar(20)")
        .col("ttr_afecta_nomina", "varchar(1)")
        .col("ttr_afecta_regalia", "varchar(1)")
        .col("ttr_afecta_isr", "varchar(1)")
        .col("ttr_ind_cxc", "varchar(1)")
        .col("ttr_orden", "varchar(10)")
        .col("ttr_frecuencia_pago", "varchar(1)")
        .col("ttr_entrada_dpto", "varchar(20)")
        .col("ttr_estado", "varchar(1)")
        .pk({"cia_codigo", "ttr_codigo"});

    // Payroll lines: one per company, payroll type, period, year, employee, transaction type
    // and kind ("N" normal, "R" Christmas salary).
    columnasNomina(r.tabla("nominas"))
        .col("nom_monto_pendiente", "float").decimales(2)
        .col("nom_balance", "float").decimales(2)
        .col("pre_numero", "integer")
        .col("pre_numero_cuota", "integer")
        .col("emp_pago_cheque", "varchar(1)")
        .col("ttr_afecta_regalia", "varchar(1)")
        .col("ttr_afecta_nomina", "varchar(1)")
        .col("nom_entrada_generada", "varchar(1)")
        .pk({"cia_codigo", "tno_codigo", "nom_periodo", "nom_ano", "emp_codigo", "ttr_codigo",
             "nom_tipo"})
        .indice({"cia_codigo", "emp_codigo", "nom_fecha_inicio"});

    // Payroll lines with the flags of their transaction type.
    r.vista("viewnomina",
            "select n.cia_codigo, n.tno_codigo, n.nom_ano, n.nom_periodo, n.nom_mes,\n"
            "       n.emp_codigo, n.ttr_codigo, n.nom_tipo, n.nom_fecha_inicio,\n"
            "       n.nom_fecha_fin, n.loc_codigo, n.nom_monto, n.nom_estado,\n"
            "       t.ttr_descripcion, t.ttr_origen, t.ttr_afecta_isr, t.ttr_afecta_nomina,\n"
            "       t.ttr_afecta_regalia\n"
            "  from nominas n\n"
            "  join tipos_transacciones t\n"
            "    on t.cia_codigo = n.cia_codigo and t.ttr_codigo = n.ttr_codigo");

    // Payroll types; tno_frecuencia sets the periods per month (D 30, S 4, Q 2, M 1).
    r.tabla("tipos_nominas")
        .col("cia_codigo", "varchar(4)")
        .col("tno_codigo", "varchar(4)")
        .col("tno_descripcion", "varchar(50)")
        .col("tno_fecha_inicio", "datetime")
        .col("tno_fecha_fin", "datetime")
        .col("tno_frecuencia", "varchar(1)")
        .col("tno_periodo_actual", "integer")
        .col("cat_codigo", "varchar(20)")
        .col("tno_cta_banco", "varchar(15)")
        .col("tno_horas", "varchar(1)")
        .col("tno_estado", "varchar(1)")
        .pk({"cia_codigo", "tno_codigo"});

    // Pay periods of a payroll type per location and year: "P" pending, "A" posted.
    r.tabla("tipos_nominas_periodos")
        .col("cia_codigo", "varchar(4)")
        .col("tno_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tno_ano", "integer")
        .col("tno_periodo", "integer")
        .col("tno_fecha_inicio", "datetime")
        .col("tno_fecha_fin", "datetime")
        .col("tno_estado", "varchar(1)")
        .pk({"cia_codigo", "tno_codigo", "loc_codigo", "tno_ano", "tno_periodo"});

    // The fixed roles of the payroll (salary, ISR, AFP...), each played by a transaction type.
    r.tabla("equivalencias_transacciones")
        .col("cia_codigo", "varchar(4)")
        .col("etr_codigo", "varchar(4)")
        .col("etr_descripcion", "varchar(50)")
        .col("ttr_codigo", "varchar(4)")
        .pk({"cia_codigo", "etr_codigo"});

    // The organisation in three levels, and job positions.
    r.tabla("areas")
        .col("cia_codigo", "varchar(4)")
        .col("are_codigo", "varchar(4)")
        .col("are_descripcion", "varchar(50)")
        .pk({"cia_codigo", "are_codigo"});

    // The area is part of the key, so a department code means nothing by itself: area 01 with
    // department 10 and area 02 with department 10 are two different rows. A table that points to
    // a department therefore has to hold both codes, as empleados and the payroll lines do, and a
    // join on dep_codigo alone would match one department per area and multiply the rows. Moving a
    // department to another area changes its key, and since no link is declared, nothing in this
    // schema carries that change to the rows that refer to it.
    r.tabla("departamentos")
        .col("cia_codigo", "varchar(4)")
        .col("are_codigo", "varchar(4)")
        .col("dep_codigo", "varchar(4)")
        .col("dep_descripcion", "varchar(50)")
        .col("cat_sueldo", "varchar(20)")
        .col("dep_orden", "integer")
        .col("cat_cxc", "varchar(20)")
        .pk({"cia_codigo", "are_codigo", "dep_codigo"});

    // A section is found only by area, department and section together, within the company. The
    // employee screen passes its codes in this same order, area first, to get the name, so a
    // change to the key has to be matched there. Section 01 can exist under each department:
    // 01/10/01 and 01/20/01 are separate rows. If only the area or the department of an employee
    // changes, the same sec_codigo then points to another section or to none. A join needs all
    // four key columns to return a single row.
    r.tabla("secciones")
        .col("cia_codigo", "varchar(4)")
        .col("are_codigo", "varchar(4)")
        .col("dep_codigo", "varchar(4)")
        .col("sec_codigo", "varchar(4)")
        .col("sec_descripcion", "varchar(50)")
        .col("sec_orden", "integer")
        .pk({"cia_codigo", "are_codigo", "dep_codigo", "sec_codigo"});

    // Unlike departments and sections, a position hangs from no area: company and code are the
    // whole key, so the same position can be given to employees of any department, and its name is
    // found with one code. Employees and payroll lines each store their own pos_codigo, next to
    // their own area, department and section. A line therefore keeps the place it was written with
    // when the employee's row is later changed, and a report must choose whether it wants the
    // position on the line or the one on the employee.
    r.tabla("posiciones")
        .col("cia_codigo", "varchar(4)")
        .col("pos_codigo", "varchar(4)")
        .col("pos_descripcion", "varchar(50)")
        .pk({"cia_codigo", "pos_codigo"});

    // Employees; only "A" (active) employees are paid and found by the employee lookup.
    r.tabla("empleados")
        .col("cia_codigo", "varchar(4)")
        .col("emp_codigo", "varchar(15)")
        .col("id", "integer")
        .col("emp_nombres", "varchar(50)")
        .col("emp_apellidos", "varchar(50)")
        .col("emp_apodo", "varchar(30)")
        .col("emp_cedula", "varchar(15)")
        .col("emp_tipo", "varchar(1)")
        .col("emp_estado", "varchar(1)")
        .col("emp_telefono_casa", "varchar(15)")
        .col("emp_telefono_celular", "varchar(15)")
        .col("emp_direccion", "varchar(100)")
        .col("emp_email", "varchar(100)")
        .col("emp_estado_civil", "varchar(1)")
        .col("emp_sexo", "varchar(1)")
        .col("loc_codigo", "varchar(4)")
        .col("are_codigo", "varchar(4)")
        .col("dep_codigo", "varchar(4)")
        .col("sec_codigo", "varchar(4)")
        .col("pos_codigo", "varchar(4)")
        .col("tno_codigo", "varchar(4)")
        .col("emp_sueldo", "float").decimales(2)
        .col("emp_fecha_ingreso", "datetime")
        .col("emp_fecha_fin_contrato", "datetime")
        .col("emp_fecha_salida", "datetime")
        .col("emp_fecha_nacimiento", "datetime")
        .col("emp_dia_vacaciones", "integer")
        .col("emp_mes_vacaciones", "integer")
        .col("emp_ano_vacaciones", "integer")
        .col("emp_inicio_vacaciones", "datetime")
        .col("emp_fin_vacaciones", "datetime")
        .col("emp_cuenta_banco", "varchar(30)")
        .col("emp_cuenta_banco_tipo", "varchar(10)")
        .col("emp_cuenta_banco_dv", "varchar(5)")
        .col("emp_codigo_banco", "varchar(10)")
        .col("emp_codigo_operacion_banco", "varchar(10)")
        .col("emp_pago_cheque", "varchar(1)")
        .col("emp_ind_impuesto", "varchar(1)")
        .col("emp_ind_afp", "varchar(1)")
        .col("emp_ind_sfs", "varchar(1)")
        .col("emp_ind_pension", "varchar(1)")
        .col("emp_ind_segsoc", "varchar(1)")
        .col("emp_codigo_segsoc", "varchar(4)")
        .col("emp_ind_segmed", "varchar(1)")
        .col("emp_codigo_segmed", "varchar(4)")
        .col("emp_ind_pago_horas", "varchar(1)")
        .col("emp_ind_horas_extras", "varchar(1)")
        .col("hor_codigo", "varchar(4)")
        .col("emp_ind_poncha", "varchar(1)")
        .col("cat_codigo", "varchar(20)")
        .pk({"cia_codigo", "emp_codigo"})
        .indice({"cia_codigo", "emp_nombres"})
        .indice({"cia_codigo", "emp_cedula"});

    // Work schedules; filled outside the screens.
    r.tabla("horarios")
        .col("cia_codigo", "varchar(4)")
        .col("hor_codigo", "varchar(4)")
        .col("hor_descripcion", "varchar(50)")
        .pk({"cia_codigo", "hor_codigo"});

    // Kinds of personnel actions; a code table the lookup key offers.
    r.tabla("acciones_personal_tipos")
        .col("cia_codigo", "varchar(4)")
        .col("apt_codigo", "varchar(4)")
        .col("apt_descripcion", "varchar(50)")
        .pk({"cia_codigo", "apt_codigo"});

    // Income-tax brackets on annual income; esc_hasta 0 is the open top bracket.
    r.tabla("escalas_isr")
        .col("cia_codigo", "varchar(4)")
        .col("esc_codigo", "varchar(4)")
        .col("esc_desde", "float").decimales(2)
        .col("esc_hasta", "float").decimales(2)
        .col("esc_porciento", "float")
        .pk({"cia_codigo", "esc_codigo"});

    // Health-insurance plans with their monthly premium.
    r.tabla("tabla_seguro_medico")
        .col("cia_codigo", "varchar(4)")
        .col("tsm_codigo", "varchar(4)")
        .col("tsm_descripcion", "varchar(50)")
        .col("tsm_valor_empleado", "float").decimales(2)
        .pk({"cia_codigo", "tsm_codigo"});

    // Overtime surcharges of a payroll type, percent.
    r.tabla("tipos_nominas_parametros")
        .col("cia_codigo", "varchar(4)")
        .col("tno_codigo", "varchar(4)")
        .col("tnp_horas_extras", "float")
        .col("tnp_horas_extraordinarias", "float")
        .col("tnp_horas_feriadas", "float")
        .pk({"cia_codigo", "tno_codigo"});

    // Ledger account of a transaction type per location and cost centre.
    r.tabla("tipos_transacciones_cuentas")
        .col("cia_codigo", "varchar(4)")
        .col("ttr_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("cco_codigo", "varchar(10)")
        .col("cat_codigo", "varchar(20)")
        .pk({"cia_codigo", "ttr_codigo", "loc_codigo", "cco_codigo"});

    // Activation of a transaction type in a payroll type; no row, never generated there.
    r.tabla("tipos_transacciones_nominas")
        .col("cia_codigo", "varchar(4)")
        .col("ttr_codigo", "varchar(4)")
        .col("tno_codigo", "varchar(4)")
        .col("tno_descripcion", "varchar(50)")
        .col("ttn_frecuencia_activacion", "varchar(1)")
        .pk({"cia_codigo", "ttr_codigo", "tno_codigo"});

    // Dependants of an employee, numbered per employee.
    r.tabla("empleados_dependientes")
        .col("cia_codigo", "varchar(4)")
        .col("emp_codigo", "varchar(15)")
        .col("ede_item", "integer")
        .col("ede_nombre", "varchar(60)")
        .col("ede_parentesco", "varchar(30)")
        .pk({"cia_codigo", "emp_codigo", "ede_item"});

    // The payroll types an employee is paid in; nobody is generated outside them.
    r.tabla("empleados_tipos_nominas")
        .col("cia_codigo", "varchar(4)")
        .col("emp_codigo", "varchar(15)")
        .col("tno_codigo", "varchar(4)")
        .col("tno_descripcion", "varchar(50)")
        .pk({"cia_codigo", "emp_codigo", "tno_codigo"});

    // Loan instalments of employees; filled outside the screens.
    r.tabla("empleados_prestamos")
        .col("cia_codigo", "varchar(4)")
        .col("ttr_codigo", "varchar(4)")
        .col("pre_numero", "integer")
        .col("pre_numero_cuota", "integer")
        .col("emp_codigo", "varchar(15)")
        .col("pre_simbolo", "varchar(10)")
        .col("tno_codigo", "varchar(4)")
        .col("pre_fecha_vence", "datetime")
        .col("pre_monto_cuota", "float").decimales(2)
        .col("pre_balance", "float").decimales(2)
        .col("pre_tipo", "integer")
        .pk({"cia_codigo", "ttr_codigo", "pre_numero", "pre_numero_cuota", "emp_codigo",
             "pre_simbolo"});

    // Recurring transactions of an employee, one per transaction type.
    r.tabla("transacciones_empleados")
        .col("cia_codigo", "varchar(4)")
        .col("ttr_codigo", "varchar(4)")
        .col("emp_codigo", "varchar(15)")
        .col("emp_nombres", "varchar(101)")
        .col("tem_monto_original", "float").decimales(2)
        .col("tem_tasa", "float")
        .col("tem_cuotas", "float")
        .col("tem_monto_cuota", "float")
        .col("tem_balance", "float").decimales(2)
        .col("ttr_frecuencia_activacion", "varchar(1)")
        .col("tem_periodo", "integer")
        .col("tem_estado", "varchar(1)")
        .pk({"cia_codigo", "ttr_codigo", "emp_codigo"});

    // Hours worked by an employee in a pay period; filled outside the screens.
    r.tabla("horas_trabajadas")
        .col("cia_codigo", "varchar(4)")
        .col("emp_codigo", "varchar(15)")
        .col("tno_codigo", "varchar(4)")
        .col("tno_ano", "integer")
        .col("tno_periodo", "integer")
        .col("htr_normales", "float")
        .col("htr_extras", "float")
        .col("htr_extraordinarias", "float")
        .col("htr_feriadas", "float")
        .pk({"cia_codigo", "emp_codigo", "tno_codigo", "tno_ano", "tno_periodo"});

    // Social-security categories and weeks per month, shared by every company.
    r.tabla("categorias_ss")
        .col("css_codigo", "varchar(4)")
        .col("css_empleado", "float")
        .pk({"css_codigo"});
    // The month number is the whole key, so there is one row per month and it serves every year:
    // February has the same sem_cantidad in a leap year as in any other. With no cia_codigo
    // column, a query here must not filter or join by company as it does on the other payroll
    // tables, and a change to a row is seen by all companies. sem_cantidad is a float, so a
    // fractional count such as 4.33 can be stored. A month without a row yields nothing in a join,
    // so code that multiplies by it has to allow for that.
    r.tabla("semana_mes")
        .col("sem_mes", "integer")
        .col("sem_cantidad", "float")
        .pk({"sem_mes"});

    // The posted payroll lines, with who posted them.
    columnasNomina(r.tabla("nomina_historico"))
        .col("nom_monto_pendiente", "float").decimales(2)
        .col("nom_balance", "float").decimales(2)
        .col("emp_pago_cheque", "varchar(1)")
        .col("ttr_afecta_regalia", "varchar(1)")
        .col("ttr_afecta_nomina", "varchar(1)")
        .col("nom_entrada_generada", "varchar(1)")
        .col("usr_codigo_actualiza", "varchar(20)")
        // What posting the line took from the employee's recurring balance, given back by an
        // exclusion; null on lines posted before it was recorded.
        .col("nom_monto_rebajado", "float").decimales(2)
        .pk({"cia_codigo", "tno_codigo", "nom_periodo", "nom_ano", "emp_codigo", "ttr_codigo",
             "nom_tipo"})
        .indice({"cia_codigo", "emp_codigo", "nom_fecha_inicio"});

    // The payroll's fixed roles exist for the starting company, their types left to the user.
    r.datosIniciales([](db::Connection& c) { AsegurarEquivalencias(c, "01"); });
}
