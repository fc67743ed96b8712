/*
 * Draws the list with a QPainter straight onto the printer, one page after another. Imprimir
 * prepares paper and painter, opens the first page and feeds the rows in; a row that would run
 * into the footer opens the next page first. FY is the height at which the next piece goes:
 * headings and rows move it down, while the footer, placed from the bottom edge, leaves it alone.
 * Column titles and rows go through the same DisporColunas, which keeps them aligned. The helpers
 * rely on the painter and printer that Imprimir sets.
 */
#include "relatorio_inconsistencias.h"

#include "erro.h"

#include <QDate>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <array>

namespace {

const QString Titulo = "Relação Inconsistências Contabilização";
// The program that printed the report.
const QString LegendaFabricante = "Produção Automática";
// Titles, widths and the fields in TextosLinha match by position, and DisporColunas indexes the
// widths by text, so a new column needs an entry in all three.
const QStringList TitulosColunas{"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"};
// Share of the page width of each column, in the order of the titles.
constexpr std::array<qreal, 6> LargurasColunas{0.09, 0.11, 0.16, 0.09, 0.15, 0.40};
constexpr int FlagsCelula = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

QFont Fonte(int pontos, bool negrito = false)
{
    QFont fonte("Arial", pontos);
    fonte.setBold(negrito);
    return fonte;
}

QStringList TextosLinha(const TInconsistencia& linha)
{
    return {linha.empresa, linha.data, linha.chave, linha.especie, linha.documento, linha.descricaoErro};
}

} // namespace

TRelatorioInconsistencias::TRelatorioInconsistencias(const QString& empresa, const QString& periodo,
                                                     const QList<TInconsistencia>& linhas)
    : FEmpresa(empresa), FPeriodo(periodo), FLinhas(linhas)
{
}

void TRelatorioInconsistencias::Imprimir(QPrinter& printer)
{
    // Set before the painter begins, so that the first page already has this paper and these
    // margins.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(6.35, 6.35, 6.35, 19.05), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&printer))
        throw EErro("Não foi possível iniciar a impressão do relatório.");
    FPainter = &painter;
    FPrinter = &printer;
    FPagina = 0;
    // Runs before the loop, so an empty list still prints one page with headings and footer.
    IniciarPagina();
    for (const TInconsistencia& linha : FLinhas)
        ImprimirLinha(linha);
    painter.end();
}

void TRelatorioInconsistencias::IniciarPagina()
{
    // Beginning the painter already provides the first page; asking for one here too would leave a
    // blank sheet in front.
    if (FPagina > 0)
        FPrinter->newPage();
    ++FPagina;
    FY = 0;
    // The footer goes first because the heading ends by setting the 8 point font that rows are
    // measured and drawn with; in the other order they would inherit the footer's 7 points.
    ImprimirRodape();
    ImprimirCabecalho();
}

void TRelatorioInconsistencias::ImprimirCabecalho()
{
    const qreal largura = FPrinter->width();
    FPainter->setFont(Fonte(14, true));
    qreal altura = FPainter->fontMetrics().height();
    FPainter->drawText(QRectF(0, FY, largura, altura), Qt::AlignHCenter, Titulo);
    FY += altura * 1.5;
    FPainter->setFont(Fonte(9));
    altura = FPainter->fontMetrics().height();
    for (const QString& texto : {"Empresa: " + FEmpresa, "Período: " + FPeriodo}) {
        FPainter->drawText(QRectF(0, FY, largura, altura), Qt::AlignLeft, texto);
        FY += altura;
    }
    FY += altura / 2;
    FPainter->setFont(Fonte(8, true));
    FY += DisporColunas(TitulosColunas, true);
    FPainter->drawLine(QPointF(0, FY), QPointF(largura, FY));
    FY += altura / 2;
    FPainter->setFont(Fonte(8));
}

void TRelatorioInconsistencias::ImprimirRodape()
{
    const qreal largura = FPrinter->width();
    FPainter->setFont(Fonte(7));
    const qreal altura = FPainter->fontMetrics().height();
    const QRectF faixa(0, FPrinter->height() - altura, largura, altura);
    FPainter->drawLine(QPointF(0, faixa.top() - altura / 3), QPointF(largura, faixa.top() - altura / 3));
    FPainter->drawText(faixa, Qt::AlignLeft, LegendaFabricante);
    FPainter->drawText(faixa, Qt::AlignHCenter,
                       "Emissão: " + QDate::currentDate().toString("dd/MM/yyyy"));
    FPainter->drawText(faixa, Qt::AlignRight, "Pag.: " + QString::number(FPagina));
}

// A line that does not fit above the footer goes to a new page.
void TRelatorioInconsistencias::ImprimirLinha(const TInconsistencia& linha)
{
    // Two row lines are kept free for the footer and the rule above it. With a row line of 30
    // units and a footer line of 27, the rule sits 36 units above the bottom edge and the rows end
    // at 60.
    const qreal fimCorpo = FPrinter->height() - 2 * FPainter->fontMetrics().height();
    const QStringList textos = TextosLinha(linha);
    // The first call only measures. A new page resets FY, so the drawing call below places the row
    // under the fresh headings.
    if (FY + DisporColunas(textos, false) > fimCorpo)
        IniciarPagina();
    FY += DisporColunas(textos, true);
}

// The texts side by side in their columns, word-wrapped, printed or only measured; the height of
// the tallest.
qreal TRelatorioInconsistencias::DisporColunas(const QStringList& textos, bool imprimir)
{
    const qreal largura = FPrinter->width();
    const qreal folga = FPainter->fontMetrics().averageCharWidth();
    qreal x = 0;
    // Starting from one line keeps the height of a row whose texts are all empty.
    qreal altura = FPainter->fontMetrics().height();
    for (int i = 0; i < textos.size(); ++i) {
        // On a page 2000 units wide, the second column starts at 180 and is 220 wide, less one
        // average character as a gap to the next. The cell is as tall as the page, so wrapped text
        // is not cut at a single line.
        const QRectF celula(x, FY, LargurasColunas[i] * largura - folga, FPrinter->height());
        altura = std::max(altura, FPainter->boundingRect(celula, FlagsCelula, textos[i]).height());
        if (imprimir)
            FPainter->drawText(celula, FlagsCelula, textos[i]);
        x += LargurasColunas[i] * largura;
    }
    return altura + folga / 2;
}
