// Report services every screen shares: page numbers that start again per group, and sending a
// previewed report by mail as a PDF.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>

#include "platform/report/correo.h"
#include "platform/report/data.h"
#include "platform/report/document.h"
#include "platform/report/paginasgrupo.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/messages.h"

namespace {

// 60 rows of customer A, 3 of B, 25 to a page: A takes three pages, B one.
std::unique_ptr<report::Report> reportePaginado(bool enCabeceraGrupo)
{
    auto r = std::make_unique<report::Report>("rptPaginas");
    r->page().letter().setMargins(6.35);
    report::Data datos(QStringList{"clt", "linea"});
    // The hyphen in the line text matters: paginas uses it to tell detail rows from other texts
    // and takes the customer from the letter before it.
    for (int i = 0; i < 60; ++i) datos.addRow(QVariantList{QString("A"), QString("A-%1").arg(i)});
    for (int i = 0; i < 3; ++i) datos.addRow(QVariantList{QString("B"), QString("B-%1").arg(i)});
    r->setData(datos);
    r->pageHeader().setHeight(10);
    report::Group& g = r->addGroup("grpCliente", "clt");
    // Each customer starts on a new page, so no page holds rows of two groups and one number per
    // page is enough.
    g.setNewPage(true);
    g.header().setHeight(8);
    report::Band& banda = enCabeceraGrupo ? g.header() : r->pageHeader();
    // Without reprinting, the header and the number in it would appear only on the first page of
    // customer A.
    if (enCabeceraGrupo) g.setReprintHeader(true);
    banda.label(QString(), "lblPag").at(0, 0).size(20, 5);
    // The label is found by its name within the band, so it must be created first and carry the
    // same name here.
    report::numerarPaginasPorGrupo(*r, banda, "clt", "lblPag");
    r->detail().setHeight(10);
    r->detail().field("linea").at(30, 0).size(40, 5);
    return r;
}

// The page number printed on each page and the customer of the page's first row.
QStringList paginas(report::Report& r)
{
    const report::Document d = r.generate(report::Device::Pdf);
    QStringList out;
    // Anchored at both ends, so that only a text made wholly of digits counts as the page number;
    // "A-1" does not match.
    static const QRegularExpression numero("^\\d+$");
    for (int p = 0; p < d.pageCount(); ++p) {
        QString n, primera;
        for (const QString& t : d.texts(p)) {
            if (n.isEmpty() && numero.match(t.trimmed()).hasMatch()) n = t.trimmed();
            if (primera.isEmpty() && t.contains('-')) primera = t.left(1);
        }
        // Customer A on its second page gives "A2". A missing number or row leaves its part empty
        // and the comparison fails.
        out << primera + n;
    }
    return out;
}

// Tries the number in both places, the page header and the reprinted group header, and expects the
// same count from each.
TEST(PaginasPorGrupo, NumbersStartAgainWithEachCustomer)
{
    for (bool enCabecera : {false, true}) {
        SCOPED_TRACE(enCabecera ? "group header printed on every page" : "page header");
        auto r = reportePaginado(enCabecera);
        const QStringList esperado{"A1", "A2", "A3", "B1"};
        EXPECT_EQ(paginas(*r), esperado);
        // A second generation (the printer after the preview) counts the same.
        EXPECT_EQ(paginas(*r), esperado);
    }
}

class CorreoReporte : public testing::Test {
  protected:
    void SetUp() override
    {
        carpeta = std::make_unique<QTemporaryDir>();
        anterior = qgetenv("BELMORO_HOME");
        qputenv("BELMORO_HOME", carpeta->path().toUtf8());
        mensajes = std::make_unique<ui::ScopedRecorder>();
        // Both hooks are global to the process, so their values are kept before being replaced and
        // put back in TearDown.
        clienteAnterior = report::clienteCorreo();
        lanzadorAnterior = report::lanzadorCorreo();
        report::clienteCorreo() = [] { return QStringLiteral("/usr/bin/xdg-email"); };
        // Records the call and reports success. It captures this fixture, so it must not stay
        // installed after the fixture is gone.
        report::lanzadorCorreo() = [this](const QString& programa, const QStringList& args) {
            lanzado = programa;
            argumentos = args;
            return true;
        };
    }
    void TearDown() override
    {
        report::clienteCorreo() = clienteAnterior;
        report::lanzadorCorreo() = lanzadorAnterior;
        mensajes.reset();
        qputenv("BELMORO_HOME", anterior);
    }
    std::unique_ptr<QTemporaryDir> carpeta;
    QByteArray anterior;
    std::unique_ptr<ui::ScopedRecorder> mensajes;
    std::function<QString()> clienteAnterior;
    report::LanzadorCorreo lanzadorAnterior;
    QString lanzado;
    QStringList argumentos;
};

// Checks which addresses are accepted, how the argument list is built from them, and how a title
// becomes a file name.
TEST_F(CorreoReporte, ArgumentsNeverCarryAnythingButAPlainAddress)
{
    struct Caso {
        QString direccion;
        bool valida;
    };
    // An address starting with '-' could be taken for an option, and one with spaces or shell
    // signs is more than an address. "a@b" fails for want of a dot in the domain.
    const Caso casos[] = {
        {"luis@ejemplo.com.do", true},
        {"ana.diaz+cxc@correo.do", true},
        {"", false},
        {"sin-arroba.com", false},
        {"-x@ejemplo.com", false},
        {"a@b.com --attach /etc/passwd", false},
        {"a@b.com;rm -rf ~", false},
        {"$(id)@ejemplo.com", false},
        {"a@b", false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.direccion.toStdString());
        EXPECT_EQ(report::direccionCorreoValida(k.direccion), k.valida);
        QStringList esperado{"--utf8", "--subject", "Estado; de `Cuenta`", "--attach", "/tmp/x.pdf"};
        // A refused address is left out and the other arguments stay as they are. The subject
        // passes unchanged, as an argument of its own.
        if (k.valida) esperado << k.direccion;
        EXPECT_EQ(report::argumentosCorreo("/tmp/x.pdf", k.direccion, "Estado; de `Cuenta`"), esperado);
    }
    // The file name keeps to letters, digits, '-' and '_', inside the mail folder.
    const QString archivo = report::archivoCorreo("../../Estado de Cuenta; $(id)");
    // The leading dots and slashes disappear, each run of other signs becomes a single '_', and
    // what follows the '-' is not checked beyond the extension.
    EXPECT_TRUE(archivo.startsWith(carpeta->path() + "/correo/Estado_de_Cuenta_id-")) << archivo.toStdString();
    EXPECT_TRUE(archivo.endsWith(".pdf"));
}

// Clicks the preview's mail button with and without a mail client, then checks the defaults of a
// report that has no proposal.
TEST_F(CorreoReporte, PreviewSendsThePdfToTheMailClient)
{
    auto r = reportePaginado(false);
    r->setDocumentName("Estado de Cuentas");
    report::proponerCorreo(*r, "luis@ejemplo.com.do", "Estado de Cuenta - LUIS MOTA");
    report::Preview p(*r);
    auto* boton = p.findChild<QToolButton*>("btnCorreo");
    ASSERT_TRUE(boton);
    boton->click();
    EXPECT_EQ(lanzado, "/usr/bin/xdg-email");
    // The six are --utf8, --subject, the subject, --attach, the file and the address, which is why
    // the subject is read at 2 and the file at 4.
    ASSERT_EQ(argumentos.size(), 6);
    EXPECT_EQ(argumentos.at(2), "Estado de Cuenta - LUIS MOTA");
    EXPECT_EQ(argumentos.last(), "luis@ejemplo.com.do");
    const QString pdf = argumentos.at(4);
    EXPECT_TRUE(pdf.startsWith(carpeta->path() + "/correo/"));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The first bytes of a PDF file are "%PDF", so this shows that a real document was written and
    // not just a name passed on.
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));

    // No mail client: the file is kept and the user told where.
    report::clienteCorreo() = [] { return QString(); };
    // Cleared so that the program recorded by the first click cannot be mistaken for a second
    // launch.
    lanzado.clear();
    boton->click();
    EXPECT_TRUE(lanzado.isEmpty());
    EXPECT_TRUE((*mensajes)->last().startsWith("No se encontró un programa de correo."));
    EXPECT_TRUE((*mensajes)->last().contains(carpeta->path() + "/correo/"));
    // Without a proposal the subject is the report's title and no recipient is given.
    auto otro = reportePaginado(false);
    otro->setDocumentName("Balance por Cliente");
    EXPECT_EQ(report::asuntoCorreo(*otro), "Balance por Cliente");
    EXPECT_TRUE(report::destinatarioCorreo(*otro).isEmpty());
}

}  // namespace
