// The error table report: rows measured and cut into pages first, so that every page carries the
// title, the logo and the column headers, and its footer knows how many pages there are.
#include "relatorio_erros.h"

#include "consultas_servidor.h"
#include "erro.h"
#include "query.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <algorithm>

namespace {

// The texts are only marked for translation here; Texto looks them up at painting time under the
// same "TRelatorioErros" context, which has to match or they come out untranslated.
const char* const Titulo = QT_TRANSLATE_NOOP("TRelatorioErros", "Tabela de Erros do PLC / ERP");
const char* const Cabecalhos[] = {QT_TRANSLATE_NOOP("TRelatorioErros", "Código DataMatrix"),
                                  QT_TRANSLATE_NOOP("TRelatorioErros", "Descrição do Erro"),
                                  QT_TRANSLATE_NOOP("TRelatorioErros", "Exemplos de Leitura")};
// A quarter of an inch, or 18 points: a Letter page of 612 x 792 points keeps 576 x 756 for
// painting.
constexpr double MargemMm = 6.35;
// Share of the page width of each column.
constexpr double FracoesColunas[] = {0.20, 0.36, 0.44};
// Sizes in points.
constexpr double AlturaTitulo = 48;
constexpr double EspacoTitulo = 8;
constexpr double AlturaRodape = 18;
// The gap between a cell's border and its text on all four sides. AlturaTexto takes it off the
// width, the row heights add it twice and PintarCelula insets by it, so the three must agree.
constexpr double Folga = 3;
constexpr double Traco = 0.5;

QString Texto(const char* texto)
{
    return QCoreApplication::translate("TRelatorioErros", texto);
}

QFont Fonte(const QString& familia, double pontos, bool negrito = false)
{
    QFont fonte(familia);
    // The hint guides font substitution where the family is not installed, so that the examples
    // still get a fixed-pitch face.
    fonte.setStyleHint(familia == "Monospace" ? QFont::TypeWriter : QFont::SansSerif);
    fonte.setPointSizeF(pontos);
    fonte.setBold(negrito);
    return fonte;
}

// The report's pages on one printer: measures in its pixels and paints the bands.
class TPaginas {
public:
    // PINTOR must already be active on IMPRESSORA, and PINTOR and LOGOTIPO must outlive the
    // object, which keeps references to them. A point is 1/72 inch, so at 300 dpi FEscala is about
    // 4.17 and a gap of 3 points takes 12.5 pixels. FArea starts at (0, 0) because the painter's
    // origin is the corner of the printable area, not of the sheet.
    TPaginas(QPrinter& impressora, QPainter& pintor, const QImage& logotipo)
        : FPintor(pintor), FLogotipo(logotipo), FEscala(impressora.resolution() / 72.0),
          FArea(QPointF(0, 0), impressora.pageLayout().paintRectPixels(impressora.resolution()).size()),
          FEmissao(QDateTime::currentDateTime())
    {
        // Each column starts where the previous one ends. The shares add up to 1, so the last one
        // reaches the right edge: over 576 points the columns start at 0, 115.2 and 322.56.
        double esquerda = 0;
        for (const double fracao : FracoesColunas) {
            FColunas.append(TColuna{esquerda, FArea.width() * fracao});
            esquerda += FArea.width() * fracao;
        }
    }

    QList<QList<TLinhaErro>> Paginar(const QList<TLinhaErro>& linhas);
    void Pintar(const QList<TLinhaErro>& linhas, int pagina, int total);

private:
    struct TColuna {
        double esquerda;
        double largura;
    };

    double Pt(double pontos) const { return pontos * FEscala; }
    double AlturaTexto(const QFont& fonte, int coluna, int opcoes, const QString& texto);
    double AlturaLinha(const TLinhaErro& linha);
    double AlturaCabecalhos();
    // Has to give the position PintarCabecalhos returns, or the pages cut by Paginar would not
    // match what Pintar paints.
    double TopoLinhas() { return Pt(AlturaTitulo + EspacoTitulo) + AlturaCabecalhos(); }
    double BaseLinhas() const { return FArea.height() - Pt(AlturaRodape); }
    QRectF Celula(int coluna, double topo, double altura) const;
    void PintarCelula(const QRectF& celula, const QFont& fonte, int opcoes, const QString& texto);
    void PintarTitulo();
    double PintarCabecalhos();
    double PintarLinha(const TLinhaErro& linha, double topo);
    void PintarRodape(int pagina, int total);

    QPainter& FPintor;
    const QImage& FLogotipo;
    const double FEscala;
    const QRectF FArea;
    // Taken once, so that the footers of a long report all show the same time.
    const QDateTime FEmissao;
    QList<TColuna> FColunas;
    const QFont FTitulo = Fonte("Arial", 14, true);
    const QFont FCabecalho = Fonte("Arial", 9, true);
    const QFont FTexto = Fonte("Arial", 9);
    const QFont FExemplo = Fonte("Monospace", 8);
    const QFont FRodape = Fonte("Arial", 7);
};

// Measures with the painter that will do the painting, so the height comes in the printer's pixels
// and font metrics. The limit of 1e9 leaves the text free to grow downwards. FONTE stays set on
// the painter afterwards, which is why the painting methods set their own.
double TPaginas::AlturaTexto(const QFont& fonte, int coluna, int opcoes, const QString& texto)
{
    FPintor.setFont(fonte);
    const QRectF limite(0, 0, FColunas[coluna].largura - 2 * Pt(Folga), 1e9);
    return FPintor.boundingRect(limite, opcoes, texto).height();
}

// The tallest of the three cells decides the row. Fonts and wrap options must stay equal to those
// in PintarLinha, or the text would outgrow its cell.
double TPaginas::AlturaLinha(const TLinhaErro& linha)
{
    const double maior = std::max({AlturaTexto(FTexto, 0, Qt::TextWordWrap, linha.codigo),
                                   AlturaTexto(FTexto, 1, Qt::TextWordWrap, linha.descricao),
                                   AlturaTexto(FExemplo, 2, Qt::TextWrapAnywhere, linha.exemplos.join('\n'))});
    return maior + 2 * Pt(Folga);
}

double TPaginas::AlturaCabecalhos()
{
    // One header stands for all three, since they share a font and are not wrapped.
    return AlturaTexto(FCabecalho, 1, 0, Texto(Cabecalhos[1])) + 2 * Pt(Folga);
}

// A row taller than a whole page gets a page of its own.
QList<QList<TLinhaErro>> TPaginas::Paginar(const QList<TLinhaErro>& linhas)
{
    const double disponivel = BaseLinhas() - TopoLinhas();
    // Starts with one empty page, so a query without rows still prints the title, the headers and
    // "1/1".
    QList<QList<TLinhaErro>> paginas{{}};
    double ocupado = 0;
    for (const TLinhaErro& linha : linhas) {
        const double altura = AlturaLinha(linha);
        // With 600 pixels available, rows of 300 and 250 share a page (550), and a row of 100
        // would make 650, so it opens the next one. The isEmpty test keeps an oversized row from
        // leaving a blank page before it.
        if (ocupado + altura > disponivel && !paginas.last().isEmpty()) {
            paginas.append(QList<TLinhaErro>());
            ocupado = 0;
        }
        paginas.last().append(linha);
        ocupado += altura;
    }
    return paginas;
}

void TPaginas::Pintar(const QList<TLinhaErro>& linhas, int pagina, int total)
{
    FPintor.setPen(QPen(Qt::black, Pt(Traco)));
    PintarTitulo();
    double topo = PintarCabecalhos();
    for (const TLinhaErro& linha : linhas)
        topo += PintarLinha(linha, topo);
    PintarRodape(pagina, total);
}

QRectF TPaginas::Celula(int coluna, double topo, double altura) const
{
    return QRectF(FColunas[coluna].esquerda, topo, FColunas[coluna].largura, altura);
}

void TPaginas::PintarCelula(const QRectF& celula, const QFont& fonte, int opcoes, const QString& texto)
{
    FPintor.drawRect(celula);
    FPintor.setFont(fonte);
    const double folga = Pt(Folga);
    FPintor.drawText(celula.adjusted(folga, folga, -folga, -folga), opcoes, texto);
}

void TPaginas::PintarTitulo()
{
    const QRectF faixa(0, 0, FArea.width(), Pt(AlturaTitulo));
    if (!FLogotipo.isNull()) {
        // Fits the logo into a box three times as wide as the band is high, keeping its
        // proportions: a 400 x 100 image in the 48-point band becomes 144 x 36 points.
        const QSizeF tamanho =
            QSizeF(FLogotipo.size()).scaled(faixa.height() * 3, faixa.height(), Qt::KeepAspectRatio);
        FPintor.drawImage(QRectF(QPointF(0, 0), tamanho), FLogotipo);
    }
    FPintor.setFont(FTitulo);
    FPintor.drawText(faixa, Qt::AlignCenter, Texto(Titulo));
}

double TPaginas::PintarCabecalhos()
{
    const double topo = Pt(AlturaTitulo + EspacoTitulo);
    const double altura = AlturaCabecalhos();
    for (int coluna = 0; coluna < FColunas.size(); ++coluna) {
        // The grey goes first, as it would cover the border and the text; drawRect paints with no
        // brush set and leaves it visible.
        FPintor.fillRect(Celula(coluna, topo, altura), QColor(220, 220, 220));
        PintarCelula(Celula(coluna, topo, altura), FCabecalho, Qt::AlignLeft | Qt::AlignVCenter,
                     Texto(Cabecalhos[coluna]));
    }
    return topo + altura;
}

double TPaginas::PintarLinha(const TLinhaErro& linha, double topo)
{
    // The same measure Paginar used, so the row takes just the space counted for it; Pintar adds
    // the returned height to find the next row's top.
    const double altura = AlturaLinha(linha);
    PintarCelula(Celula(0, topo, altura), FTexto, Qt::TextWordWrap, linha.codigo);
    PintarCelula(Celula(1, topo, altura), FTexto, Qt::TextWordWrap, linha.descricao);
    PintarCelula(Celula(2, topo, altura), FExemplo, Qt::TextWrapAnywhere, linha.exemplos.join('\n'));
    return altura;
}

// The maker's caption, the date and time of the printing, the page number.
void TPaginas::PintarRodape(int pagina, int total)
{
    const QRectF faixa(0, BaseLinhas(), FArea.width(), Pt(AlturaRodape));
    FPintor.drawLine(faixa.topLeft(), faixa.topRight());
    FPintor.setFont(FRodape);
    FPintor.drawText(faixa, Qt::AlignLeft | Qt::AlignVCenter, QGuiApplication::applicationDisplayName());
    const QString emissao = QCoreApplication::translate("TRelatorioErros", "Emissão: ");
    FPintor.drawText(faixa, Qt::AlignCenter, emissao + FEmissao.toString("dd/MM/yyyy hh:mm:ss"));
    const QString numero = QCoreApplication::translate("TRelatorioErros", "Pag.: %1/%2");
    FPintor.drawText(faixa, Qt::AlignRight | Qt::AlignVCenter, numero.arg(pagina).arg(total));
}

} // namespace

TRelatorioErros::TRelatorioErros(TQuery& linhas, const QString& conexao) : FLinhas(linhas), FConexao(conexao) {}

// Image data that is empty or cannot be decoded gives a null image, and PintarTitulo then paints
// the title alone.
void TRelatorioErros::ppRListErrorBeforePrint()
{
    FLogotipo = QImage::fromData(LogotipoEmpresa(FConexao));
}

QList<TLinhaErro> TRelatorioErros::LerLinhas() const
{
    QList<TLinhaErro> linhas;
    // First rewinds the query, so the same report can be printed again.
    for (FLinhas.First(); !FLinhas.Eof(); FLinhas.Next()) {
        TLinhaErro linha{FLinhas.FieldByName("codigo").AsString(),
                         FLinhas.FieldByName("descricao").AsString(), {}};
        // A null example is left out, not added as an empty string, so that joining them makes no
        // blank line; two nulls leave an empty cell.
        for (const char* coluna : {"exemplo1", "exemplo2"})
            if (!FLinhas.FieldByName(coluna).IsNull())
                linha.exemplos.append(FLinhas.FieldByName(coluna).AsString());
        linhas.append(linha);
    }
    return linhas;
}

bool TRelatorioErros::Imprimir(QPrinter& impressora)
{
    ppRListErrorBeforePrint();
    const QMarginsF margens(MargemMm, MargemMm, MargemMm, MargemMm);
    // The layout has to be set before the painter begins and before TPaginas is built, which takes
    // its area from it.
    impressora.setPageLayout(
        QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, margens, QPageLayout::Millimeter));
    const QList<TLinhaErro> linhas = LerLinhas();
    QPainter pintor;
    if (!pintor.begin(&impressora))
        return false;
    TPaginas paginas(impressora, pintor, FLogotipo);
    const QList<QList<TLinhaErro>> cortes = paginas.Paginar(linhas);
    for (int i = 0; i < cortes.size(); ++i) {
        // begin has already opened the first page; calling newPage for it too would leave a blank
        // sheet in front.
        if (i > 0)
            impressora.newPage();
        paginas.Pintar(cortes[i], i + 1, static_cast<int>(cortes.size()));
    }
    return pintor.end();
}

QString GravarTabelaErros(TRelatorioErros& relatorio)
{
    // No separator is inserted, so the folder's path has to end in one. The milliseconds keep
    // apart files written within the same second.
    const QString arquivo = PastaTemporaria() + "TabelaErros_"
                            + QDateTime::currentDateTime().toString("yyyyMMdd_hhmmss_zzz") + ".pdf";
    if (!GravarPdf(relatorio, arquivo))
        throw EAdvertencia(QCoreApplication::translate("TRelatorioErros", "Não foi possível gravar a tabela de erros em %1")
                        .arg(arquivo));
    return arquivo;
}
