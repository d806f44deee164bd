/*
 * Checks how a printer's last fiscal number is remembered and when a printed document counts as
 * recorded. The path under test reads the previous number from ultimo_nif, compares it with the
 * one answered after printing, and writes nif_factura only if it moved, so the previous number has
 * to be read first. Those tests work on the fixture's database; the last test replaces the printer
 * with a scripted host and needs no tables.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "fiscal/nif.h"
#include "platform/db/query.h"
#include "platform/devices/fiscal/epson.h"
#include "support/fixture.h"

namespace {

// An Epson host answering one number after 0A 30, ready after a given number of polls.
class HostFijo : public devices::fiscal::EpsonHost {
  public:
    QByteArray numero;
    int ocupado = 0;  // polls answering "busy" before each ready
    bool nuncaListo = false;
    QList<QByteArray> enviados;

    bool OpenPort() override { return true; }
    void ClosePort() override {}
    void AddDataField(const QByteArray& campo) override { campos_ << campo; }
    void SendCommand() override
    {
        enviados << campos_.join('|');
        campos_.clear();
        // The countdown restarts with each command: with ocupado = 3, State() answers 2, 2, 2 and
        // then 1.
        restante_ = ocupado;
    }
    int State() override
    {
        if (nuncaListo) return 2;
        if (restante_ > 0) {
            --restante_;
            return 2;
        }
        return 1;
    }
    QByteArray GetExtraField(int n) override { return n == 1 ? numero : QByteArray(); }

  private:
    QList<QByteArray> campos_;
    int restante_ = 0;
};

class NIF : public prueba::BaseDatos {
  protected:
    QString nifDe(const QString& id)
    {
        db::Query q(c());
        q.sql("select nif from ultimo_nif where id_impresora = :id").bind("id", id).open();
        // A missing row and a blank number are different results, so the first gets a marker of
        // its own.
        return q.isEmpty() ? QString("<sin fila>") : q.str("nif");
    }
    QStringList filas()
    {
        db::Query q(c());
        q.sql("select cia_codigo, loc_codigo, tdo_codigo, fac_codigo, ncf, nif, id_impresora")
            .sql("  from nif_factura order by fac_codigo")
            .open();
        QStringList r;
        for (const db::Row& f : q.rows())
            r << QStringList{f.str("cia_codigo"),  f.str("loc_codigo"), f.str("tdo_codigo"),
                             f.str("fac_codigo"),  f.str("ncf"),        f.str("nif"),
                             f.str("id_impresora")}
                     .join("|");
        return r;
    }
};
QUIMBO_EN_MOTORES(NIF);

// The closing step of a print: previous number, answered number, what is recorded.
TEST_P(NIF, PrintCountsOnlyWhenTheNumberMoved)
{
    struct Caso {
        const char* nombre;
        QString anterior;  // the printer's recorded number before; "<nuevo>": first use
        QString nuevo;
        bool hecha;
        QString fila;    // the nif_factura row expected, empty: none
        QString ultimo;  // ultimo_nif afterwards
    };
    // The second case shows that blanks around the answer are ignored: " 00000007 " equals
    // "00000007", so nothing is recorded. The third shows that a blank answer after a non-blank
    // number does count as moved, and the blank is stored.
    const Caso casos[] = {
        {"primera impresion", "<nuevo>", "00000007", true, "01|01|FC|1|B0100000001|00000007|I1",
         "00000007"},
        {"numero sin cambio", "00000007", " 00000007 ", false, "", "00000007"},
        {"numero en blanco tras uno no blanco", "00000007", "", true, "01|01|FC|1|B0100000001||I1",
         ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Rolled back at the end of the case, so the next one starts without I1 and without a
        // nif_factura row for the same invoice.
        db::Transaction t(c());
        if (k.anterior != "<nuevo>")
            ejecutar("insert into ultimo_nif (id_impresora, nif) values ('I1', :n)",
                     {{"n", k.anterior}});
        // On first use this call also creates the printer's row with a blank number, which is why
        // "" is expected below and not "<sin fila>".
        const QString anterior = GetNIFAnterior(c(), "I1");
        EXPECT_EQ(nifDe("I1"), k.anterior == "<nuevo>" ? "" : k.anterior);
        const bool hecha = ConfirmarImpresionFiscal(c(), {"01", "01", "FC", 1}, "B0100000001",
                                                    anterior, k.nuevo, "I1");
        EXPECT_EQ(hecha, k.hecha);
        EXPECT_EQ(filas(), k.fila.isEmpty() ? QStringList() : QStringList{k.fila});
        EXPECT_EQ(nifDe("I1"), k.ultimo);
        EXPECT_EQ(FTNIF(c(), "01", "01", "FC", 1), !k.fila.isEmpty());
        t.rollback();
    }
}

TEST_P(NIF, QuotesAreStoredIntactAndADocumentIsRecordedOnce)
{
    const QString id = "IMP'1";
    GetNIFAnterior(c(), id);
    InsNIF(c(), "01", "0'1", "F'C", "B01'0000001", "00'9", id, 5);
    EXPECT_EQ(filas(), QStringList{"01|0'1|F'C|5|B01'0000001|00'9|IMP'1"});
    // InsNIF also moves the printer's last number, so the next print will be compared with this
    // one.
    EXPECT_EQ(GetNIFAnterior(c(), id), "00'9");
    EXPECT_TRUE(FTNIF(c(), "01", "0'1", "F'C", 5));
    EXPECT_FALSE(FTNIF(c(), "01", "0'1", "F'C", 6));
    // Same document with another NCF and number: the document alone is the key, so the insert
    // fails and the first row stays.
    EXPECT_THROW(InsNIF(c(), "01", "0'1", "F'C", "B0100000002", "010", id, 5), db::Error);
    EXPECT_EQ(filas().size(), 1);
}

TEST(UltimoNIF, AsksWithCommand0A30AndKeepsTheAnswerAsItComes)
{
    HostFijo h;
    h.numero = " 00000042 ";
    h.ocupado = 3;
    const auto n = GetUltimoNIF(h, 1000);
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(*n, " 00000042 ");
    ASSERT_EQ(h.enviados.size(), 1);
    // The length is given because the data holds zero bytes; without it the array would end after
    // the separator. The five bytes are two fields of two bytes and the '|' that the host puts
    // between them.
    EXPECT_EQ(h.enviados.first(), QByteArray("\x0A\x30|\x00\x00", 5));

    // A printer that never gets ready: the wait gives up instead of hanging.
    h.nuncaListo = true;
    QElapsedTimer reloj;
    reloj.start();
    EXPECT_FALSE(GetUltimoNIF(h, 50).has_value());
    EXPECT_LT(reloj.elapsed(), 2000);
}

}  // namespace
